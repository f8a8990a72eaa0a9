#pragma once

#include <cstdint>

namespace tonaro {

/** Layout and style constants of the current screen class. Minimal form: the button style
    of wide popup buttons; the layout tables come with the app shell. */
class GuiConstants final {
public:
    static GuiConstants& sharedInstance() {
        static GuiConstants instance;
        return instance;
    }

    /** The style of wide popup buttons (PopupView::setBtnStyle()). */
    int32_t btnStylePopupWide() const { return kBtnStylePopupWide; }

private:
    static constexpr int32_t kBtnStylePopupWide = 2;
};

} // namespace tonaro
