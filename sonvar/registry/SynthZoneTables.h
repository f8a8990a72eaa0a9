#pragma once
// The parameter tables of the synth zone's own parameters and of its ring-modulator and
// send-gains groups.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 48 rows: the synth zone's own parameters (ids below 0x10000). */
const ParameterTable& synthZoneParameterTable();
/** 4 rows, group 14 "Ring Modulator". */
const ParameterTable& ringModulatorParameterTable();
/** 8 rows, group 53 "Send". */
const ParameterTable& sendGainsParameterTable();

} // namespace Sonvar
