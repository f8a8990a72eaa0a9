#pragma once
// Walks of a document subtree by the kinds of its documents: the event broadcast over a subtree
// and the searches by UID.

#include <cstdint>
#include <functional>

#include "brimvale/base/FUID.h"

namespace Brimvale {
class SubjectEvent;
}

namespace Sonvar {

class IObjectDoc;

/** Which children a walk descends into. */
enum DocWalkFlags : uint32_t {
    kWalkSlots = 0x1,         ///< instance: its slots
    kWalkBank = 0x2,          ///< instance: its bank's programs (then not the slots' programs)
    kWalkSlotProgram = 0x4,   ///< slot: its program
    kWalkSubLayers = 0x8,     ///< layer: its sub-layers, recursively
    kWalkZones = 0x10,        ///< layer: its zones
    kWalkZoneMatrix = 0x20,   ///< zone: its modulation matrix
    kWalkMatrixRows = 0x40,   ///< modulation matrix: its occupied rows
    kWalkBuses = 0x80,        ///< module container: its busses
    kWalkInserts = 0x100,     ///< bus: its inserts
    kWalkMidiModules = 0x200, ///< module container: its MIDI modules
    kWalkOneLevel = 0x400,    ///< with kWalkSubLayers: the direct sub-layers only
    kWalkAll = 0xFFFFFBFF,
};

/** Visits `root` and the documents the flags select below it, in the kinds' fixed order, until
    `visit` answers true; answers that document, or null. A document of no walked kind (zone,
    layer or program, instance, slot, bus, module container, effect, MIDI module, bank) is not
    visited; an instance's bank is not visited itself, only its programs. */
IObjectDoc* walkDocuments(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit);
/** Sends `event` to every document walkDocuments visits. */
void notifySubtree(const Brimvale::SubjectEvent* event, IObjectDoc* root, uint32_t flags);
IObjectDoc* findDocByUID(const Brimvale::FUID& uid, IObjectDoc* root);
IObjectDoc* findDocByUIDIn(const Brimvale::FUID& uid, IObjectDoc* root, uint32_t flags);
/** The layer's own MIDI modules, busses and inserts, then those of each enclosing layer; never
    a zone. */
IObjectDoc* findModuleByUIDUpwards(IObjectDoc* layer, const Brimvale::FUID& uid);
/** The document's parent or grandparent is a layer (programs count). */
bool isInsideLayer(IObjectDoc* doc);

} // namespace Sonvar
