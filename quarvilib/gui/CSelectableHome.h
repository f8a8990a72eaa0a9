#pragma once

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/utils/CSelectable.h"

namespace qrQuarviV12_6_0_140 {

namespace PluginViewManager {
class ZCEventData;
}

/** The root of selection: its selectables in tab order (not owned), the level it takes itself,
    the level at and above which a child counts as selected, and the level every child takes
    when the selection is reset. A subclass fills the list in BuildSelectableListSelf. */
class CSelectableHome : public CSelectable {
public:
    CSelectableHome() = default;
    /** Copies everything of CSelectable's copy, the three levels and the children. */
    CSelectableHome(const CSelectableHome& other) = default;
    /** CSelectable's assignment and the children; the three levels stay. */
    CSelectableHome& operator=(const CSelectableHome& other);

    /** Tab direction from the event's modifiers: right, or left with Shift; Alt turns them
        into below and above. */
    virtual ENeighbors DirectionFromTabModifiers(PluginViewManager::ZCEventData* event);

    /** Every child to the reset level (in list order), then the home to its level; answers it. */
    std::int32_t GoHome(bool notify);
    /** Every child to the reset level; the home stays. */
    void ResetSelectedList();
    /** Empties the list, then lets the subclass fill it. */
    void BuildSelectableList();

    /** The first child of the highest level when that is above the home's level, else the home. */
    CSelectable* CurrMaxSelected() const;
    /** Children whose level lies in [lo, hi]. */
    std::int32_t GetNumSelectedControls(std::int32_t lo, std::int32_t hi) const;
    /** Its level is at least the selected level. */
    bool IsSelected(const CSelectable* selectable) const;
    /** It is one of the list's (by pointer). */
    bool IsThisYours(const CSelectable* selectable) const;
    /** The smallest minimum and the largest maximum over the list; 0 and 0 for an empty list. */
    void GetListMinMax(std::int32_t& min, std::int32_t& max) const;

    void SetHomeLevels(std::int32_t home, std::int32_t selected, std::int32_t reset) {
        homeLevel_ = home;
        selectedLevel_ = selected;
        resetLevel_ = reset;
    }
    const std::vector<CSelectable*>& GetSelectables() const { return children_; }

    // Clicks (SelectableHomeClicks.cpp).
    /** The levels after a click on the entries (bottom to top), Shift toggling; answers whether
        the Shift rules ran. A plain click leaves the entries that stay selected in `clicked`. */
    bool AdjustSelectionToClick(std::vector<CSelectable*>& clicked, const bool* modifiers);
    /** Of two or more entries, those that refuse multiple selection go to level 0; when the
        highest one refuses, all the others do. */
    static void AdjustSelectionToSelectableFlags(std::vector<CSelectable*>& list);

protected:
    virtual void BuildSelectableListSelf() {}

    std::int32_t homeLevel_ = 0;
    std::int32_t selectedLevel_ = 0;
    std::int32_t resetLevel_ = 0;
    std::vector<CSelectable*> children_;
};

} // namespace qrQuarviV12_6_0_140
