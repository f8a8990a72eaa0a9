#include "quarvilib/gui/ios/ZCFontDescription.h"

#include <cstring>
#include <tuple>

#include "quarvilib/foundation/xml/XMLSerializeColor.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

namespace {

auto Key(const ZCFontDescription& font) {
    return std::make_tuple(font.fSize, font.fStyle, font.fColor.red, font.fColor.green, font.fColor.blue,
                           font.fColor.alpha);
}

} // namespace

bool ZCFontDescription::operator==(const ZCFontDescription& other) const {
    return !fName.empty() && std::strcmp(fName.c_str(), other.fName.c_str()) == 0 && Key(*this) == Key(other);
}

bool ZCFontDescription::operator<(const ZCFontDescription& other) const {
    const int names = std::strcmp(fName.c_str(), other.fName.c_str());
    if (names != 0) return names < 0;
    return Key(*this) < Key(other);
}

void ZCFontDescription::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.element_name("Name", 0).element_content(fName).element_end();
    serializer.element_name("Size", 0).element_content(fSize).element_end();
    struct Flag {
        const char* name;
        std::uint32_t bit;
    };
    for (const Flag flag : {Flag{"Bold", kBold}, Flag{"Italic", kItalic}, Flag{"Underline", kUnderline},
                            Flag{"Antialias", kAntialias}}) {
        if (!serializer.IsReading() && !HasStyle(flag.bit)) continue;
        bool on = !serializer.IsReading();
        serializer.element_name(flag.name, 0).element_content(on).element_end();
        if (on) SetStyle(flag.bit, true);
    }
    serializer.element_name("Color", 0);
    XML::SerializeXML(serializer, fColor).element_end();
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
