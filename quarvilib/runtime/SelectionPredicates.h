#pragma once
// Predicates over the selectable-control list of a plug-in GUI.
// Main thread, with the GUI whose list they read.

#include <cstdint>
#include <iterator>

#include "quarvilib/foundation/utils/CSelectable.h"

namespace qrQuarviV12_6_0_140 {

/** Sets the selection of a selectable whose flag of that kind is set to 0, telling it. */
class FResetSelectionIfFlagOn {
public:
    explicit FResetSelectionIfFlagOn(ESelectableFlags flag) : fFlag(flag) {}
    void operator()(CSelectable* selectable) const {
        if (selectable != nullptr && selectable->GetSelectableFlag(fFlag)) selectable->SetSelection(0, true);
    }

private:
    ESelectableFlags fFlag;
};

/** The first's selection level is below the second's. */
struct FIsHigherSelection {
    bool operator()(const CSelectable* first, const CSelectable* second) const {
        return first->GetSelection() < second->GetSelection();
    }
};

/** The second's maximum selection level is at least the first's. */
struct FCanHigherSelection {
    bool operator()(const CSelectable* first, const CSelectable* second) const {
        std::int32_t min = 0, firstMax = 0, secondMax = 0;
        first->GetMinMax(&min, &firstMax);
        second->GetMinMax(&min, &secondMax);
        return secondMax >= firstMax;
    }
};

/** The selectables of [begin, end) whose level lies in [lo, hi]. */
template <typename Iterator>
std::int32_t CountInRange(Iterator begin, Iterator end, std::int32_t lo, std::int32_t hi) {
    std::int32_t count = 0;
    for (; begin != end; ++begin)
        if ((*begin)->GetSelection() >= lo && (*begin)->GetSelection() <= hi) ++count;
    return count;
}

} // namespace qrQuarviV12_6_0_140
