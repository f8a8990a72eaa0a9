#pragma once

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

/** A font: family name, point size, style flags and colour. */
class ZCFontDescription : public XML::ZCXMLable, public ZUValidatable {
public:
    static constexpr std::uint32_t kBold = 0x8;
    static constexpr std::uint32_t kItalic = 0x4;
    static constexpr std::uint32_t kUnderline = 0x2;
    static constexpr std::uint32_t kAntialias = 0x1;

    /** No style, opaque black. */
    ZCFontDescription(const char* name, std::uint16_t size) : fName(name), fSize(size) {}
    ZCFontDescription(const ZCFontDescription&) = default;
    ZCFontDescription& operator=(const ZCFontDescription&) = default;

    /** Names equal (an empty name never is), size, flags and every channel equal. */
    bool operator==(const ZCFontDescription& other) const;
    bool operator!=(const ZCFontDescription& other) const { return !(*this == other); }
    /** By name, size, flags, red, green, blue, alpha. */
    bool operator<(const ZCFontDescription& other) const;

    /** "Name", "Size", the flag elements "Bold", "Italic", "Underline", "Antialias" (written
        only when set; a present one sets its flag when read), then "Color". */
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;
    /** A name and a size above 4. */
    bool IsValidSelf() const override { return !fName.empty() && fSize > 4; }

    bool HasStyle(std::uint32_t flag) const { return (fStyle & flag) != 0; }
    void SetStyle(std::uint32_t flag, bool on) { fStyle = on ? (fStyle | flag) : (fStyle & ~flag); }

    ZCFixedString<31> fName;
    std::uint16_t fSize;
    std::uint32_t fStyle = 0;
    ZCRGBAColor fColor{0, 0, 0, 255};
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
