#pragma once
// Class ids of the engine's effect modules and their parameter tables.

#include "brimvale/base/FUID.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

// Processor ("Audio Module Class") and controller ("Component Controller Class") class ids.
inline constexpr Brimvale::FUID kGainProcessorClassId{0x5F72829A, 0x90374312, 0x8F69FE5F, 0x7D472001};
inline constexpr Brimvale::FUID kGainControllerClassId{0x46F9D3F0, 0x70B44D7B, 0x881DEAB8, 0xDF907C0F};
inline constexpr Brimvale::FUID kNoneProcessorClassId{0x0C113514, 0x6768474C, 0x94F7B0E8, 0x12CF1F87};
inline constexpr Brimvale::FUID kNoneControllerClassId{0xFBEAE56C, 0x4A8E4961, 0xAC4FE95F, 0x027B18A9};
inline constexpr Brimvale::FUID kEQProcessorClassId{0x49F30F6E, 0x36AD4AFE, 0xAB6FBCF9, 0x66F80FE5};
inline constexpr Brimvale::FUID kEQControllerClassId{0xC4BDFBBE, 0x978F48DF, 0xAD3E205C, 0x4AC83293};
inline constexpr Brimvale::FUID kMultiDelayProcessorClassId{0xE5449493, 0xC66D473B, 0x91053FF8, 0xE40FA807};
inline constexpr Brimvale::FUID kMultiDelayControllerClassId{0x7352CE59, 0x5E7F4DA6, 0xA893D074, 0x89CD6E47};
inline constexpr Brimvale::FUID kPhaserProcessorClassId{0x6F3F07B2, 0xD0074105, 0xB07EFB29, 0x7C26170C};
inline constexpr Brimvale::FUID kPhaserControllerClassId{0x23CCF757, 0x31544D2A, 0x886BCEC1, 0x60905773};
inline constexpr Brimvale::FUID kReverbProcessorClassId{0x6DC32E24, 0x3F0A4E21, 0xA4F31556, 0x7382E549};
inline constexpr Brimvale::FUID kReverbControllerClassId{0xDE6CE05F, 0xBA7F4C16, 0xB575DAE3, 0x62F8C31A};
inline constexpr Brimvale::FUID kChorusFlangerProcessorClassId{0x2B91230B, 0x277547E3, 0x9A6B5A5E, 0x6A745D9C};
inline constexpr Brimvale::FUID kChorusFlangerControllerClassId{0xBCEE758E, 0x12324CFA, 0xB57C54D3, 0x394BF1DF};
inline constexpr Brimvale::FUID kResonatorProcessorClassId{0x0E5025A1, 0xBFF91B4B, 0x877BCFE5, 0x2A91C41A};
inline constexpr Brimvale::FUID kResonatorControllerClassId{0x6D65C4D8, 0x5176DB4A, 0xA36735DE, 0x46797090};
inline constexpr Brimvale::FUID kVintageEnsembleProcessorClassId{0x405249AA, 0x649D4E38, 0xA400C6A6, 0xAD5CBA87};
inline constexpr Brimvale::FUID kVintageEnsembleControllerClassId{0x489E4E01, 0xC6F843B3, 0x81F15A78, 0x01671CFC};

/** The gain module's 7 rows: 1 "Input", 3 "Send Level", 4 "Bypass", 5 "Enable",
    6 "Apply Slot Gain", 7 "Apply Bus Gain", 8 "Auto Aux Mode". */
const ParameterTable& gainParameterTable();
/** The reverb's 24 rows, "Room Size" first; ids 0..24 without 20. */
const ParameterTable& reverbParameterTable();
/** The chorus/flanger's 18 rows, ids 1..18 in order. */
const ParameterTable& chorusFlangerParameterTable();
/** The vintage ensemble's 15 rows, ids 1..15 in order. */
const ParameterTable& vintageEnsembleParameterTable();
/** The resonator's 50 rows: the module, three bands (ids 10-17, 20-27, 30-37), three LFOs
    (ids 110-115 and 119, 120-125 and 129, 130-135 and 139). */
const ParameterTable& resonatorParameterTable();

} // namespace Sonvar
