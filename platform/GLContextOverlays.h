#pragma once
// The picture of the window's overlay views (OverlayHost): what a window present draws over
// the scene. Each shown view fills its frame with its background colour and writes its title
// from the top-left, dark on light backgrounds and light on dark ones.

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {

class OverlayHost;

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
