#pragma once
// Filters and bounds over the GUI's selectables, for selection and tab order.

#include <cstdint>

#include "quarvilib/foundation/utils/CSelectable.h"

namespace qrQuarviV12_6_0_140 {

namespace simple_stl {

/** Appends to `out`, in order, every element of [first, last) that `predicate` accepts. */
template <typename Iterator, typename Container, typename Predicate>
void copy_if(Iterator first, Iterator last, Container& out, Predicate predicate) {
    for (; first != last; ++first)
        if (predicate(*first)) out.push_back(*first);
}

} // namespace simple_stl

/** Accepts a selectable whose current level lies in [low, high]. */
struct FIsInRange {
    std::int32_t low;
    std::int32_t high;
    bool operator()(const CSelectable* selectable) const {
        const std::int32_t level = selectable->GetSelection();
        return level >= low && level <= high;
    }
};

/** Accepts a selectable whose maximum level lies in [low, high]. */
struct FIsMaxInRange {
    std::int32_t low;
    std::int32_t high;
    bool operator()(const CSelectable* selectable) const {
        std::int32_t max = 0;
        selectable->GetMinMax(nullptr, &max);
        return max >= low && max <= high;
    }
};

/** Gathers the bounds of the selectables it is called with: the first one's as they are, then
    the smaller minimum and the larger maximum; counts them. */
struct UMinMaxAccomulator {
    std::int32_t count = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;

    void operator()(const CSelectable* selectable) {
        std::int32_t low = 0;
        std::int32_t high = 0;
        selectable->GetMinMax(&low, &high);
        if (count == 0 || low < min) min = low;
        if (count == 0 || high > max) max = high;
        ++count;
    }
};

} // namespace qrQuarviV12_6_0_140
