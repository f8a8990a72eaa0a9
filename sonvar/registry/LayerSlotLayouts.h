#pragma once
// The process-wide component layouts of layers and slots.

namespace Sonvar {

class ComponentLayout;

/** Owner kLayerProcessorClassId: the layer table (ids unchanged), then groups 1 "VoiceManager",
    2 "QuickControl", 3 "SNAControl", 4 "VariationGroups", 5 "MidiControllerFilter". Built once on
    first use under its own lock; any thread. */
const ComponentLayout& layerComponentLayout();
/** Owner kSlotProcessorClassId: the slot table, then group 1 "MidiControllerFilter". Built once on
    first use under its own lock; any thread. */
const ComponentLayout& slotComponentLayout();

} // namespace Sonvar
