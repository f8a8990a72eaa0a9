#pragma once
// A drawing context into a bitmap of one of the pixel layouts that textures upload.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {

class Font;

/** Drawing into a w × h bitmap. Coordinates start at the bottom-left with y up, as in
    the app's drawing code; flip with translate and scale for top-down text. Everything is
    drawn into a premultiplied 32-bit surface and converted to the layout when read. */
class BitmapContext final {
public:
    enum class Layout {
        RGB555,   // 16-bit little-endian, top bit unused, then 5 bits each of R, G, B
        RGBX8888, // bytes R, G, B, unused (255)
        G8,       // one grey byte
        A8,       // one alpha byte
        RGBA8888, // bytes R, G, B, A, premultiplied
    };
    enum class TextAlignment { Left, Centre, Right };

    /** A cleared bitmap; check valid() for sizes the surface cannot have. */
    BitmapContext(int width, int height, Layout layout);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    bool valid() const;
    int width() const { return width_; }
    int height() const { return height_; }
    Layout layout() const { return layout_; }
    /** Bytes per pixel of the layout. */
    static int bytesPerPixel(Layout layout);

    /** Every pixel (inside the clip) transparent black. */
    void clear();
    /** Drawing reaches only the pixels inside `rect` (current coordinates) and the earlier clip. */
    void clipTo(const CGRect& rect);
    /** Drawing reaches every pixel again. */
    void resetClip();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    /** Draws `image` upright over `rect` (in current coordinates), scaled to fit. */
    void drawImage(const Image& image, const CGRect& rect);
    /** Fills `rect` with a straight-alpha colour (components 0..1). */
    void fillRect(const CGRect& rect, float r, float g, float b, float a);
    /** Draws text in lines from the top of `rect`, for a context flipped to top-down
        coordinates; lines too wide for the rectangle lose their middle to an ellipsis
        when `truncateMiddle`. */
    void drawText(const std::string& text, const CGRect& rect, const Font& font, TextAlignment alignment,
                  bool truncateMiddle, float r, float g, float b, float a);
    /** Draws the lines from the top of `rect` as drawText does, each as it is (clipped to the
        rectangle); for lines laid out beforehand, as fitText() lays them out. */
    void drawLines(const std::vector<std::string>& lines, const CGRect& rect, const Font& font,
                   TextAlignment alignment, float r, float g, float b, float a);

    /** The pixels in the layout, rows top first without padding. */
    std::vector<uint8_t> pixels() const;
    /** RGBA8888 pixels of the rectangle at pixel (x, y) from the top-left, rows top first, into
        `out` (width × height × 4 bytes); the part outside the bitmap is left out. */
    void readRgba(int x, int y, int width, int height, uint8_t* out) const;

private:
    struct Surface;
    int width_;
    int height_;
    Layout layout_;
    std::unique_ptr<Surface> surface_;
};

} // namespace platform
