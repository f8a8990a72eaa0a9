#pragma once
// The synth module's description record and the class ids of its plug-in.

#include "brimvale/base/FUID.h"
#include "sonvar/core/PlugDescription.h"

namespace Sonvar {

/** Class record 1, "Synthelle": the plug processor. */
inline constexpr Brimvale::FUID kSynthProcessorClassId{0xCC3695D8, 0x8FE74881, 0xB46E6CCF, 0xFB291CFF};
/** Class record 2, "Synthelle Controller": the plug controller. */
inline constexpr Brimvale::FUID kSynthControllerClassId{0xD675C0D5, 0xABC54D95, 0x8F70CF16, 0xD9A8EBD6};
/** The id under which the plug processor asks its peer for the synth controller. */
inline constexpr Brimvale::FUID synthControllerInterfaceId = kSynthControllerClassId;
inline constexpr uint32_t kSynthStateVersion = 0x28400000;

/** The modulation source and destination types add their extended entries: false. */
inline bool useReducedModulationLists() {
    return false;
}

/** "Vintarro", prefix "Synthelle ", one MIDI port, version 0x28400000; lives for the process. */
const PlugDescription& synthModuleDescription();

} // namespace Sonvar
