/*
 * Turns the tree of overlay views into a flat, bottom-to-top list of what is to be drawn, and
 * paints that list with a BitmapContext. Collecting walks the host's subviews depth first,
 * converts frames from points to whole window pixels and asks each view what changed in its
 * picture since the serial the caller saw. Painting works from that list and never goes back to
 * the views. OverlayPicture::paint runs both steps and returns one image cropped to the union of
 * the frames.
 */
#include "platform/GLContextOverlays.h"

#include <algorithm>
#include <cmath>

#include "platform/BitmapContext.h"
#include "platform/Font.h"
#include "platform/OverlayHost.h"

namespace platform {
namespace {

constexpr double kTitlePoints = 15, kTitleInset = 6;

using Colour = ShownOverlayView::Colour;

// Red is the top byte and alpha the lowest; the view's alpha scales only the last component. For
// example 0xFF000080 at alpha 0.5 gives r 1 and a = 128/255 × 0.5, about 0.25.
Colour colourOf(uint32_t rgba, float alpha) {
    return {float((rgba >> 24) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
            float((rgba >> 8) & 0xFF) / 255.0f, float(rgba & 0xFF) / 255.0f * alpha};
}

/** Black on a light (or see-through) background, white on a dark one. */
Colour titleColourOver(const Colour& background, float alpha) {
    // Weighted brightness, green counting most. An opaque grey of 0.2 gets white ink; the same
    // grey at alpha 0.4 gets black, since it fails the 0.5 opacity test.
    const float light = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    const float v = background.a > 0.5f && light < 0.5f ? 1.0f : 0.0f;
    return {v, v, v, alpha};
}

// A title of nothing but spaces and newlines counts as none, so it neither puts a view in the list
// nor reaches drawText.
bool hasTitle(const std::string& title) {
    return title.find_first_not_of(" \n") != std::string::npos;
}

/** The picture serial `seen` last showed for `view`, at the same place of the list; 0 for none. */
uint64_t seenSerial(const std::vector<ShownOverlayView>* seen, size_t index, const OverlayView& view) {
    if (!seen || index >= seen->size() || (*seen)[index].view != &view) return 0;
    return (*seen)[index].pictureSerial;
}

/** `view` and its subviews, drawn in order; `origin` is the superview's origin in window points. */
void addShown(std::vector<ShownOverlayView>& shown, const std::vector<ShownOverlayView>* seen,
              const OverlayView& view, CGPoint origin, int width, int height, float scale) {
    const float alpha = view.alpha();
    // Returning here drops the whole subtree, so the children of a hidden or fully transparent
    // view are not shown either.
    if (view.hidden() || alpha <= 0) return;
    CGRect points = view.frame();
    points.origin = {points.origin.x + origin.x, points.origin.y + origin.y};
    const Colour background = colourOf(view.backgroundColor(), alpha);
    std::string title = view.title();
    // shown.size() is the place this view takes if it is added, which is where `seen` must hold
    // the same view. When an earlier view appears or goes, later places shift and those views ask
    // with serial 0.
    OverlayView::PictureChange picture = view.pictureChangedSince(seenSerial(seen, shown.size(), view));
    if (background.a > 0 || hasTitle(title) || picture.picture) {
        // Edges round outwards, then clamp to the window, so partly covered pixels are included.
        // At scale 1.5, x 10.5 and width 20 give 15.75 to 45.75, hence pixels 15 to 46.
        const double x0 = std::clamp(std::floor(points.origin.x * scale), 0.0, double(width));
        const double y0 = std::clamp(std::floor(points.origin.y * scale), 0.0, double(height));
        const double x1 =
            std::clamp(std::ceil((points.origin.x + points.size.width) * scale), 0.0, double(width));
        const double y1 =
            std::clamp(std::ceil((points.origin.y + points.size.height) * scale), 0.0, double(height));
        if (x1 > x0 && y1 > y0)
            shown.push_back({&view,
                             {{x0, y0}, {x1 - x0, y1 - y0}},
                             background,
                             std::move(title),
                             alpha,
                             std::move(picture.picture),
                             picture.serial,
                             picture.changed});
    }
    // Children are visited even when the parent has nothing to draw or lies outside the window;
    // they are not clipped to its frame.
    for (const auto& child : view.subviews())
        addShown(shown, seen, *child, points.origin, width, height, scale);
}

} // namespace

bool ShownOverlayView::sameLookAs(const ShownOverlayView& other) const {
    const auto size = [](const std::shared_ptr<const Image>& p) {
        return p ? std::pair(p->width, p->height) : std::pair(0, 0);
    };
    // Pictures are compared by size only; a change of their pixels is reported through
    // pictureSerial and pictureChanged instead.
    return view == other.view && frame == other.frame && background == other.background &&
           title == other.title && alpha == other.alpha && size(picture) == size(other.picture);
}

void collectShownOverlayViews(const OverlayHost& host, int width, int height, float scale,
                              std::vector<ShownOverlayView>& shown,
                              const std::vector<ShownOverlayView>* seen) {
    shown.clear();
    for (const auto& view : host.subviews())
        addShown(shown, seen, *view, {0, 0}, width, height, scale > 0 ? scale : 1.0f);
}

void paintOverlayViews(BitmapContext& context, const std::vector<ShownOverlayView>& views, double left,
                       double top, float scale) {
    const auto font = Font::named("Helvetica", kTitlePoints * scale);
    for (const auto& view : views) {
        const CGRect rect{{view.frame.origin.x - left, view.frame.origin.y - top}, view.frame.size};
        const Colour& bg = view.background;
        if (bg.a > 0) context.fillRect(rect, bg.r, bg.g, bg.b, bg.a);
        // The context is flipped to top-down: a rectangle of negative height keeps the picture upright.
        if (view.picture)
            context.drawImage(*view.picture, {{rect.origin.x, rect.origin.y + rect.size.height},
                                              {rect.size.width, -rect.size.height}});
        // Without a font the backgrounds and pictures are still painted; only the titles are left
        // out.
        if (!font || !hasTitle(view.title)) continue;
        const double inset = kTitleInset * scale;
        // The inset comes off both sides: at scale 2 it is 12 pixels, so a frame 100 wide leaves
        // 76 for text. The max keeps tiny frames from giving a negative size.
        const CGRect text{
            {rect.origin.x + inset, rect.origin.y + inset},
            {std::max(0.0, rect.size.width - 2 * inset), std::max(0.0, rect.size.height - 2 * inset)}};
        const Colour ink = titleColourOver(bg, view.alpha);
        context.drawText(view.title, text, *font, BitmapContext::TextAlignment::Left, true, ink.r, ink.g,
                         ink.b, ink.a);
    }
}

OverlayPicture OverlayPicture::paint(const OverlayHost& host, int width, int height, float scale) {
    OverlayPicture picture;
    std::vector<ShownOverlayView> shown;
    // Normalised here as well as in the collecting step, because the painting and the image's own
    // scale use it too.
    scale = scale > 0 ? scale : 1.0f;
    collectShownOverlayViews(host, width, height, scale, shown);
    if (shown.empty()) return picture;
    // Starts from an inside-out rectangle that the first frame replaces. Frames spanning x 10 to
    // 50 and 30 to 90 give left 10 and w 80; listed frames are never empty, so w and h are at
    // least 1.
    double left = width, top = height, right = 0, bottom = 0;
    for (const auto& view : shown) {
        left = std::min(left, view.frame.origin.x);
        top = std::min(top, view.frame.origin.y);
        right = std::max(right, view.frame.origin.x + view.frame.size.width);
        bottom = std::max(bottom, view.frame.origin.y + view.frame.size.height);
    }
    const int w = int(right - left), h = int(bottom - top);
    BitmapContext context(w, h, BitmapContext::Layout::RGBA8888);
    if (!context.valid()) return picture;
    // Top-down coordinates from the union's top-left corner.
    context.translate(0, h);
    // Together with the translation this maps y to h − y, so y 0 lands on the top edge;
    // paintOverlayViews expects that orientation.
    context.scale(1, -1);
    paintOverlayViews(context, shown, left, top, scale);
    picture.x = int(left);
    picture.y = int(top);
    picture.image = Image(w, h);
    picture.image.pixels = context.pixels();
    picture.image.premultiplied = true;
    picture.image.scale = scale;
    return picture;
}

} // namespace platform
