#pragma once

#include <atomic>
#include <cstdint>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

/** The top-level part of a popup: its root group on the scene-graph root, its visibility flag
    and the touches it holds. A popup keeps one of these instead of deriving from the view base,
    because its touch handlers answer whether they used the touch. Threads: the main thread's,
    as every view's (ViewTemplate). */
class PopupRootView final : public ViewTemplate {
public:
    /** Creates the root group at depth `z` of the scene-graph root. */
    PopupRootView(Pixwell& pixwell, uint16_t z) : ViewTemplate(pixwell) { createRootGroupAtZ(z); }

    Pixwell& pixwell() const { return pixwell_; }
    /** Stores the flag only; the popup drives the group's visibility and animations. */
    void storeVisible(bool visible) { visibleFlag_.store(visible); }
    bool visibleFlag() const { return visibleFlag_.load(); }
    void holdTouch(uint32_t id) { addTouchId(id); }
    void releaseTouch(uint32_t id) { removeTouchId(id); }

private:
    std::atomic<bool> visibleFlag_{false}; // read by the render thread and the touch queue
};

} // namespace tonaro
