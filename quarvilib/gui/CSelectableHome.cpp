#include "quarvilib/gui/CSelectableHome.h"

#include <algorithm>

#include "quarvilib/foundation/utils/SelectionOrder.h"

namespace qrQuarviV12_6_0_140 {

void CSelectableHome::BuildSelectableList() {
    children_.clear();
    BuildSelectableListSelf();
}

bool CSelectableHome::IsSelected(const CSelectable* selectable) const {
    return selectable && selectable->GetSelection() >= selectedLevel_;
}

bool CSelectableHome::IsThisYours(const CSelectable* selectable) const {
    return std::find(children_.begin(), children_.end(), selectable) != children_.end();
}

void CSelectableHome::GetListMinMax(std::int32_t& min, std::int32_t& max) const {
    const UMinMaxAccomulator bounds = std::for_each(children_.begin(), children_.end(), UMinMaxAccomulator());
    min = bounds.min;
    max = bounds.max;
}

} // namespace qrQuarviV12_6_0_140
