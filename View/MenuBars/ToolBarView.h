#pragma once

#include "View/Common/PlainBackdropView.h"

namespace tonaro {

/** The tool bar between the menu bar and the arrange view. Minimal form: a plain backdrop; its content comes
 * with its own views. */
class ToolBarView final : public PlainBackdropView {
public:
    static constexpr uint16_t kDepth = 3;
    static constexpr uint32_t kBackdropColor = 0x2C3338;

    ToolBarView();
    /** Placed across the screen under the menu bar. */
    explicit ToolBarView(Pixwell& pixwell);

    /** Height of the bar on the base screen class. */
    static constexpr double kBaseHeight = 44;
};

} // namespace tonaro
