#pragma once

#include <cstdint>
#include <vector>

#include "quarvilib/gui/CSelectable.h"

namespace qrQuarviV12_6_0_140 {

/** The owner of a list of selectables in tab order (not owned), with the level at and above which
    one of them counts as selected. A subclass fills the list in BuildSelectableListSelf. */
class CSelectableHome : public CSelectable {
public:
    /** Empties the list, then lets the subclass fill it. */
    void BuildSelectableList();

    /** Its level is at least the selected level. */
    bool IsSelected(const CSelectable* selectable) const;
    /** It is one of the list's (by pointer). */
    bool IsThisYours(const CSelectable* selectable) const;
    /** The smallest minimum and the largest maximum over the list; 0 and 0 for an empty list. */
    void GetListMinMax(std::int32_t& min, std::int32_t& max) const;

protected:
    virtual void BuildSelectableListSelf() {}

    std::int32_t selectedLevel_ = 0;
    std::vector<CSelectable*> children_;
};

} // namespace qrQuarviV12_6_0_140
