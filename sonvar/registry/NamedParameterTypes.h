#pragma once
// The parameter types that tables of more than one module name, beside the shared set.

namespace Sonvar {

class ParameterType;

/** Built once on first use and kept for the process; rows keep pointers to them. */
struct NamedParameterTypes {
    // Voice counts, curves and times of the voice manager, voice control, layer and slot.
    ParameterType* typeVelocityCurve;     // 10 curves, "Linear" first
    ParameterType* typeLayerPolyphony;    // integer "Voices" 2..128
    ParameterType* typeInt1To32;          // integer 1..32
    ParameterType* typeNoteFadeOut;       // integer "ms" 1..1000
    ParameterType* typeTime5000msExp;     // exponential "ms" 0..5000, 500 in the middle
    ParameterType* typeLowNormalHighHold; // "Low", "Normal", "High", "Hold"
    ParameterType* typeOffOr1To128;       // "Off", "1".."128"
    // Unison and step-modulator modes (the transfer-function unit's types).
    ParameterType* unisonVoices;    // integer 2..8
    ParameterType* unisonDetune;    // "cent" 0..100, also the oscillator's "Multi Detune"
    ParameterType* unisonDelay;     // integer "ms" 0..100
    ParameterType* multiVoices;     // 1..8 in tenths
    ParameterType* retriggerModes;  // "Off", "First Note", "Each Note"
    ParameterType* stepSyncModes;   // "Off", "Tempo + Retrig", "Tempo + Beat"
    // The oscillator's level, phase and retrigger list, also read by the zone.
    ParameterType* oscLevel;          // "%" 0..100
    ParameterType* oscPhase;          // "deg" 0..360
    ParameterType* oscRetriggerModes; // "Free Phase", "Random Phase", "Fixed Phase"
    // A modulation source's polarity, also the zone's envelope polarities.
    ParameterType* polarities; // "Unipolar", "Bipolar"
};

const NamedParameterTypes& namedParameterTypes();

/** A list of `head` (null: none), the numbers first..last, then `tail` (null: none). */
ParameterType* makeNumberedList(int first, int last, const char16_t* head, const char16_t* tail);

} // namespace Sonvar
