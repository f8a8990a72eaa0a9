#include "quarvilib/gui/ios/TextMeasurement.h"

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

std::shared_ptr<platform::Font> MatchingFace(const ZCFontDescription& font) {
    const bool bold = font.HasStyle(ZCFontDescription::kBold);
    const bool italic = font.HasStyle(ZCFontDescription::kItalic);
    for (const std::string& member : platform::Font::familyMembers(font.fName.c_str())) {
        auto face = platform::Font::named(member, font.fSize);
        if (face && face->isBold() == bold && face->isItalic() == italic) return face;
    }
    return nullptr;
}

} // namespace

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
