#pragma once
// The parameter tables of the synth zone's own parameters and of its ring-modulator and
// send-gains groups.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

// The constants the zone's voice processing reads: the cutoff range in octaves, log2(2200), and
// one semitone in normalised cutoff units, 1 / (12 log2(2200)), both single precision.
inline constexpr float kZoneCutoffOctaves = 11.103288f;
inline constexpr float kZoneCutoffSemitone = 0.0075052842f;
inline constexpr double kZoneTwoPi = 6.283185307179586;
inline constexpr double kZonePi = 3.141592653589793;

/** 48 rows: the synth zone's own parameters (ids below 0x10000). */
const ParameterTable& synthZoneParameterTable();
/** 4 rows, group 14 "Ring Modulator". */
const ParameterTable& ringModulatorParameterTable();
/** 8 rows, group 53 "Send". */
const ParameterTable& sendGainsParameterTable();

} // namespace Sonvar
