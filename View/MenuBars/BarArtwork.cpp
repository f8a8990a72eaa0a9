#include "View/MenuBars/BarArtwork.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Image.h"

namespace tonaro {
namespace {

// Pixel size and 0xRRGGBB colours of a drawn image. Where fill and border are equal, as in the two
// backgrounds, no frame is visible.
struct Look {
    int width, height;
    uint32_t fill, border;
};

constexpr Look kBackground{8, 8, 0x1E2328, 0x1E2328};
constexpr Look kToolBackground{8, 8, 0x2C3338, 0x2C3338};
constexpr Look kDisplay{64, 16, 0x0E1519, 0x46525A};
constexpr Look kHint{64, 12, 0xE6DCAA, 0xB8A96A};
constexpr Look kButton{48, 30, 0x343D44, 0x56636C};
constexpr Look kActiveButton{48, 30, 0x2E86B8, 0x8CCBEA};
constexpr uint32_t kIconColour = 0xC4CDD3, kActiveIconColour = 0xFFFFFF, kRecordColour = 0xD8453B;

/** A polygon (even-odd filled) or, with a radius, a ring from inner to outer radius;
    coordinates in a unit square, y downwards. */
struct Shape {
    std::vector<std::pair<double, double>> points;
    // An outer radius above 0 marks the shape as a ring and makes inside() ignore the points;
    // polygons must leave it at 0.
    double cx = 0, cy = 0, inner = 0, outer = 0;
};

Shape poly(std::vector<std::pair<double, double>> points) {
    return Shape{std::move(points)};
}
Shape box(double x0, double y0, double x1, double y1) {
    return poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}
// An inner radius of 0 gives a full disc, as for "btn_rec".
Shape ring(double cx, double cy, double inner, double outer) {
    return Shape{{}, cx, cy, inner, outer};
}

/** The symbol of each button, by the name before its state suffix. */
const std::map<std::string, std::vector<Shape>>& icons() {
    // Shared by both snap entries; "btn_snap_on" adds two bars above the tips. It must be declared
    // before the table, whose initializer copies it.
    static const Shape kMagnet = poly({{0.15, 0.15},
                                       {0.35, 0.15},
                                       {0.35, 0.65},
                                       {0.65, 0.65},
                                       {0.65, 0.15},
                                       {0.85, 0.15},
                                       {0.85, 0.9},
                                       {0.15, 0.9}});
    // Built once, on the first call, and returned by reference, so iterators into it stay valid.
    // Keys carry no state suffix: "btn_snap_on" is a key of its own, and its lit texture is named
    // "btn_snap_on_1".
    static const std::map<std::string, std::vector<Shape>> table = {
        {"btn_rewind",
         {poly({{0.5, 0.2}, {0.5, 0.8}, {0.05, 0.5}}), poly({{0.95, 0.2}, {0.95, 0.8}, {0.5, 0.5}})}},
        {"btn_forward",
         {poly({{0.05, 0.2}, {0.05, 0.8}, {0.5, 0.5}}), poly({{0.5, 0.2}, {0.5, 0.8}, {0.95, 0.5}})}},
        {"btn_loop", {ring(0.5, 0.5, 0.28, 0.4), poly({{0.62, 0.02}, {0.9, 0.12}, {0.66, 0.3}})}},
        {"btn_play", {poly({{0.2, 0.1}, {0.2, 0.9}, {0.9, 0.5}})}},
        {"btn_rec", {ring(0.5, 0.5, 0, 0.36)}},
        {"btn_metronome",
         {poly({{0.35, 0.1}, {0.65, 0.1}, {0.85, 0.9}, {0.15, 0.9}}),
          poly({{0.48, 0.75}, {0.56, 0.75}, {0.8, 0.15}, {0.72, 0.12}})}},
        {"btn_trovary",
         {poly({{0.05, 0.2}, {0.4, 0.2}, {0.5, 0.32}, {0.95, 0.32}, {0.95, 0.85}, {0.05, 0.85}})}},
        {"btn_keyboard",
         {box(0.05, 0.15, 0.3, 0.85), box(0.375, 0.15, 0.625, 0.85), box(0.7, 0.15, 0.95, 0.85)}},
        {"btn_pads",
         {box(0.1, 0.1, 0.45, 0.45), box(0.55, 0.1, 0.9, 0.45), box(0.1, 0.55, 0.45, 0.9),
          box(0.55, 0.55, 0.9, 0.9)}},
        {"btn_mixer",
         {box(0.15, 0.1, 0.22, 0.9), box(0.47, 0.1, 0.54, 0.9), box(0.78, 0.1, 0.85, 0.9),
          box(0.08, 0.55, 0.3, 0.7), box(0.4, 0.25, 0.62, 0.4), box(0.71, 0.6, 0.93, 0.75)}},
        {"btn_setup", {ring(0.5, 0.5, 0.16, 0.38), box(0.44, 0.02, 0.56, 0.98), box(0.02, 0.44, 0.98, 0.56)}},
        {"btn_help", {ring(0.5, 0.36, 0.14, 0.28), box(0.44, 0.55, 0.58, 0.72), box(0.44, 0.8, 0.58, 0.94)}},
        {"btn_select",
         {poly({{0.2, 0.05},
                {0.8, 0.6},
                {0.52, 0.62},
                {0.68, 0.95},
                {0.56, 0.98},
                {0.42, 0.66},
                {0.2, 0.85}})}},
        {"btn_split",
         {box(0.45, 0.05, 0.55, 0.4), box(0.45, 0.6, 0.55, 0.95), box(0.05, 0.3, 0.38, 0.7),
          box(0.62, 0.3, 0.95, 0.7)}},
        {"btn_glue", {box(0.05, 0.3, 0.42, 0.7), box(0.58, 0.3, 0.95, 0.7), box(0.42, 0.44, 0.58, 0.56)}},
        {"btn_erase",
         {poly({{0.15, 0.08}, {0.92, 0.85}, {0.85, 0.92}, {0.08, 0.15}}),
          poly({{0.85, 0.08}, {0.92, 0.15}, {0.15, 0.92}, {0.08, 0.85}})}},
        {"btn_draw", {poly({{0.75, 0.05}, {0.95, 0.25}, {0.3, 0.9}, {0.1, 0.95}, {0.1, 0.7}})}},
        {"btn_mutetool",
         {poly({{0.1, 0.35}, {0.3, 0.35}, {0.6, 0.1}, {0.6, 0.9}, {0.3, 0.65}, {0.1, 0.65}}),
          poly({{0.7, 0.3}, {0.95, 0.7}, {0.9, 0.75}, {0.65, 0.35}})}},
        {"btn_undo",
         {poly(
             {{0.05, 0.5}, {0.4, 0.15}, {0.4, 0.38}, {0.95, 0.38}, {0.95, 0.62}, {0.4, 0.62}, {0.4, 0.85}})}},
        {"btn_redo",
         {poly(
             {{0.95, 0.5}, {0.6, 0.15}, {0.6, 0.38}, {0.05, 0.38}, {0.05, 0.62}, {0.6, 0.62}, {0.6, 0.85}})}},
        {"btn_copy", {box(0.1, 0.1, 0.6, 0.6), box(0.4, 0.4, 0.9, 0.9)}},
        {"btn_paste", {box(0.15, 0.2, 0.85, 0.95), box(0.35, 0.05, 0.65, 0.25)}},
        {"btn_transpose",
         {poly({{0.3, 0.05}, {0.5, 0.4}, {0.1, 0.4}}), box(0.24, 0.4, 0.36, 0.95),
          poly({{0.7, 0.95}, {0.5, 0.6}, {0.9, 0.6}}), box(0.64, 0.05, 0.76, 0.6)}},
        {"btn_quantize",
         {box(0.1, 0.2, 0.2, 0.8), box(0.45, 0.2, 0.55, 0.8), box(0.8, 0.2, 0.9, 0.8),
          box(0.05, 0.85, 0.95, 0.92)}},
        {"btn_quantizeedit", {poly({{0.7, 0.82}, {0.95, 0.82}, {0.825, 0.97}})}},
        {"btn_snap_off", {kMagnet}},
        {"btn_snap_on", {kMagnet, box(0.15, 0.0, 0.35, 0.12), box(0.65, 0.0, 0.85, 0.12)}},
        {"btn_stretch",
         {poly({{0.05, 0.5},
                {0.3, 0.25},
                {0.3, 0.42},
                {0.7, 0.42},
                {0.7, 0.25},
                {0.95, 0.5},
                {0.7, 0.75},
                {0.7, 0.58},
                {0.3, 0.58},
                {0.3, 0.75}})}},
    };
    return table;
}

bool inside(const Shape& shape, double x, double y) {
    if (shape.outer > 0) {
        const double d = std::hypot(x - shape.cx, y - shape.cy);
        return d >= shape.inner && d <= shape.outer;
    }
    // Even-odd test: counts the edges crossed by a ray from the point towards greater x; an odd
    // count means inside. For the box from 0.1 to 0.45, the point (0.2, 0.2) has only the right
    // edge ahead of it, so one flip leaves it inside.
    bool in = false;
    const auto& p = shape.points;
    // j trails i by one, starting at the last point to close the outline. Comparing both ends with
    // the same strict > counts a shared corner once and skips horizontal edges, which would
    // otherwise divide by zero.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    return in;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length check comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

Look lookForName(const std::string& name) {
    // Must precede the "_bg" test, which also matches this name and would give it the other
    // background colour.
    if (name == "toolbar_bg") return kToolBackground;
    if (endsWith(name, "_bg")) return kBackground;
    if (name.rfind("frame_", 0) == 0) return kDisplay;
    if (name == "keyboard_warning") return kHint;
    // Only "_1" is lit; "_0", "_2" and any name not matched above get the normal button.
    return endsWith(name, "_1") ? kActiveButton : kButton;
}

/** The button's base name: the name without its state suffix "_0", "_1" or "_2". */
std::string iconName(const std::string& name) {
    // Cuts at the last underscore whatever follows it: "btn_snap_on_1" gives "btn_snap_on", but a
    // bare "btn_play" gives "btn", which has no symbol and so yields an empty button.
    const size_t cut = name.find_last_of('_');
    return cut == std::string::npos ? name : name.substr(0, cut);
}

void setPixel(uint8_t* p, uint32_t rgb) {
    // Bytes are stored as red, green, blue, alpha, so 0xD8453B becomes 216, 69, 59, 255. The full
    // alpha means a symbol replaces the pixels beneath it and is not blended.
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
    p[3] = 255;
}

/** Draws the symbol into the square in the middle of the image, 0.6 of its height. */
void drawIcon(platform::Image& image, const std::vector<Shape>& shapes, uint32_t rgb) {
    // The height sets the size, so the symbol stays square on a wide button: 48 by 30 gives a side
    // of 18, starting at x 15 and y 6.
    const double side = 0.6 * image.height;
    const double x0 = (image.width - side) / 2, y0 = (image.height - side) / 2;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Samples at the pixel's centre, hence the 0.5: column 15 maps to about 0.03 and
            // column 32 to about 0.97, while column 14 falls below 0 and is skipped.
            const double u = (x + 0.5 - x0) / side, v = (y + 0.5 - y0) / side;
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            // The shapes form a union: the first hit paints the pixel. Overlaps between shapes
            // therefore stay filled, as with the two boxes of "btn_copy", whereas overlaps within
            // one polygon follow the even-odd rule.
            for (const Shape& shape : shapes)
                if (inside(shape, u, v)) {
                    setPixel(image.at(x, y), rgb);
                    break;
                }
        }
}

/** A filled rectangle with a one-pixel border, opaque. */
platform::Image drawLook(const Look& look) {
    platform::Image image(look.width, look.height);
    // Holds because the loop below writes every pixel with alpha 255.
    image.hasAlpha = false;
    for (int y = 0; y < look.height; ++y)
        for (int x = 0; x < look.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == look.width - 1 || y == look.height - 1;
            setPixel(image.at(x, y), edge ? look.border : look.fill);
        }
    return image;
}

} // namespace

std::shared_ptr<PWTexture> BarArtwork::texture(PWTextureManager& manager, const std::string& name) {
    // A texture the manager can provide takes precedence; drawing happens only when it returns
    // null.
    if (auto texture = manager.addTextureNamed(name)) return texture;
    platform::Image image = drawLook(lookForName(name));
    const auto icon = icons().find(iconName(name));
    if (icon != icons().end()) {
        const bool active = endsWith(name, "_1");
        // The record symbol keeps its red in every state, so only the button behind it shows
        // whether it is active.
        drawIcon(image, icon->second,
                 icon->first == "btn_rec" ? kRecordColour : (active ? kActiveIconColour : kIconColour));
    }
    return manager.addTextureFromUIImage(&image, name, false);
}

std::vector<std::shared_ptr<PWTexture>> BarArtwork::textures(PWTextureManager& manager,
                                                             const std::vector<std::string>& names) {
    // One entry per name, so result[i] belongs to names[i]; a repeated name gets its own entry,
    // and an empty list gives an empty result.
    std::vector<std::shared_ptr<PWTexture>> result;
    for (const std::string& name : names)
        result.push_back(texture(manager, name));
    return result;
}

} // namespace tonaro
