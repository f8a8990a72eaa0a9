#pragma once
// The display values of the reverb's curved parameters, through its shared mappings.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Time (s), low and high amount (%), damping and shelf frequencies (Hz), pre-delay (ms) and
    envelope amount (%) follow the reverb's mappings rather than their table ranges. */
class ChambraValueMapping {
public:
    /** Whether the id converts through a mapping (ids 1, 2, 3, 4, 5, 9, 10, 12, 16). */
    static bool isMapped(uint32_t id);
    /** Display value of a normalized value of a mapped id. */
    static double toPlain(uint32_t id, double normalized);
    /** Normalized value of a display value of a mapped id. */
    static double toNormalized(uint32_t id, double plain);
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
