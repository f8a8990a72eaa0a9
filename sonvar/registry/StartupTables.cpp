/*
 * Lists the engine's parameter tables by name, kind and row count, and builds them together with
 * the synth's own tables in one fixed run. The list holds functions, not built tables, so reading
 * it builds nothing; the start-up run calls each function for its side effect and drops the
 * result. The run goes from the shared types to the engine tables and then to the synth rows,
 * which borrow type objects from those tables. It ends by registering the layer's parameters under
 * the layer processor's class id.
 */
#include "sonvar/registry/StartupTables.h"

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/LayerSlotLayouts.h"

#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/registry/LayerComponentTables.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/SynthZoneTables.h"
#include "sonvar/registry/VariationGroupTables.h"
#include "sonvar/registry/VoiceParameterTables.h"

namespace Sonvar {

namespace {

using K = ModuleKind;

// The row count is written by hand beside the function, so a table that grows or shrinks needs its
// number changed here too. The name is plain text and need not resemble the function: "Arpello" is
// built by phrasorParameterTable.
constexpr ModuleTableEntry kModuleTables[] = {
    {"Instance", K::kModule, 17, instanceParameterTable},
    {"Bus", K::kModule, 28, busParameterTable},
    {"Layer", K::kModule, 34, layerParameterTable},
    {"Slot", K::kModule, 14, slotParameterTable},
    {"SynthZone", K::kModule, 48, synthZoneParameterTable},
    {"Oscillator", K::kVoiceComponent, 13, oscParameterTable},
    {"Noise", K::kVoiceComponent, 3, noiseParameterTable},
    {"RingModulator", K::kVoiceComponent, 4, ringModulatorParameterTable},
    {"Pitch", K::kVoiceComponent, 10, pitchParameterTable},
    {"Filter", K::kVoiceComponent, 33, filterParameterTable},
    {"Amplifier", K::kVoiceComponent, 26, amplifierParameterTable},
    {"Envelope", K::kVoiceComponent, 20, envelopeParameterTable},
    {"LFO", K::kVoiceComponent, 15, lfoParameterTable},
    {"StepModulator", K::kVoiceComponent, 40, stepModulatorParameterTable},
    {"XLFO", K::kVoiceComponent, 37, xlfoParameterTable},
    {"VoiceControl", K::kVoiceComponent, 31, voiceControlParameterTable},
    {"Send Gains", K::kVoiceComponent, 8, sendGainsParameterTable},
    {"VoiceManager", K::kLayerComponent, 17, voiceManagerParameterTable},
    {"QuickControl", K::kLayerComponent, 34, quickControlParameterTable},
    {"SNAControl", K::kLayerComponent, 9, snaControlParameterTable},
    {"VariationGroups", K::kLayerComponent, 17, variationGroupsParameterTable},
    {"MidiControllerFilter", K::kLayerComponent, 10, midiControllerFilterParameterTable},
    {"ModulationSource", K::kMatrixRow, 10, modulationSourceParameterTable},
    {"ModulationDestination", K::kMatrixRow, 3, modulationDestinationParameterTable},
    {"Arpello", K::kMidiModule, 50, phrasorParameterTable},
    {"PhrasorState", K::kMidiModule, 21, phrasorStateParameterTable},
    {"EventRecorder", K::kMidiModule, 3, eventRecorderParameterTable},
    {"Mono LFO", K::kMidiModule, 10, monoLfoParameterTable},
    {"Gain", K::kEffectModule, 7, gainParameterTable},
    {"Reverb", K::kEffectModule, 24, reverbParameterTable},
    {"ChorusFlanger", K::kEffectModule, 18, chorusFlangerParameterTable},
    {"Resonator", K::kEffectModule, 50, resonatorParameterTable},
    {"Vintage Ensemble", K::kEffectModule, 15, vintageEnsembleParameterTable},
};

} // namespace

// The span views a constant array, so it stays valid for the whole process and can be read before
// any table is built.
std::span<const ModuleTableEntry> moduleTableList() {
    return kModuleTables;
}

void buildStartupTables() {
    sharedParameterTypes();
    namedParameterTypes();
    for (const ModuleTableEntry& entry : kModuleTables) entry.table();
    // The wrapped modules' lists start empty; their first controller fills them under their lock.
    eqModuleParameters();
    multiDelayModuleParameters();
    phaserModuleParameters();
    // The synth's own rows take types from the tables above.
    synthPlugParameterTypes();
    synthStepParameterTable();
    synthNumVoicesParameter();
    synthParameterTable();
    // The position index is built on the first lookup with an id in range. Id 0 is in range, so
    // this call builds it now; a negative id would return -1 early and leave the index for a later
    // caller.
    synthParameterIndex(0);
    // Layer documents carry every group of the layer's processor, the voice manager's too.
    const ComponentLayout& layer = layerComponentLayout();
    // The layout counts in size_t and the registration takes a 32-bit count, hence the cast.
    registerDocumentControllerTable(kLayerProcessorClassId, layer.parameters().data(), int32_t(layer.parameters().size()));
}

} // namespace Sonvar
