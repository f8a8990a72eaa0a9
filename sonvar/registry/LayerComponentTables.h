#pragma once
// The parameter tables of the layer's quick controls, SNA control and MIDI-controller filter
// (the filter also serves the slot).

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 34 rows, group 2 "QuickControl" of the layer layout: values 1..11, names 100..110, bypass
    all 200, bypass one 300..310. */
const ParameterTable& quickControlParameterTable();
/** 9 rows, group 3 "SNAControl" of the layer layout. */
const ParameterTable& snaControlParameterTable();
/** 10 rows, group 5 "MidiControllerFilter" of the layer layout and group 1 of the slot layout. */
const ParameterTable& midiControllerFilterParameterTable();

} // namespace Sonvar
