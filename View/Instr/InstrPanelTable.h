#pragma once

#include <cstdint>

namespace tonaro {

class Instrument;

/** The instrument rack's panels, in the order the rack makes them. */
enum class InstrPanel : uint8_t { Sonimo, RetroRigs, Sampler, Synthelle, InterApp, AudioUnit, None };

/** What the panel choice reads of an instrument; an absent one reads zeros. */
struct InstrPanelKey {
    bool hasInstr = false;
    int32_t type = 0;
    uint16_t category = 0;
    bool isSampler = false;
    /** The synth is exactly the built-in synthesizer. */
    bool builtInSynth = false;

    static InstrPanelKey of(const Instrument* instr);
};

/** The one panel that shows the instrument; None when no panel fits (a synth of another
    kind). */
InstrPanel instrPanelFor(const InstrPanelKey& key);

} // namespace tonaro
