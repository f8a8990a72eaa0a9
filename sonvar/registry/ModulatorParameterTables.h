#pragma once
// The parameter tables of the zone's modulators (LFO, step modulator, X-LFO) and of a
// modulation-matrix row (source and destination).

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

class ParameterType;

/** 15 rows, groups 1 "LFO 1" and 2 "LFO 2" of the synth zone layout. */
const ParameterTable& lfoParameterTable();
/** 40 rows, group 30 "StepMod". */
const ParameterTable& stepModulatorParameterTable();
/** 37 rows, group 55 "X-LFO". */
const ParameterTable& xlfoParameterTable();
/** 10 rows, groups 1 "Source1" and 2 "Source2" of a matrix row. */
const ParameterTable& modulationSourceParameterTable();
/** 3 rows, group 10 "Destination" of a matrix row. */
const ParameterTable& modulationDestinationParameterTable();
/** The second source's "Source" type: the 41 sources and "~Sample & Hold". */
ParameterType* secondModulationSourceType();

} // namespace Sonvar
