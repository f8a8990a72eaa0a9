#pragma once

#include "View/Popup/PopupView.h"
#include "platform/Geometry.h"

namespace tonaro {

/** The popup of the project's snap grid. Minimal form: where it points; its controls come
    with the popup views. */
class PopupSnapView : public PopupView {
public:
    /** No buttons; closes on a touch outside its board. */
    PopupSnapView() { configureAsToolPopup(true, false); }

    /** The snap button's rectangle in screen pixels. */
    void setToolbarSnapBtnRect(const platform::CGRect& rect) { snapBtnRect_ = rect; }
    const platform::CGRect& toolbarSnapBtnRect() const { return snapBtnRect_; }
    double x() const { return x_; }
    void setX(double x) { x_ = x; }

private:
    platform::CGRect snapBtnRect_;
    double x_ = 0;
};

} // namespace tonaro
