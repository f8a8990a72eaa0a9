#pragma once

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** A GUI object that takes part in selection and tab order: a selection level inside its own
    permitted range, all 0 at construction. */
class CSelectable {
public:
    CSelectable() = default;
    virtual ~CSelectable() = default;

    /** Sets the range (both 0 when max is below min) and clamps the level into it; answers the level. */
    std::int32_t SetMinMax(std::int32_t min, std::int32_t max);
    /** Stores the level clamped into the range; answers the level held afterwards. */
    std::int32_t SetSelection(std::int32_t level);
    std::int32_t GetSelection() const { return selection_; }
    /** Fills the range's bounds (either pointer may be null); answers the level. */
    std::int32_t GetMinMax(std::int32_t* min, std::int32_t* max) const;

private:
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 0;
    std::int32_t selection_ = 0;
};

} // namespace qrQuarviV12_6_0_140
