#pragma once

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "platform/Geometry.h"

// What the menu bar and the tool bar share: touch points, touch areas, label heights.

namespace tonaro::bar {

/** A touch's position relative to the lower-left corner of `frame`. */
inline platform::CGPoint localPoint(const PWTouch& touch, const platform::CGRect& frame) {
    return {touch.pos().x - frame.origin.x, touch.pos().y - frame.origin.y};
}

/** The rectangle grown by `factor` about its centre. */
inline platform::CGRect enlarged(const platform::CGRect& rect, double factor) {
    const double w = rect.size.width * factor, h = rect.size.height * factor;
    return {{rect.origin.x - (w - rect.size.width) / 2, rect.origin.y - (h - rect.size.height) / 2}, {w, h}};
}

/** Takes the touch out of the scene graph's touch handler, so that no node follows it. */
inline void removeFromTouchHandler(Pixwell& pixwell, const PWTouch& touch) {
    const platform::CGRect everywhere{{-1e9, -1e9}, {2e9, 2e9}};
    for (const auto& record : pixwell.touchHandler().getTouchesWithStartPosInRect(everywhere))
        if (record->touchId() == touch.touchId()) pixwell.touchHandler().removeTouch(record);
}

/** The size of the label's font; 0 without one. */
inline double fontSize(const PWLabel* label) {
    return label->font() ? label->font()->size() : 0.0;
}

} // namespace tonaro::bar
