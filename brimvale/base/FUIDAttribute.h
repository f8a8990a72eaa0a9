#pragma once
// An id stored as a text attribute of an attribute tree.

namespace Brimvale {

class FAttributes;
class FUID;

/** Stores `id` under `name` in the dashed form ("00000000-00000000-c0000000-00000046");
    answers the list's result. */
bool writeFUIDAttribute(FAttributes& attributes, const char* name, const FUID& id);
/** Reads the dashed form (either case) or 32 hex digits; false and `id` unchanged when the
    attribute is missing or neither form. */
bool readFUIDAttribute(FAttributes& attributes, const char* name, FUID& id);

} // namespace Brimvale
