#pragma once
// The parameter tables and class ids of the phrase player ("Arpello"), its variation states and
// event recorder, and of the Mono LFO module; the class ids of the standard-layer parameter module.

#include "brimvale/base/FUID.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

inline constexpr Brimvale::FUID kPhrasorProcessorClassId{0xFEF19AC5, 0xE4ECADD1, 0xA438FEAB, 0x8FD2EC22};
inline constexpr Brimvale::FUID kPhrasorControllerClassId{0xAB1235D2, 0xDEFF41DF, 0xAC3D3FFA, 0x315FD41D};
inline constexpr Brimvale::FUID kMonoLfoProcessorClassId{0x76399508, 0xCD3D41EC, 0x80662D38, 0xCFD49356};
inline constexpr Brimvale::FUID kMonoLfoControllerClassId{0x97992E10, 0x64CE4810, 0xBAA170BB, 0x68401876};
inline constexpr Brimvale::FUID kStdLayerParameterProcessorClassId{0x2B528F10, 0xCEE84B50, 0xBA4F7DBB, 0x185E8A83};
inline constexpr Brimvale::FUID kStdLayerParameterControllerClassId{0x6E320A1A, 0xB2824D5B, 0xA86FB30D, 0xCCB212E7};

/** 50 rows, the phrase player's own parameters (ids not ascending: 24 before 23, 162 before 161). */
const ParameterTable& phrasorParameterTable();
/** 21 rows, groups 1..7 "State1" ... "State7". */
const ParameterTable& phrasorStateParameterTable();
/** 3 rows, group 100 "Recorder". */
const ParameterTable& eventRecorderParameterTable();
/** 10 rows of the Mono LFO module. */
const ParameterTable& monoLfoParameterTable();

} // namespace Sonvar
