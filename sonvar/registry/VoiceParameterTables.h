#pragma once
// The parameter tables of the layer's voice-manager group and of the zones' voice control.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 17 rows, group 1 "VoiceManager" of the layer layout. */
const ParameterTable& voiceManagerParameterTable();
/** 31 rows, group 52 "VoiceControl" of the synth zone layout. */
const ParameterTable& voiceControlParameterTable();

} // namespace Sonvar
