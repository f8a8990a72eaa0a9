/*
 * Renders a string into a texture of its own size and places that texture inside a box. A change
 * of text or font goes through the base class first, which holds the text and font, and then to
 * GenerateTexture, which refreshes the cached font and colours, draws into a bitmap and uploads
 * it. Drawing code then asks GetTextureAndRect for the finished texture and its position, which
 * renders nothing.
 */
#include "hostrel/graphics/ZCTextDraw_Metal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/BitmapContext.h"
#include "platform/Font.h"
#include "quarvilib/controls/gs/GraphicStreamTags.h"
#include "quarvilib/gui/ios/TextMeasurement.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

/** Premultiplied RGBA pixels, rows top first, as straight-alpha image. */
platform::Image StraightImage(const std::vector<uint8_t>& premultiplied, int width, int height) {
    platform::Image image(width, height);
    for (std::size_t i = 0; i + 3 < premultiplied.size() && i + 3 < image.pixels.size(); i += 4) {
        uint8_t a = premultiplied[i + 3];
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = a ? uint8_t(std::min(255, (premultiplied[i + c] * 255 + a / 2) / a)) : 0;
        image.pixels[i + 3] = a;
    }
    return image;
}

} // namespace

ZCTextDraw_Metal::ZCTextDraw_Metal(gpu::Device* textureLoader) : fTextureLoader(textureLoader) {
    fFont.SetStyle(PluginViewManager::ZCFontDescription::kAntialias, false);
    fFont.fName = "Helvetica";
    fFont.fSize = 6;
    GenerateTexture();
}

ZCTextDraw_Metal::ZCTextDraw_Metal(const ZCTextDraw_Metal& other)
    : ZCTextObject(other), ZUValidatable(other), fString(other.fString), fTextureLoader(other.fTextureLoader) {
    // The texture is not shared with `other`: the copy renders its own, looking the font up again
    // because its attributes start empty.
    GenerateTexture();
}

ZCTextDraw_Metal& ZCTextDraw_Metal::operator=(const ZCTextDraw_Metal& other) {
    if (this == &other) return *this;
    ZCTextObject::operator=(other);
    ZUValidatable::operator=(other);
    fString = other.fString;
    fTextureLoader = other.fTextureLoader;
    // Without a cached font, UpdateFontIfNeeded cannot return early and takes font and colours
    // from the assigned description.
    fAttributes = {};
    GenerateTexture();
    return *this;
}

ZCTextDraw_Metal::~ZCTextDraw_Metal() { ReleaseTexture(); }

void ZCTextDraw_Metal::ReleaseTexture() {
    if (fTexture) fTexture->setPurgeableEmpty();
    fTexture.reset();
}

int ZCTextDraw_Metal::SetTextAndRender(const char* text) {
    const Text changed(text ? text : "");
    if (changed == GetText()) return 0;
    // The qualified call matters: this class's SetText leads back here and would recurse. The base
    // must hold the new text before fString is converted from it and GenerateTexture tests it.
    ZCTextObject::SetText(changed.c_str());
    fString = PluginViewManager::MacRomanToUTF8(GetText().c_str());
    GenerateTexture();
    return 0;
}

void ZCTextDraw_Metal::SetFontDescription(const PluginViewManager::ZCFontDescription& font) {
    if (font == fFont && font.fStyle == fFont.fStyle) return;
    ZCTextObject::SetFontDescription(font);
    // The text box follows the font: measure the same text again.
    const Text text = GetText();
    // The base versions are called so that neither step renders; the one render follows below. The
    // text was copied beforehand because this line empties it.
    ZCTextObject::SetText("");
    ZCTextObject::SetText(text.c_str());
    GenerateTexture();
}

// Packs the height into the upper and the width into the lower 16 bits: 40.2 by 12 gives 41 and
// 12, so 0x000C0029. The limit of 65535 keeps a wide text from spilling into the height. Null
// measures the current text; an empty text or a font that is not found gives 0. Measuring and
// rounding up must stay as in GenerateTexture, or box and texture differ in size.
std::uint32_t ZCTextDraw_Metal::CalculateTextBox(const char* text) const {
    const char* measured = text ? text : GetText().c_str();
    if (!measured[0]) return 0;
    const auto font = PluginViewManager::NamedFont(fFont.fName.c_str(), fFont.fSize);
    if (!font) return 0;
    const platform::CGSize size = font->measure(PluginViewManager::MacRomanToUTF8(measured), {0, 0}, false);
    const auto width = std::uint32_t(std::min(65535.0, std::ceil(size.width)));
    const auto height = std::uint32_t(std::min(65535.0, std::ceil(size.height)));
    return (height << 16) | width;
}

void ZCTextDraw_Metal::UpdateFontIfNeeded() {
    const float fill[4] = {fFont.fColor.red / 255.0f, fFont.fColor.green / 255.0f, fFont.fColor.blue / 255.0f,
                           fFont.fColor.alpha / 255.0f};
    const auto& current = fAttributes.font;
    // The bytewise comparison of the floats works because both sides come from the same division
    // by 255.
    if (current && current->pointSize() == fFont.fSize && current->name() == fFont.fName.c_str() &&
        std::memcmp(fAttributes.fill, fill, sizeof fill) == 0)
        return;
    auto font = PluginViewManager::NamedFont(fFont.fName.c_str(), fFont.fSize);
    // When the font is not found, the earlier font and colours stay in use together.
    if (!font) return;
    fAttributes.font = std::move(font);
    std::memcpy(fAttributes.fill, fill, sizeof fill);
    std::memcpy(fAttributes.stroke, fill, sizeof fill);
    fAttributes.stroke[3] = fill[3] * 0.7f;
}

void ZCTextDraw_Metal::GenerateTexture() {
    if (GetText().empty()) return;
    UpdateFontIfNeeded();
    if (!fAttributes.font || !fTextureLoader) return;
    const platform::CGSize size = fAttributes.font->measure(fString, {0, 0}, false);
    ReleaseTexture();
    const int width = int(std::ceil(size.width)), height = int(std::ceil(size.height));
    if (width <= 0 || height <= 0) return;
    platform::BitmapContext context(width, height, platform::BitmapContext::Layout::RGBA8888);
    if (!context.valid()) return;
    // Together these turn the y axis over: at height 12, y = 0 lands on 12 and y = 12 on 0.
    context.translate(0, height);
    context.scale(1, -1);
    const float* c = fAttributes.fill;
    context.drawText(fString, {{0, 0}, {double(width), double(height)}}, *fAttributes.font,
                     platform::BitmapContext::TextAlignment::Left, false, c[0], c[1], c[2], c[3]);
    fTexture = fTextureLoader->newTexture(StraightImage(context.pixels(), width, height), true);
    ++fRenderCount;
}

// Aligns the text's own size within the box: for left 10, right 110 and width 40, centring gives
// 40 and right alignment 70. The text is not clipped, so one of width 120 is centred at 0 and
// overhangs both sides. `out` is filled even when the texture is null.
gpu::Texture* ZCTextDraw_Metal::GetTextureAndRect(const ZURect<short>& box, int horizontal, int vertical,
                                                  ZURect<short>& out) const {
    const int w = GetTextWidth(nullptr), h = GetTextHeight(nullptr);
    int left = box.left, top = box.top;
    if (std::uint32_t(horizontal) == Tag::kRight) left = box.right - w;
    else if (std::uint32_t(horizontal) == Tag::kHCenter) left = box.left + (box.right - box.left - w) / 2;
    if (std::uint32_t(vertical) == Tag::kBottom) top = box.bottom - h;
    else if (std::uint32_t(vertical) == Tag::kVCenter) top = box.top + (box.bottom - box.top - h) / 2;
    out.top = short(top);
    out.left = short(left);
    out.bottom = short(top + h);
    out.right = short(left + w);
    return fTexture.get();
}

} // namespace qrQuarviV12_6_0_140::qrGS
