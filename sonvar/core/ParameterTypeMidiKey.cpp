/*
 * Shows a key as a note name and reads it back, with -1 reserved for "Off". Both directions handle
 * that entry before calling the note helpers.
 */
#include "sonvar/core/ParameterTypeMidiKey.h"

#include "brimvale/base/ConstString.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeMidiKey::ParameterTypeMidiKey() : ParameterTypeInt(-1, 127, u"", u"%.0f", 1) {}

bool ParameterTypeMidiKey::toString(double normalized, char16_t* buffer, int32_t length) const {
    const int32_t key = int32_t(plainInteger(normalized));
    if (key < 0) return ParameterTypeText::copyToBuffer(u"Off", buffer, length);
    // The name and the octave are each padded to two places, so "C " and " 3" join to "C  3".
    const std::u16string text =
        ParameterTypeText::noteName(key) + ParameterTypeText::formatNumber(u"%2.0f", ParameterTypeText::noteOctave(key));
    return ParameterTypeText::copyToBuffer(text, buffer, length);
}

bool ParameterTypeMidiKey::fromString(const char16_t* text, double& normalized) const {
    const char16_t* start = ParameterTypeText::skipSpaces(text);
    const Brimvale::ConstString entered(start);
    int32_t key = 0;
    if (entered.compare(Brimvale::ConstString(u"Off"), 1) == 0 || entered.compare(Brimvale::ConstString(u"-1")) == 0) {
        key = -1;
    } else {
        key = ParameterTypeText::parseNote(start);
    }
    // Checked before normalizing, which would clamp: 130 would turn into 127 instead of being
    // refused.
    if (key < min() || key > max()) return false;
    normalized = toNormalized(key);
    return true;
}

} // namespace Sonvar
