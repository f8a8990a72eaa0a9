#pragma once
// The parameter tables of the synth zone's filter, amplifier and envelope groups.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 33 rows, group 20 "Filter". */
const ParameterTable& filterParameterTable();
/** 26 rows, group 50 "Amp". */
const ParameterTable& amplifierParameterTable();
/** 20 rows, groups 5 "Amp Env", 6 "Filter Env", 7 "Pitch Env", 8 "User Env". */
const ParameterTable& envelopeParameterTable();
/** The flat "Envelope Points" type the pitch and user envelope groups take instead. */
ParameterType* flatEnvelopePointsType();

} // namespace Sonvar
