#include "quarvilib/gui/CSelectable.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

std::int32_t CSelectable::SetMinMax(std::int32_t min, std::int32_t max) {
    if (max < min) min = max = 0;
    minimum_ = min;
    maximum_ = max;
    return SetSelection(selection_);
}

std::int32_t CSelectable::SetSelection(std::int32_t level) {
    selection_ = std::clamp(level, minimum_, maximum_);
    return selection_;
}

std::int32_t CSelectable::GetMinMax(std::int32_t* min, std::int32_t* max) const {
    if (min) *min = minimum_;
    if (max) *max = maximum_;
    return selection_;
}

} // namespace qrQuarviV12_6_0_140
