#pragma once
// Searches of the document tree by UID.
//
// Smallest form so far: the walk follows every document's children in their child order (the
// kind order of the subtree broadcast comes with the document kinds).

#include <cstdint>
#include <functional>

#include "brimvale/base/FUID.h"

namespace Sonvar {

class IObjectDoc;

/** What a walk visits below a document. */
enum DocWalkFlags : uint32_t {
    kWalkMidiModules = 0x1,
    kWalkBuses = 0x2,
    kWalkInserts = 0x4,
    kWalkAll = 0xFFFFFFFF,
};

/** Visits `root` and the documents the flags select below it until `visit` answers true; answers
    that document, or null. With kWalkAll the whole subtree; otherwise the document's MIDI modules,
    busses and their inserts as the flags ask. */
IObjectDoc* walkDocuments(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit);
IObjectDoc* findDocByUID(const Brimvale::FUID& uid, IObjectDoc* root);
IObjectDoc* findDocByUIDIn(const Brimvale::FUID& uid, IObjectDoc* root, uint32_t flags);
/** The layer's own MIDI modules, busses and inserts, then those of each enclosing layer; never
    a zone. */
IObjectDoc* findModuleByUIDUpwards(IObjectDoc* layer, const Brimvale::FUID& uid);
/** The document's parent or grandparent is a layer (programs count). */
bool isInsideLayer(IObjectDoc* doc);

} // namespace Sonvar
