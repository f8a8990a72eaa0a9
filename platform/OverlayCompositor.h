#pragma once
// The window's overlay picture kept between presents: a present repaints (and uploads) only the
// part of it that changed since the last one, as a whole repaint would have painted it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/GLContextOverlays.h"

namespace platform {

class BitmapContext;
class OverlayHost;

/** The overlay views of a host painted over a whole window. Used by the thread that presents. */
class OverlayCompositor final {
public:
    /** Pixels [x0, x1) × [y0, y1) of the window, y down. */
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const Rect&) const = default;
    };

    OverlayCompositor();
    ~OverlayCompositor();
    OverlayCompositor(const OverlayCompositor&) = delete;
    OverlayCompositor& operator=(const OverlayCompositor&) = delete;

    /** Brings the picture up to date with the shown views of `host` in a window of `width` ×
        `height` pixels, `scale` pixels per point; answers the rectangle it repainted, empty when
        nothing changed. After another size or invalidate(), the whole window. */
    Rect update(const OverlayHost& host, int width, int height, float scale);
    /** The next update repaints the whole window. */
    void invalidate() { valid_ = false; }
    /** The union of the shown views' frames at the last update: nothing is drawn outside it. */
    Rect covered() const { return covered_; }
    /** The premultiplied RGBA pixels of `rect`, rows top first, into `out` (resized; its storage
        is kept for the next call). */
    void read(const Rect& rect, std::vector<uint8_t>& out) const;

private:
    /** What differs between the last update's views and `shown_`, in window pixels. */
    Rect changed() const;
    /** Clears `rect` and paints the views that reach into it. */
    void repaint(const Rect& rect, float scale);

    std::unique_ptr<BitmapContext> canvas_;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    std::vector<ShownOverlayView> shown_, previous_;
    Rect covered_;
};

} // namespace platform
