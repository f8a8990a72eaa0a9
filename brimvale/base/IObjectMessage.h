#pragma once
// The Cm-object side of a message, reached by a cast.

#include <cstdint>

namespace Brimvale {

class CmObject;

/** Not a component interface: reached by casting a message, never by findInterface. */
class IObjectMessage {
public:
    virtual ~IObjectMessage() = default;

    /** The Cm object of the entry (also behind an interface), no reference added; or null. */
    virtual CmObject* getObject(const char* name) = 0;
    /** Ownership 1 owned, 2 shared, other plain; null removes the entry. Answers true. */
    virtual bool setObject(const char* name, CmObject* object, int32_t ownership) = 0;
};

} // namespace Brimvale
