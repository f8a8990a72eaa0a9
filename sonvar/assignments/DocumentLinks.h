#pragma once
// Small routines the document tree relies on: linking a loaded effect module to its send bus once
// that bus is known, finding documents by the class of their processor, and finding an entry's
// index in a document's child list.

#include <cstdint>
#include <vector>

#include "brimvale/base/FUID.h"

namespace Sonvar {

class IObjectDoc;

/** Links the effect module `module` to the bus `found` (none clears the send). With `mode` 0
    directly, marking the module's first destination link resolved; otherwise through the
    module's undoable send setter, answering its result. 0, changing nothing, when `module` is
    no effect module or `found` is given but is no bus; else 1. */
int32_t resolveSendDestination(IObjectDoc* module, IObjectDoc* found, int32_t mode);

/** What a search by processor class looks for; with `collected` set it gathers every match. */
struct ProcessorClassSearch {
    Brimvale::FUID classId;
    std::vector<IObjectDoc*>* collected = nullptr;
};

/** Walks from `start` in scope order (the scope flags of the object paths) and compares the
    processor class id of each document with the searched one. Without a list: the first match,
    or null. With a list: appends every match (not retained) and answers null. */
IObjectDoc* findDocumentByProcessorClass(const ProcessorClassSearch& search, IObjectDoc* start,
                                         uint32_t flags);

/** The first index of `list`'s children that holds `entry` (by identity), or -1. */
int32_t indexOfChild(IObjectDoc* list, IObjectDoc* entry);

} // namespace Sonvar
