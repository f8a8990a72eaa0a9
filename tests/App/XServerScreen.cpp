#include "tests/App/XServerScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>

namespace tonaro::testing {

namespace {

using OpenDisplay = Display* (*)(const char*);
using CloseDisplay = int (*)(Display*);
using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);

template <typename F> F symbolOf(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

/** The share of a channel mask's range that `pixel` holds, as 0..255. */
uint8_t channelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

/** The common layout of a 24-bit screen: 32 bits a pixel, blue first in memory. */
bool isLittleEndianXrgb(const XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
           image.green_mask == 0xff00 && image.blue_mask == 0xff;
}

/** Such an image's rows copied as RGBA without a call per pixel (a windowed test reads the
    screen many times a second). The copy stays inside both images by their sizes: the address
    checks, a call for each of the byte accesses, took a fifth of a windowed test's time. */
__attribute__((no_sanitize("address"))) void copyXrgbRows(const XImage& image, platform::Image& out) {
    for (int row = 0; row < out.height; ++row) {
        const auto* in = reinterpret_cast<const uint8_t*>(image.data) + size_t(row) * size_t(image.bytes_per_line);
        uint8_t* p = out.at(0, row);
        for (int column = 0; column < out.width; ++column, in += 4, p += 4) {
            p[0] = in[2];
            p[1] = in[1];
            p[2] = in[0];
            p[3] = 255;
        }
    }
}

} // namespace

XServerScreen::XServerScreen() {
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (const auto open = symbolOf<OpenDisplay>(library_, "XOpenDisplay")) display_ = open(nullptr);
}

XServerScreen::~XServerScreen() {
    if (const auto close = symbolOf<CloseDisplay>(library_, "XCloseDisplay"); close && display_)
        close(static_cast<Display*>(display_));
    // The library stays loaded: the X client library does not support being unloaded.
}

std::optional<platform::Image> XServerScreen::capture(int x, int y, int width, int height) const {
    const auto getImage = symbolOf<GetImage>(library_, "XGetImage");
    auto* display = static_cast<Display*>(display_);
    if (!getImage || !display || width <= 0 || height <= 0) return std::nullopt;
    XImage* image = getImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                             AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    platform::Image out(width, height);
    if (isLittleEndianXrgb(*image)) {
        copyXrgbRows(*image, out);
        XDestroyImage(image);
        return out;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            uint8_t* p = out.at(column, row);
            p[0] = channelOf(pixel, image->red_mask);
            p[1] = channelOf(pixel, image->green_mask);
            p[2] = channelOf(pixel, image->blue_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return out;
}

} // namespace tonaro::testing
