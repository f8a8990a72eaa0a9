#include <algorithm>

#include "quarvilib/gui/CSelectableHome.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {
namespace {

std::int32_t maximumOf(const CSelectable* s) {
    std::int32_t max = 0;
    s->GetMinMax(nullptr, &max);
    return max;
}

bool refusesMultiple(const CSelectable* s) { return s->GetSelectableFlag(eNoMultipleSelection); }

} // namespace

bool CSelectableHome::AdjustSelectionToClick(std::vector<CSelectable*>& clicked, const bool* modifiers) {
    const bool shift = modifiers != nullptr && modifiers[PluginViewManager::eShiftKey];
    if (clicked.empty()) {
        if (!shift) GoHome(true);
        return false;
    }
    if (shift) {
        CSelectable* cur = CurrMaxSelected();
        const std::int32_t selected = std::int32_t(std::count_if(children_.begin(), children_.end(), [this](const CSelectable* c) {
            return c->GetSelection() > resetLevel_ && c->GetSelection() <= homeLevel_;
        }));
        for (CSelectable* s : clicked) {
            const std::int32_t level = s->GetSelection();
            if (level == resetLevel_ && maximumOf(s) != level) {
                if (cur == this) {
                    SwapSelections(s, this);
                    cur = s;
                } else if (refusesMultiple(s)) {
                } else if (refusesMultiple(cur)) {
                    cur->MinSelect();
                    s->MaxSelect();
                } else {
                    s->SetSelection(selectedLevel_);
                }
            } else if (level == homeLevel_ && selected >= 2) {
                s->DoTab(eRightNeighbor);
                s->MinSelect();
            } else if (level == homeLevel_) {
                if (!s->GetKeepSelection()) GoHome(true);
            } else {
                s->MinSelect();
            }
        }
        AdjustSelectionToSelectableFlags(clicked);
        return true;
    }

    std::vector<CSelectable*> copy;
    copy.swap(clicked);
    const auto selectable = [this](std::int32_t level) { return level >= resetLevel_ + 2 && level <= homeLevel_; };
    std::size_t canSelect = 0, isSelected = 0;
    for (const CSelectable* s : copy)
        if (selectable(maximumOf(s))) {
            ++canSelect;
            if (selectable(s->GetSelection())) ++isSelected;
        }
    CSelectable* cur = CurrMaxSelected();
    if (canSelect == 0 || canSelect != isSelected) {
        GoHome(true);
        cur = CurrMaxSelected();
    }
    bool first = true;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        CSelectable* s = *it;
        if (maximumOf(s) <= resetLevel_) continue;
        if (s != cur) {
            if (first) {
                s->MaxSelect();
                if (cur == this)
                    MinSelect();
                else if (cur->GetSelection() == s->GetSelection())
                    cur->SetSelection(selectedLevel_);
                cur = s;
                first = false;
            } else {
                s->SetSelection(selectedLevel_);
            }
        }
        clicked.push_back(s);
    }
    AdjustSelectionToSelectableFlags(clicked);
    return false;
}

void CSelectableHome::AdjustSelectionToSelectableFlags(std::vector<CSelectable*>& list) {
    if (list.size() < 2) return;
    const CSelectable* highest = list.front();
    for (const CSelectable* s : list)
        if (s->GetSelection() > highest->GetSelection()) highest = s;
    const bool highestRefuses = refusesMultiple(highest);
    for (CSelectable* s : list)
        if (highestRefuses ? s != highest : refusesMultiple(s)) s->SetSelection(0);
}

} // namespace qrQuarviV12_6_0_140
