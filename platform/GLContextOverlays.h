#pragma once
// The picture of the window's overlay views (OverlayHost): what a window present draws over
// the scene. Each shown view fills its frame with its background colour, draws its picture
// stretched over it and writes its title from the top-left, dark on light backgrounds and
// light on dark ones.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {

class BitmapContext;
class OverlayHost;
class OverlayView;

/** One shown overlay view as a present paints it. */
struct ShownOverlayView {
    struct Colour {
        float r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Colour&) const = default;
    };
    const OverlayView* view = nullptr; // which view, for comparing presents; not dereferenced
    CGRect frame;                      // pixels, y down, inside the window
    Colour background;
    std::string title;
    float alpha = 1;
    std::shared_ptr<const Image> picture;
    /** The picture's number (OverlayView::pictureChangedSince) and what changed of it since the
        one asked about, in its pixels, y down. */
    uint64_t pictureSerial = 0;
    CGRect pictureChanged;

    /** Looks the same, the picture aside. */
    bool sameLookAs(const ShownOverlayView& other) const;
};

/** The shown views (and subviews) of `host` that fall inside a window of `width` × `height`
    pixels, `scale` pixels per point, bottom to top, into `shown` (emptied first). `seen` gives,
    view by view, the picture serial the caller saw last (none: 0), whose change is filled in. */
void collectShownOverlayViews(const OverlayHost& host, int width, int height, float scale,
                              std::vector<ShownOverlayView>& shown,
                              const std::vector<ShownOverlayView>* seen = nullptr);

/** Paints `views` into `context`, already flipped to top-down coordinates whose origin is the
    window pixel (`left`, `top`); drawing stays inside the context's clip. */
void paintOverlayViews(BitmapContext& context, const std::vector<ShownOverlayView>& views, double left,
                       double top, float scale);

/** The overlay views painted into one premultiplied RGBA image. */
struct OverlayPicture {
    /** The image's place in the window, in pixels, y down. */
    int x = 0, y = 0;
    /** Empty when no shown view has anything to draw. */
    Image image;

    /** Paints the shown views of `host` that fall inside a window of `width` × `height`
        pixels, `scale` pixels per point; the image covers their union only. Any thread. */
    static OverlayPicture paint(const OverlayHost& host, int width, int height, float scale);
};

} // namespace platform
