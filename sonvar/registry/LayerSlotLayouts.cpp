/*
 * Builds the parameter layouts of layers and slots, each at first request, and hands out the same
 * object afterwards. Both accessors pass a lambda to publishedOnce with their own atomic pointer
 * and lock, and both lambdas end in buildLayout, which joins the owner's own table with its
 * numbered component groups. The MIDI-controller filter table serves both layouts, as group 5 of
 * the layer and group 1 of the slot.
 */
#include "sonvar/registry/LayerSlotLayouts.h"

#include <atomic>
#include <initializer_list>

#include "brimvale/base/FLock.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/LayerComponentTables.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/registry/VariationGroupTables.h"
#include "sonvar/registry/VoiceParameterTables.h"

namespace Sonvar {

namespace {

/** One component group: name (also the kind name), number and table. */
struct Group {
    const char* name;
    int32_t number;
    // Held by reference, so the table has to outlive the buildLayout call.
    const ParameterTable& table;
};

// Adds the owner's rows first, then the groups in list order. A group's name is passed twice, as
// its name and as its kind.
ComponentLayout* buildLayout(const Brimvale::FUID& owner, const ParameterTable& own, std::initializer_list<Group> groups) {
    auto* made = new ComponentLayout(owner);
    made->addParameters(own.rows, own.count);
    for (const Group& group : groups)
        made->addComponentGroup(group.name, group.number, group.table.rows, group.table.count, group.name);
    // The index and the id hash come last, when every row and group has been added.
    made->buildGroupIndex();
    made->buildIdHash();
    return made;
}

// Each layout has its own pointer and lock, so building one does not hold up callers of the other.
std::atomic<ComponentLayout*> gLayerLayout{nullptr};
Brimvale::Base::Thread::FLock gLayerLayoutLock;
std::atomic<ComponentLayout*> gSlotLayout{nullptr};
Brimvale::Base::Thread::FLock gSlotLayoutLock;

} // namespace

const ComponentLayout& layerComponentLayout() {
    return *ComponentLayout::publishedOnce(gLayerLayout, gLayerLayoutLock, [] {
        return buildLayout(kLayerProcessorClassId, layerParameterTable(),
                           {{"VoiceManager", 1, voiceManagerParameterTable()},
                            {"QuickControl", 2, quickControlParameterTable()},
                            {"SNAControl", 3, snaControlParameterTable()},
                            {"VariationGroups", 4, variationGroupsParameterTable()},
                            {"MidiControllerFilter", 5, midiControllerFilterParameterTable()}});
    });
}

const ComponentLayout& slotComponentLayout() {
    return *ComponentLayout::publishedOnce(gSlotLayout, gSlotLayoutLock, [] {
        return buildLayout(kSlotProcessorClassId, slotParameterTable(),
                           {{"MidiControllerFilter", 1, midiControllerFilterParameterTable()}});
    });
}

} // namespace Sonvar
