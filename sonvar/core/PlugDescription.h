#pragma once
// The record that describes the plug-in an engine runs in.

#include <cstdint>

#include "brimvale/base/FUID.h"

namespace Sonvar {

/** The module's description: names, class ids, category texts, version and port counts. One
    process-wide record per module, filled before any engine exists; engines keep a pointer. */
struct PlugDescription {
    const char* name = nullptr;
    /** The product word under which the phrase player finds its content unless useOtherContent. */
    const char* contentName = nullptr;
    const char* displayName = nullptr;
    Brimvale::FUID processorClassId{};
    Brimvale::FUID controllerClassId{};
    uint32_t fourCC = 0;
    const char* subCategories = nullptr;
    const char* category = nullptr;
    /** The version word of the controller's saved state. */
    uint32_t version = 0;
    bool useOtherContent = false;
    /** Put before "Out" and "SideChain" in the audio bus names. */
    const char* busNamePrefix = "";
    int32_t count1 = 0;
    /** MIDI input ports; the engine keeps one MIDI monitor per port. */
    int32_t midiInputPortCount = 1;
    int32_t count3 = 0;
    int32_t midiOutputPortCount = 0;
    const char* descriptionFile = nullptr;
    const char* initProgram = nullptr;
    int32_t index = -1;
    Brimvale::FUID contentId{};
    uint8_t marker = 0;
};

/** The record an engine uses when it was given none: no name, one MIDI input. */
const PlugDescription& defaultPlugDescription();

} // namespace Sonvar
