#pragma once

#include "View/Common/PlainBackdropView.h"

namespace tonaro {

/** The menu bar across the top of the screen. Minimal form: a plain backdrop; its content comes with its own
 * views. */
class MenuBarView final : public PlainBackdropView {
public:
    static constexpr uint16_t kDepth = 16;
    static constexpr uint32_t kBackdropColor = 0x1E2328;

    MenuBarView();
    explicit MenuBarView(Pixwell& pixwell) : PlainBackdropView(pixwell, kDepth, kBackdropColor) {}
};

} // namespace tonaro
