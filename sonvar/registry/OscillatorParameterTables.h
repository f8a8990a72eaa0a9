#pragma once
// The parameter tables of the synth zone's oscillators, noise and pitch groups.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 13 rows, groups 11 "Osc 1", 12 "Osc 2", 13 "Osc 3". */
const ParameterTable& oscParameterTable();
/** 3 rows, group 15 "Noise". */
const ParameterTable& noiseParameterTable();
/** 10 rows, group 51 "Pitch". */
const ParameterTable& pitchParameterTable();

} // namespace Sonvar
