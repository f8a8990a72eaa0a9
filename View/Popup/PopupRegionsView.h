#pragma once

#include <memory>
#include <vector>

#include "View/Popup/PopupView.h"

namespace tonaro {

class RegionTemplate;

/** A popup that edits regions or their selected notes, placed over a tool-bar button.
    Minimal form: the fields the tool bar sets; the controls come with the popup views. */
class PopupRegionsView : public PopupView {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    const RegionList& regions() const { return regions_; }
    void setRegions(RegionList regions) { regions_ = std::move(regions); }
    /** A change of a control applies at once (else on OK). */
    bool applyImmediately() const { return applyImmediately_; }
    void setApplyImmediately(bool v) { applyImmediately_ = v; }
    /** Only the selected notes of the regions, else all their notes. */
    bool applyToSelectedNotes() const { return applyToSelectedNotes_; }
    void setApplyToSelectedNotes(bool v) { applyToSelectedNotes_ = v; }
    /** Horizontal centre of the button the popup points at. */
    double x() const { return x_; }
    void setX(double x) { x_ = x; }

private:
    RegionList regions_;
    bool applyImmediately_ = false;
    bool applyToSelectedNotes_ = false;
    double x_ = 0;
};

} // namespace tonaro
