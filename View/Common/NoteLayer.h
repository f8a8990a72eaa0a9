#pragma once

#include <cstdint>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

/** A top-level group for the short notes a bar shows (the undo note): drawn above every panel
    and below the popups. It takes no touches. Threads: the main thread's, as every view's
    (ViewTemplate). */
class NoteLayer final : public ViewTemplate {
public:
    /** Above every view's depth, below the popups' (PopupView::kRootZ). */
    static constexpr uint16_t kDepth = 20;

    /** Its group on the scene root of `pixwell`, shown, over the whole screen. */
    explicit NoteLayer(Pixwell& pixwell);
};

} // namespace tonaro
