#pragma once
// The algorithm's table of modulation sources, read by the modulation rings and stripes.
#include <cstdint>

#include "quarvilib/foundation/utils/ZCRGBAColor.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCParamRegistrationData;

/** One source, as the algorithm lays it out (48 bytes). */
struct ZCKBAndMIDIModulationSources {
    enum EKind : int32_t { eDownward = -1, eBoth = 0, eUpward = 1 };
    int32_t kind;
    uint8_t algorithmData[36];
    char shortName[4];
    ZCRGBAColor color;

    bool ActsUpward() const { return kind == eBoth || kind == eUpward; }
    bool ActsDownward() const { return kind == eBoth || kind == eDownward; }
};
static_assert(sizeof(ZCKBAndMIDIModulationSources) == 48);

/** Room for 16 sources, then their number. */
struct ZCModulationSourceTable {
    static constexpr uint32_t kCapacity = 16;
    ZCKBAndMIDIModulationSources sources[kCapacity];
    uint32_t count;
};
static_assert(sizeof(ZCModulationSourceTable) == 772);

/** The algorithm's table (its answer to GetPluginInfo_struct_Private with selector 1), or null. */
const ZCModulationSourceTable* FetchModulationSources(const cALGORITHM* algorithm);

/** Source number `selector` (truncated; 1 is the first), or null unless it lies within 1 and the
    table's count (at most 16). */
const ZCKBAndMIDIModulationSources* FindModulationSource(const ZCModulationSourceTable* table, double selector);

/** The registrations of one ring or stripe (the control's, not owned): the source selector, the
    modulation depth and the modulated value. */
struct ZCModulationBinding {
    ZCParamRegistrationData* selector = nullptr;
    ZCParamRegistrationData* depth = nullptr;
    ZCParamRegistrationData* value = nullptr;

    /** The selected source, or null without all three registrations or a selector within the
        table. */
    const ZCKBAndMIDIModulationSources* Source(const ZCModulationSourceTable* table) const;
    /** A source is picked (the selector's value truncated is not 0). */
    bool IsActive() const;
};

} // namespace qrQuarviV12_6_0_140
