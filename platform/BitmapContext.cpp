/*
 * Draws into a Cairo ARGB32 surface held in Surface and converts the result to the chosen layout
 * only when pixels() or readRgba() reads it. The constructor sets up a y-up coordinate system, and
 * later translate, scale and clip calls accumulate on the same Cairo context, so their order
 * matters. Drawing methods that need temporary state wrap it in a save and restore. Every drawing
 * or reading method first checks valid(), so a context that could not be created ignores drawing.
 */
#include "platform/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Font.h"
#include "platform/FontFace.h"
#include "platform/TextFit.h"

namespace platform {

// Owns both Cairo handles. cairo_create takes its own reference to the surface, so the pixels are
// freed only once the context and this reference are both gone. Either handle may be null when
// construction stopped early.
struct BitmapContext::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Surface() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {

// A Cairo image surface of the straight (or premultiplied) RGBA8 pixels of `image` in
// [x0, x1) × [y0, y1), premultiplied on the way in.
cairo_surface_t* surfaceForImage(const Image& image, int x0, int y0, int x1, int y1) {
    // If creation fails, Cairo returns an error surface rather than null, so the caller always
    // gets something it must destroy.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    // Cairo requires a flush before its pixel memory is touched directly, and
    // cairo_surface_mark_dirty afterwards so that it notices the new contents.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y - y0) * size_t(stride));
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.at(x, y);
            uint32_t a = image.hasAlpha ? p[3] : 255, r = p[0], g = p[1], b = p[2];
            // Cairo expects colour already multiplied by alpha. The added 127 rounds to nearest:
            // red 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque pixels would come out
            // unchanged, so they skip the work.
            if (!image.premultiplied && a != 255) {
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            // ARGB32 is a native-endian 32-bit word with alpha in the top byte, so the pixel is
            // built by shifts rather than written byte by byte.
            row[x - x0] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

BitmapContext::BitmapContext(int width, int height, Layout layout)
    : width_(width), height_(height), layout_(layout), surface_(std::make_unique<Surface>()) {
    // Returning here or on the next failure leaves cr null, which is what makes valid() false.
    if (width <= 0 || height <= 0) return;
    surface_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_->surface) != CAIRO_STATUS_SUCCESS) return;
    surface_->cr = cairo_create(surface_->surface);
    // Bottom-left origin, y up.
    cairo_translate(surface_->cr, 0, height);
    // This must follow the translation. In a bitmap 100 high, y = 0 maps to device row 100 and y =
    // 30 to row 70; scaling first would move everything off the surface.
    cairo_scale(surface_->cr, 1, -1);
    clear();
}

BitmapContext::~BitmapContext() = default;

bool BitmapContext::valid() const {
    // Cairo errors are sticky: once a call puts the context in an error state, this stays false
    // and later drawing is skipped.
    return surface_->cr && cairo_status(surface_->cr) == CAIRO_STATUS_SUCCESS;
}

int BitmapContext::bytesPerPixel(Layout layout) {
    switch (layout) {
    case Layout::RGB555:
        return 2;
    case Layout::G8:
    case Layout::A8:
        return 1;
    case Layout::RGBX8888:
    case Layout::RGBA8888:
        return 4;
    }
    // Reached only by a value outside the enumerators.
    return 4;
}

void BitmapContext::clear() {
    if (!valid()) return;
    cairo_save(surface_->cr);
    // CLEAR erases instead of blending. The restore brings back the previous operator, without
    // which later drawing would erase too.
    cairo_set_operator(surface_->cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(surface_->cr);
    cairo_restore(surface_->cr);
}

void BitmapContext::translate(double dx, double dy) {
    if (valid()) cairo_translate(surface_->cr, dx, dy);
}

void BitmapContext::scale(double sx, double sy) {
    if (valid()) cairo_scale(surface_->cr, sx, sy);
}

void BitmapContext::drawImage(const Image& image, const CGRect& rect) {
    if (!valid() || image.width <= 0 || image.height <= 0 || rect.size.width == 0 || rect.size.height == 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return;
    cairo_t* cr = surface_->cr;
    cairo_save(cr);
    // Upright in y-up coordinates: the image's top row lands at the rectangle's top.
    cairo_translate(cr, rect.origin.x, rect.origin.y + rect.size.height);
    // The negative y scale turns image rows, which run downwards, upright. A 100 × 50 image drawn
    // over a 200 × 100 rectangle at (10, 20) has its pixel (0, 0) at (10, 120) and its far corner
    // at (210, 20).
    cairo_scale(cr, rect.size.width / image.width, -rect.size.height / image.height);
    // Only the part of the image under the clip is converted, with a margin for the filter's reach
    // (a shrinking filter spans as many image pixels as it shrinks by).
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    // The extents come back in image pixels because the scale above is already in force.
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double shrink =
        std::max(image.width / std::abs(rect.size.width), image.height / std::abs(rect.size.height));
    // A 400-pixel-wide image drawn 100 wide shrinks by 4, giving a margin of 4 + 2 = 6 image
    // pixels on each side.
    const double margin = std::ceil(std::max(1.0, shrink)) + 2;
    const int x0 = int(std::clamp(std::floor(std::min(cx0, cx1) - margin), 0.0, double(image.width)));
    const int y0 = int(std::clamp(std::floor(std::min(cy0, cy1) - margin), 0.0, double(image.height)));
    const int x1 = int(std::clamp(std::ceil(std::max(cx0, cx1) + margin), 0.0, double(image.width)));
    const int y1 = int(std::clamp(std::ceil(std::max(cy0, cy1) + margin), 0.0, double(image.height)));
    if (x1 > x0 && y1 > y0) {
        cairo_surface_t* source = surfaceForImage(image, x0, y0, x1, y1);
        // The offset puts the converted part back where it lies in the whole image.
        cairo_set_source_surface(cr, source, x0, y0);
        // Repeating the edge pixels keeps the filter from blending transparent black into the
        // image's borders.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, image.width, image.height);
        cairo_fill(cr);
        // The context's pattern holds its own reference until the restore below, so this releases
        // only ours.
        cairo_surface_destroy(source);
    }
    cairo_restore(cr);
}

void BitmapContext::clipTo(const CGRect& rect) {
    if (!valid()) return;
    cairo_rectangle(surface_->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Clips only ever narrow by intersection, so a wider area needs resetClip() first.
    cairo_clip(surface_->cr);
}

void BitmapContext::resetClip() {
    if (valid()) cairo_reset_clip(surface_->cr);
}

void BitmapContext::readRgba(int x, int y, int width, int height, uint8_t* out) const {
    if (!valid()) return;
    // The position is clamped before the size so that width_ - x and height_ - y cannot be
    // negative, as std::clamp needs its upper bound no lower than its lower one.
    x = std::clamp(x, 0, width_);
    y = std::clamp(y, 0, height_);
    width = std::clamp(width, 0, width_ - x);
    height = std::clamp(height, 0, height_ - y);
    cairo_surface_flush(surface_->surface);
    const uint8_t* data = cairo_image_surface_get_data(surface_->surface);
    const int stride = cairo_image_surface_get_stride(surface_->surface);
    for (int r = 0; r < height; ++r) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y + r) * size_t(stride)) + x;
        for (int c = 0; c < width; ++c) {
            const uint32_t p = row[c];
            *out++ = uint8_t(p >> 16), *out++ = uint8_t(p >> 8), *out++ = uint8_t(p),
            *out++ = uint8_t(p >> 24);
        }
    }
}

void BitmapContext::fillRect(const CGRect& rect, float r, float g, float b, float a) {
    if (!valid()) return;
    cairo_t* cr = surface_->cr;
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
}

void BitmapContext::drawText(const std::string& text, const CGRect& rect, const Font& font,
                             TextAlignment alignment, bool truncateMiddle, float r, float g, float b,
                             float a) {
    if (text.empty()) return;
    std::vector<std::string> lines = font.wrappedLines(text, 0);
    // Each line is shortened on its own, after the split, so one long line leaves the others
    // whole.
    if (truncateMiddle)
        for (std::string& line : lines) line = truncatedInMiddle(line, font, rect.size.width);
    drawLines(lines, rect, font, alignment, r, g, b, a);
}

void BitmapContext::drawLines(const std::vector<std::string>& lines, const CGRect& rect, const Font& font,
                              TextAlignment alignment, float r, float g, float b, float a) {
    if (!valid() || lines.empty()) return;
    cairo_t* cr = surface_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_set_font_face(cr, font.face().cairoFace);
    cairo_set_font_size(cr, font.pointSize());
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep glyph advances from being rounded to whole pixels, which would change
    // line widths with the scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgba(cr, r, g, b, a);
    const double lineHeight = font.lineHeight();
    // Cairo places text by its baseline, so the first line sits one ascender from the rectangle's
    // origin edge; each further line adds a line height.
    double baseline = rect.origin.y + font.ascender();
    for (const std::string& line : lines) {
        const double lineWidth = font.widthOfLine(line);
        double x = rect.origin.x;
        // With a rectangle 200 wide and a line of 120, right alignment shifts by 80 and centring
        // by 40. A wider line gives a negative shift and is cut by the clip.
        if (alignment == TextAlignment::Right)
            x += rect.size.width - lineWidth;
        else if (alignment == TextAlignment::Centre)
            x += (rect.size.width - lineWidth) / 2;
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, line.c_str());
        baseline += lineHeight;
    }
    cairo_restore(cr);
}

std::vector<uint8_t> BitmapContext::pixels() const {
    const int bpp = bytesPerPixel(layout_);
    // Non-positive dimensions count as zero. An invalid context with positive ones still returns a
    // full-sized buffer of zeros.
    std::vector<uint8_t> out(size_t(width_ > 0 ? width_ : 0) * size_t(height_ > 0 ? height_ : 0) *
                             size_t(bpp));
    if (!valid()) return out;
    cairo_surface_flush(surface_->surface);
    const uint8_t* data = cairo_image_surface_get_data(surface_->surface);
    const int stride = cairo_image_surface_get_stride(surface_->surface);
    uint8_t* o = out.data();
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = row[x];
            const uint8_t a = uint8_t(p >> 24), r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p);
            switch (layout_) {
            case Layout::RGBA8888:
                *o++ = r, *o++ = g, *o++ = b, *o++ = a;
                break;
            // Alpha is dropped but the colours stay premultiplied, so translucent pixels look as
            // if laid over black. The same holds for RGB555 and G8.
            case Layout::RGBX8888:
                *o++ = r, *o++ = g, *o++ = b, *o++ = 255;
                break;
            case Layout::RGB555: {
                // Keeps the top five bits of each channel: (255, 128, 0) becomes 31 << 10 | 16 <<
                // 5 = 0x7E00, stored as bytes 00 7E.
                const uint16_t v = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                *o++ = uint8_t(v), *o++ = uint8_t(v >> 8);
                break;
            }
            // The weights add up to 256, so white stays 255, and 128 rounds the shift; pure red
            // gives 77.
            case Layout::G8:
                *o++ = uint8_t((r * 77u + g * 150u + b * 29u + 128u) >> 8);
                break;
            case Layout::A8:
                *o++ = a;
                break;
            }
        }
    }
    return out;
}

} // namespace platform
