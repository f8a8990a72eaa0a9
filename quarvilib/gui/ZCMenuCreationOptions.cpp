/*
 * Merges two menu looks field by field and compares them. The set mask decides which side supplies
 * a field, with the second look taking precedence over the first. A field that neither side has
 * set keeps the default of a freshly built result, and its mask bit stays clear.
 */
#include "quarvilib/gui/ZCMenuCreationOptions.h"

#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

/** The field of the one that has its bit: `other` first. */
template <typename Field>
void take(uint32_t bit, const ZCMenuUICustomization& self, const ZCMenuUICustomization& other, Field ZCMenuUICustomization::*field,
          ZCMenuUICustomization& out) {
    // The value under a clear bit is not looked at: a font size of 20 without kFontSizeSet loses
    // to the other side's set size.
    const ZCMenuUICustomization* source = (other.setMask & bit) ? &other : (self.setMask & bit) ? &self : nullptr;
    if (source == nullptr) return;
    out.*field = source->*field;
    out.setMask |= bit;
}

void takeOption(uint32_t bit, uint32_t option, const ZCMenuUICustomization& self, const ZCMenuUICustomization& other,
                ZCMenuUICustomization& out) {
    const ZCMenuUICustomization* source = (other.setMask & bit) ? &other : (self.setMask & bit) ? &self : nullptr;
    if (source == nullptr) return;
    // Only the one option bit is replaced. With 0x1 already in the result, option 0x2 and a source
    // of 0x2, the result is 0x3; a source of 0 clears the bit, so an explicit "off" also
    // overrides.
    out.optionBits = (out.optionBits & ~option) | (source->optionBits & option);
    out.setMask |= bit;
}

} // namespace

ZCMenuUICustomization ZCMenuUICustomization::MergeWith(const ZCMenuUICustomization& other) const {
    ZCMenuUICustomization out;
    take(kFontNameSet, *this, other, &ZCMenuUICustomization::fontName, out);
    take(kFontSizeSet, *this, other, &ZCMenuUICustomization::fontSize, out);
    take(kFirstColorSet, *this, other, &ZCMenuUICustomization::firstColor, out);
    take(kSecondColorSet, *this, other, &ZCMenuUICustomization::secondColor, out);
    take(kColorsSet, *this, other, &ZCMenuUICustomization::colors, out);
    take(kValueSet, *this, other, &ZCMenuUICustomization::value, out);
    takeOption(kOption1Set, 0x1, *this, other, out);
    takeOption(kOption2Set, 0x2, *this, other, out);
    takeOption(kOption4Set, 0x4, *this, other, out);
    return out;
}

int ZCMenuUICustomization::MergeWith(ZCMenuUICustomization& out, const ZCMenuUICustomization* a, const ZCMenuUICustomization* b) {
    // The merge builds a separate object before assigning, so out may be the same object as a or
    // b.
    if (a != nullptr && b != nullptr)
        out = a->MergeWith(*b);
    else if (a != nullptr || b != nullptr)
        out = a != nullptr ? *a : *b;
    else
        return 0;
    return 1;
}

bool ZCMenuUICustomization::IsEqual(const ZCMenuUICustomization& other) const {
    // The mask counts too: a default value and the same value explicitly set are not equal.
    return fontName == other.fontName && fontSize == other.fontSize && firstColor == other.firstColor &&
           secondColor == other.secondColor && colors == other.colors && value == other.value &&
           optionBits == other.optionBits && setMask == other.setMask;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
