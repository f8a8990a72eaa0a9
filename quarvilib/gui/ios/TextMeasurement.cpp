#include "quarvilib/gui/ios/TextMeasurement.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Text.h"
#include "quarvilib/gui/ios/ZCFontDescription.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

namespace {

void AppendUTF8(char16_t unit, std::string& out) {
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

std::shared_ptr<platform::Font> FindMatchingFace(const ZCFontDescription& font, bool bold, bool italic) {
    for (const std::string& member : platform::Font::familyMembers(font.fName.c_str())) {
        auto face = platform::Font::named(member, font.fSize);
        if (face && face->isBold() == bold && face->isItalic() == italic) return face;
    }
    return nullptr;
}

/** A font looked up by name (`style` kAnyStyle) or as a family's face of the given traits;
    `font` null when there is none. */
struct CachedFont {
    std::string name;
    double points;
    int style;
    std::shared_ptr<platform::Font> font;
};
constexpr int kAnyStyle = -1;
constexpr std::size_t kCachedFonts = 16;

/** The fonts looked up so far, the last kCachedFonts; kept for the process (faces are shared). */
struct FontCache {
    std::mutex lock;
    std::vector<CachedFont> fonts; // guarded by lock
};

FontCache& Fonts() {
    static auto* cache = new FontCache;
    return *cache;
}

/** The GUI measures and draws a value's text at every change of it: each font is looked up once. */
template <typename Find>
std::shared_ptr<platform::Font> CachedLookUp(const char* name, double points, int style, Find find) {
    FontCache& cache = Fonts();
    {
        std::lock_guard guard(cache.lock);
        for (const CachedFont& cached : cache.fonts)
            if (cached.points == points && cached.style == style && cached.name == name) return cached.font;
    }
    auto font = find();
    std::lock_guard guard(cache.lock);
    if (cache.fonts.size() >= kCachedFonts) cache.fonts.erase(cache.fonts.begin());
    cache.fonts.push_back({name, points, style, font});
    return font;
}

std::shared_ptr<platform::Font> MatchingFace(const ZCFontDescription& font) {
    const bool bold = font.HasStyle(ZCFontDescription::kBold);
    const bool italic = font.HasStyle(ZCFontDescription::kItalic);
    return CachedLookUp(font.fName.c_str(), font.fSize, (bold ? 1 : 0) | (italic ? 2 : 0),
                        [&] { return FindMatchingFace(font, bold, italic); });
}

} // namespace

std::shared_ptr<platform::Font> NamedFont(const char* name, double points) {
    return CachedLookUp(name, points, kAnyStyle, [&] { return platform::Font::named(name, points); });
}

std::string MacRomanToUTF8(const char* text) {
    std::string out;
    for (const char* c = text; c && *c; ++c) {
        char16_t unit = u' ';
        platform::toWideChar(*c, platform::kCodePageMacRoman, unit);
        AppendUTF8(unit, out);
    }
    return out;
}

ZCSize2D<std::uint16_t> MeasureMacRomanText(const ZCFontDescription& font, const char* text) {
    if (!text || !*text) return {};
    const auto face = MatchingFace(font);
    if (!face) return {};
    const platform::CGSize size = face->measure(MacRomanToUTF8(text), {0, 0}, false);
    return {std::uint16_t(size.width), std::uint16_t(size.height)};
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
