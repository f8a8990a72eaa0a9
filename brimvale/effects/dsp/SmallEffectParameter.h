#pragma once
// One row of a small effect's static parameter table.

#include <cstddef>
#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A parameter of an iAlgo effect. Minimum and maximum describe the range for callers, who
    clamp; the effects themselves do not. Rows of a table are in id order. */
struct SmallEffectParameter {
    static constexpr size_t kNameSize = 68; // with the terminator

    int64_t id;
    float minimum;
    float maximum;
    float defaultValue;
    char name[kNameSize];
};

static_assert(offsetof(SmallEffectParameter, minimum) == 8 && offsetof(SmallEffectParameter, maximum) == 12 &&
              offsetof(SmallEffectParameter, defaultValue) == 16 && offsetof(SmallEffectParameter, name) == 20 &&
              sizeof(SmallEffectParameter) == 88);

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
