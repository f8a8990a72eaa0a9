#include "platform/OverlayCompositor.h"

#include <algorithm>
#include <cmath>

#include "platform/BitmapContext.h"
#include "platform/OverlayHost.h"

namespace platform {
namespace {

using Rect = OverlayCompositor::Rect;

Rect join(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

/** The whole pixels that `r` touches, `pad` more on each side. */
Rect pixelsOf(const CGRect& r, double pad = 0) {
    return {int(std::floor(r.origin.x - pad)), int(std::floor(r.origin.y - pad)),
            int(std::ceil(r.origin.x + r.size.width + pad)),
            int(std::ceil(r.origin.y + r.size.height + pad))};
}

bool stretched(const ShownOverlayView& view) {
    return view.picture &&
           (view.frame.size.width != view.picture->width || view.frame.size.height != view.picture->height);
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

/** The window pixels that the changed part of a view's picture paints. */
Rect pictureDamage(const ShownOverlayView& view) {
    const Image& picture = *view.picture;
    const CGRect& changed = view.pictureChanged;
    if (changed.size.width <= 0 || changed.size.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return {};
    // A picture drawn one pixel to a pixel; a stretched one is repainted whole (see extendOverStretched).
    const Rect frame = pixelsOf(view.frame);
    const Rect reach = pixelsOf(
        {{view.frame.origin.x + changed.origin.x, view.frame.origin.y + changed.origin.y}, changed.size});
    return {std::max(reach.x0, frame.x0), std::max(reach.y0, frame.y0), std::min(reach.x1, frame.x1),
            std::min(reach.y1, frame.y1)};
}

/** `rect` grown over the whole frame of every stretched picture it reaches into: the filter that
    stretches a picture samples at positions that depend on where its drawing starts, so a part of
    it drawn alone can differ from the same part of a whole drawing in the last bit. */
Rect extendOverStretched(Rect rect, const std::vector<ShownOverlayView>& views) {
    for (bool grown = true; grown && !rect.empty();) {
        grown = false;
        for (const auto& view : views) {
            const Rect frame = pixelsOf(view.frame);
            if (!stretched(view) || !overlaps(rect, frame)) continue;
            const Rect joined = join(rect, frame);
            if (joined == rect) continue;
            rect = joined;
            grown = true;
        }
    }
    return rect;
}

} // namespace

OverlayCompositor::OverlayCompositor() = default;
OverlayCompositor::~OverlayCompositor() = default;

Rect OverlayCompositor::update(const OverlayHost& host, int width, int height, float scale) {
    std::swap(previous_, shown_);
    collectShownOverlayViews(host, width, height, scale, shown_, &previous_);
    covered_ = {};
    for (const auto& view : shown_)
        covered_ = join(covered_, pixelsOf(view.frame));
    if (!canvas_ && shown_.empty()) return {}; // nothing was ever shown
    if (!canvas_ || width != width_ || height != height_) {
        canvas_ = std::make_unique<BitmapContext>(width, height, BitmapContext::Layout::RGBA8888);
        width_ = width;
        height_ = height;
        valid_ = false;
        // Top-down coordinates from the window's top-left corner.
        canvas_->translate(0, height);
        canvas_->scale(1, -1);
    }
    if (!canvas_->valid()) {
        covered_ = {};
        return {};
    }
    Rect rect = valid_ ? extendOverStretched(changed(), shown_) : Rect{0, 0, width, height};
    rect = {std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, width), std::min(rect.y1, height)};
    valid_ = true;
    if (rect.empty()) return {};
    repaint(rect, scale > 0 ? scale : 1.0f);
    return rect;
}

Rect OverlayCompositor::changed() const {
    Rect rect;
    if (shown_.size() != previous_.size()) {
        for (const auto& view : previous_)
            rect = join(rect, pixelsOf(view.frame));
        for (const auto& view : shown_)
            rect = join(rect, pixelsOf(view.frame));
        return rect;
    }
    for (size_t i = 0; i < shown_.size(); ++i) {
        const ShownOverlayView &now = shown_[i], &before = previous_[i];
        if (!now.sameLookAs(before))
            rect = join(rect, join(pixelsOf(before.frame), pixelsOf(now.frame)));
        else if (now.picture && now.pictureSerial != before.pictureSerial)
            rect = join(rect, pictureDamage(now));
    }
    return rect;
}

void OverlayCompositor::repaint(const Rect& rect, float scale) {
    canvas_->clipTo(
        {{double(rect.x0), double(rect.y0)}, {double(rect.x1 - rect.x0), double(rect.y1 - rect.y0)}});
    canvas_->clear();
    paintOverlayViews(*canvas_, shown_, 0, 0, scale);
    canvas_->resetClip();
}

void OverlayCompositor::read(const Rect& rect, std::vector<uint8_t>& out) const {
    out.resize(rect.empty() ? 0 : size_t(rect.x1 - rect.x0) * size_t(rect.y1 - rect.y0) * 4);
    if (canvas_ && !rect.empty())
        canvas_->readRgba(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0, out.data());
}

} // namespace platform
