#pragma once
// The look of a native popup menu and the options a menu is created with.
#include <array>
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

/** Fields with their set-mask bit; a field whose bit is clear keeps its default. */
struct ZCMenuUICustomization {
    static constexpr uint32_t kFontNameSet = 0x1;
    static constexpr uint32_t kFontSizeSet = 0x2;
    static constexpr uint32_t kFirstColorSet = 0x4;
    static constexpr uint32_t kSecondColorSet = 0x8;
    static constexpr uint32_t kColorsSet = 0x10;
    static constexpr uint32_t kValueSet = 0x20;
    /** The set-mask bits of option bits 0x1, 0x2 and 0x4. */
    static constexpr uint32_t kOption1Set = 0x40;
    static constexpr uint32_t kOption2Set = 0x80;
    static constexpr uint32_t kOption4Set = 0x100;

    ZCFixedString<63> fontName{"Geneva"};
    int16_t fontSize = 14;
    ZCRGBAColor firstColor{0, 0, 0, 255};
    ZCRGBAColor secondColor{0, 0, 0, 255};
    std::array<ZCRGBAColor, 3> colors{ZCRGBAColor{0, 0, 0, 255}, ZCRGBAColor{0, 0, 0, 255}, ZCRGBAColor{0, 0, 0, 255}};
    int32_t value = 1;
    uint32_t optionBits = 0;
    uint32_t setMask = 0;

    /** Per set-mask bit the other's field when it has it, else this one's; the mask of both. */
    ZCMenuUICustomization MergeWith(const ZCMenuUICustomization& other) const;
    /** out := a merged with b, or a copy of the one given; 1, or 0 when neither is given. */
    static int MergeWith(ZCMenuUICustomization& out, const ZCMenuUICustomization* a, const ZCMenuUICustomization* b);
    bool IsEqual(const ZCMenuUICustomization& other) const;
};

/** A customization of that font size whose option bit 0x1 is explicitly off. */
struct ZCMenuCreationOptions : ZCMenuUICustomization {
    explicit ZCMenuCreationOptions(int16_t size = 14) {
        fontSize = size;
        setMask = kOption1Set;
    }
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
