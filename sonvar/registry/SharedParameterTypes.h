#pragma once
// The parameter types that most engine tables share.

namespace Sonvar {

class ParameterType;

/** The 26 shared type instances; built once on first use and kept for the process. Rows keep
    pointers to them. */
struct SharedParameterTypes {
    ParameterType* typePercent0To1;          // "%" "%.2f" 0..1
    ParameterType* typePercentBipolar1;      // "%" "%.2f" -1..1
    ParameterType* typePercent100Fine;       // "%" "%.2f" 0..100
    ParameterType* typePercent100;           // "%" "%.1f" 0..100
    ParameterType* typePercent100Step1;      // "%" "%.0f" 0..100, step 1
    ParameterType* typePercent1To200;        // "%" "%.1f" 1..200
    ParameterType* typePercent100Int;        // "%" "%.0f" 0..100
    ParameterType* typePercentBipolar100;    // "%" "%.1f" -100..100
    ParameterType* typePercentBipolar100Int; // "%" "%.0f" -100..100
    ParameterType* typePercentBipolar200Int; // "%" "%.0f" -200..200
    ParameterType* typeDecibel96;            // "dB" "%.1f" -96..0
    ParameterType* typeDecibelExp96;         // exponential dB, -96..0 with -6 in the middle
    ParameterType* typeLevel12dB;            // dB level -96..+12
    ParameterType* typePanLCR;               // pan -100..100, "L", "C", "R"
    ParameterType* typeCent100;              // "cent" -100..100, step 1
    ParameterType* typeSemitone12;           // integer "semi" -12..12
    ParameterType* typeOctave4;              // integer "oct" -4..4
    ParameterType* typeInt127;               // integer 0..127
    ParameterType* typeInt23Bit;             // integer 0..8388607
    ParameterType* typeMidiNotePadded;       // MIDI note 0..127, padded names
    ParameterType* typeTempo;                // "BPM" "%.1f" 1..300
    ParameterType* typeTempoFine;            // "BPM" "%.3f" 1..300
    ParameterType* typeOffOn;                // off / on
    ParameterType* typeString;               // text
    ParameterType* typeBytes;                // byte count 0..2147483647
    ParameterType* typeMask;                 // bit mask 0..2147483647
};

inline constexpr int kSharedParameterTypeCount = 26;

const SharedParameterTypes& sharedParameterTypes();

} // namespace Sonvar
