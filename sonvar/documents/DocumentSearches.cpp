/*
 * Walks a document subtree depth first and hands each selected document to a visitor until that
 * answers true. The kind of the root picks the starting step, and the flags decide which children
 * follow; a parent is visited before what lies below it. Broadcast and UID search are the same
 * walk with different visitors: one answers false throughout to reach everything, the other stops
 * at the first match. The upward search repeats a narrow walk on each enclosing layer.
 */
#include "sonvar/documents/DocumentSearches.h"

#include <type_traits>

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

namespace {

/** The matrix as a document; null while the matrix class is no document. */
template <class Matrix> IObjectDoc* matrixDocument(Matrix* matrix) {
    // The test is made at compile time, so the branch returning the matrix is discarded, not
    // compiled, for a class that does not convert to a document.
    if constexpr (std::is_convertible_v<Matrix*, IObjectDoc*>)
        return matrix;
    else
        return nullptr;
}

/** One walk: the flags and the visitor; each step answers true once the visitor stopped it. */
class KindWalk {
public:
    KindWalk(uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) : flags_(flags), visit_(visit) {}

    IObjectDoc* found() const { return found_; }

    bool anyKind(IObjectDoc* doc) {
        // The order of these tests matters: layers, instances and slots are module containers too,
        // so testing for the plain container first would visit only their modules and busses and
        // miss zones, sub-layers, slots and programs.
        if (auto* zone = docAs<IZoneDoc>(doc)) return zoneWalk(zone, flags_);
        if (auto* layer = docAs<ILayerDoc>(doc)) return layerWalk(layer, flags_);
        if (auto* instance = docAs<IInstanceDoc>(doc)) return instanceWalk(instance);
        if (auto* slot = docAs<ISlotDoc>(doc)) return slotWalk(slot);
        if (auto* bus = docAs<IBusDoc>(doc)) return busWalk(bus);
        if (auto* container = docAs<IModuleContainerDoc>(doc)) return containerWalk(container);
        if (docAs<IEffectModuleDoc>(doc) != nullptr || docAs<IMidiModuleDoc>(doc) != nullptr) return visit(doc);
        if (auto* bank = docAs<IBankDoc>(doc)) return bankWalk(bank);
        return false;
    }

private:
    bool has(uint32_t flag) const { return (flags_ & flag) != 0; }

    bool visit(IObjectDoc* doc) {
        // Null children end here, so loops may pass a getter's answer unchecked. found_ is set
        // only when the visitor stops, and the true then travels up through the callers and ends
        // their loops.
        if (doc == nullptr || !visit_(doc)) return false;
        found_ = doc;
        return true;
    }

    /** The zone; with the matrix flag its matrix (once the matrix is a document) and, with the
        rows flag too, the matrix's occupied rows. */
    bool zoneWalk(IZoneDoc* zone, uint32_t flags) {
        if (visit(zone)) return true;
        if ((flags & kWalkZoneMatrix) == 0) return false;
        ModulationMatrixDoc* matrix = zone->getModulationMatrix();
        if (IObjectDoc* document = matrixDocument(matrix); document != nullptr && visit(document)) return true;
        if ((flags & kWalkMatrixRows) == 0) return false;
        // The rows are walked even when the matrix itself is no document; a null matrix simply
        // ends the loop before its first step.
        for (int32_t i = 0; matrix != nullptr && i < matrix->getRowCount(); ++i) {
            if (!matrix->isRowEmpty(i) && visit(matrix->getRow(i))) return true;
        }
        return false;
    }

    bool containerWalk(IModuleContainerDoc* container) {
        if (visit(container)) return true;
        if (has(kWalkMidiModules)) {
            for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
                if (visit(container->getMidiModule(i))) return true;
            }
        }
        if (!has(kWalkBuses)) return false;
        for (int32_t i = 0; i < container->getBusCount(); ++i) {
            IBusDoc* bus = container->getBus(i);
            // Unlike a null module, a null bus must be skipped here, because insertsWalk calls
            // into it.
            if (bus == nullptr) continue;
            if (visit(bus) || (has(kWalkInserts) && insertsWalk(bus))) return true;
        }
        return false;
    }

    bool insertsWalk(IBusDoc* bus) {
        for (int32_t k = 0; k < bus->getInsertCount(); ++k) {
            if (visit(bus->getInsert(k))) return true;
        }
        return false;
    }

    bool busWalk(IBusDoc* bus) { return visit(bus) || (has(kWalkInserts) && insertsWalk(bus)); }

    bool layerWalk(ILayerDoc* layer, uint32_t flags) {
        if (layer == nullptr) return false;
        if (containerWalk(layer)) return true;
        if ((flags & kWalkSubLayers) != 0) {
            // With kWalkOneLevel the sub-layer flag is taken away for the next level and the rest
            // stays: 0x418 (sub-layers, zones, one level) becomes 0x410, so a direct sub-layer
            // still shows its zones but not its own sub-layers. Without it the same flags go down
            // at every depth.
            const uint32_t below = (flags & kWalkOneLevel) != 0 ? flags & ~uint32_t(kWalkSubLayers) : flags;
            for (int32_t i = 0; i < layer->getSubLayerCount(); ++i) {
                if (layerWalk(layer->getSubLayer(i), below)) return true;
            }
        }
        if ((flags & kWalkZones) == 0) return false;
        for (int32_t i = 0; i < layer->getZoneCount(); ++i) {
            if (IZoneDoc* zone = layer->getZone(i); zone != nullptr && zoneWalk(zone, flags)) return true;
        }
        return false;
    }

    bool slotWalk(ISlotDoc* slot) {
        if (containerWalk(slot)) return true;
        return has(kWalkSlotProgram) && layerWalk(slot->getProgram(), flags_);
    }

    bool instanceWalk(IInstanceDoc* instance) {
        if (containerWalk(instance)) return true;
        if (has(kWalkSlots)) {
            for (int32_t i = 0; i < instance->getSlotCount(); ++i) {
                ISlotDoc* slot = instance->getSlot(i);
                if (slot == nullptr) continue;
                if (containerWalk(slot)) return true;
                // With the bank flag set, programs are reached through the bank alone, since one
                // that sits both in a slot and in the bank would otherwise be visited twice. This
                // holds for kWalkAll as well.
                if (has(kWalkSlotProgram) && !has(kWalkBank) && layerWalk(slot->getProgram(), flags_)) return true;
            }
        }
        IBankDoc* bank = instance->getBank();
        if (!has(kWalkBank) || bank == nullptr) return false;
        return programsWalk(bank);
    }

    bool programsWalk(IBankDoc* bank) {
        for (int32_t i = 0; i < bank->getProgramCount(); ++i) {
            if (layerWalk(bank->getProgram(i), flags_)) return true;
        }
        return false;
    }

    bool bankWalk(IBankDoc* bank) { return visit(bank) || programsWalk(bank); }

    uint32_t flags_;
    // Only a reference is kept, so the visitor must outlive the walk; walkDocuments ensures this
    // by using the walk within its own call.
    const std::function<bool(IObjectDoc*)>& visit_;
    IObjectDoc* found_ = nullptr;
};

} // namespace

IObjectDoc* walkDocuments(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) {
    if (root == nullptr) return nullptr;
    KindWalk walk(flags, visit);
    walk.anyKind(root);
    return walk.found();
}

void notifySubtree(const Brimvale::SubjectEvent* event, IObjectDoc* root, uint32_t flags) {
    walkDocuments(root, flags, [event](IObjectDoc* doc) {
        doc->notify(event);
        // False keeps the walk going; true would end the broadcast at the first document.
        return false;
    });
}

IObjectDoc* findDocByUIDIn(const Brimvale::FUID& uid, IObjectDoc* root, uint32_t flags) {
    return walkDocuments(root, flags, [&uid](IObjectDoc* doc) { return doc->getUID() == uid; });
}

IObjectDoc* findDocByUID(const Brimvale::FUID& uid, IObjectDoc* root) { return findDocByUIDIn(uid, root, kWalkAll); }

IObjectDoc* findModuleByUIDUpwards(IObjectDoc* layer, const Brimvale::FUID& uid) {
    // The climb ends at the first parent that is no layer, and the innermost match wins. The flags
    // leave out sub-layers and zones, so neighbouring branches are not searched. Each layer on the
    // path is visited itself, so its own UID matches too.
    for (IObjectDoc* walk = docAs<ILayerDoc>(layer); walk != nullptr; walk = docAs<ILayerDoc>(walk->getParent())) {
        if (IObjectDoc* found = findDocByUIDIn(uid, walk, kWalkMidiModules | kWalkBuses | kWalkInserts); found != nullptr)
            return found;
    }
    return nullptr;
}

bool isInsideLayer(IObjectDoc* doc) {
    IObjectDoc* parent = doc != nullptr ? doc->getParent() : nullptr;
    if (parent == nullptr) return false;
    // Two steps up are enough for a module directly in a layer and for an insert whose bus belongs
    // to one; anything deeper answers false.
    return docAs<ILayerDoc>(parent) != nullptr || docAs<ILayerDoc>(parent->getParent()) != nullptr;
}

} // namespace Sonvar
