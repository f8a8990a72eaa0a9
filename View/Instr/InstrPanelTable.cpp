/*
 * Sorts an instrument in two steps: `of` copies the few facts that matter into a plain key, and
 * instrPanelFor decides from that key alone.
 */
#include "View/Instr/InstrPanelTable.h"

#include <typeinfo>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"

namespace tonaro {

InstrPanelKey InstrPanelKey::of(const Instrument* instr) {
    if (!instr) return {};
    const SNSynthTemplate* synth = instr->synth().get();
    return {true, instr->type(), instr->category(), instr->isSamplerInstr(),
            synth && typeid(*synth) == typeid(Synthelle)};
}

InstrPanel instrPanelFor(const InstrPanelKey& k) {
    const bool drumMachine = k.category == InstrLibrary::kRetroRigsCategory;
    // Tested first, so it wins over type and category.
    if (k.isSampler) return InstrPanel::Sampler;
    // No instrument falls to Sonimo, since its zero category is not checked further.
    if (!drumMachine && (!k.hasInstr || k.type == Instrument::kSampler || k.type == Instrument::kDrumSampler))
        return InstrPanel::Sonimo;
    if (k.type == Instrument::kDrumSampler && drumMachine) return InstrPanel::RetroRigs;
    if (k.type == Instrument::kSynth) return k.builtInSynth ? InstrPanel::Synthelle : InstrPanel::None;
    if (k.type == Instrument::kInterApp) return InstrPanel::InterApp;
    if (k.type == Instrument::kAudioUnit) return InstrPanel::AudioUnit;
    return InstrPanel::None;
}

} // namespace tonaro
