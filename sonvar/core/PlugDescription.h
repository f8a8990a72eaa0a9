#pragma once
// The record that describes the plug-in an engine runs in.

#include <cstdint>

#include "brimvale/base/FUID.h"

namespace Sonvar {

/** Smallest form: the engine's host-application name, the MIDI port counts and the controller's
    class id. */
struct PlugDescription {
    const char* name = nullptr;
    int32_t midiInputPortCount = 1;
    int32_t midiOutputPortCount = 0;
    Brimvale::FUID controllerClassId{};
    /** Put before "Out" and "SideChain" in the audio bus names. */
    const char* busNamePrefix = "";
};

/** The record an engine uses when it was given none: no name, one MIDI input. */
const PlugDescription& defaultPlugDescription();

} // namespace Sonvar
