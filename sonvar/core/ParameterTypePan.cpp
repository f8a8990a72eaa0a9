/*
 * Shows a pan position as a side letter and an unsigned amount, and reads it back by turning the
 * left letter into a minus.
 */
#include "sonvar/core/ParameterTypePan.h"

#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypePan::ParameterTypePan(std::u16string labels)
    : ParameterTypeFloat(u"", u"%.0f", 0, -100, 100, 0), labels_(std::move(labels)) {
    // Guarantees three characters, as the other methods index them unchecked.
    labels_.resize(3, u' ');
}

bool ParameterTypePan::toString(double normalized, char16_t* buffer, int32_t length) const {
    if (normalized == 0.5) return ParameterTypeText::copyToBuffer(std::u16string(1, labels_[1]), buffer, length);
    const double plain = toPlain(normalized);
    const bool right = plain > 0;
    // Rounds the size, not the signed value: -49.6 gives int(0.5 + 49.6) = 50.
    const int32_t amount = right ? int32_t(plain + 0.5) : int32_t(0.5 - plain);
    const std::u16string text =
        std::u16string(1, labels_[right ? 2 : 0]) + ParameterTypeText::formatNumber(u"%2.0f", amount);
    return ParameterTypeText::copyToBuffer(text, buffer, length);
}

bool ParameterTypePan::fromString(const char16_t* text, double& normalized) const {
    std::u16string upper = ParameterTypeText::upperAfterSpaces(text);
    // Comes before the replacement below, which would destroy a lone left letter.
    if (ParameterTypeText::readLabel(upper, labels_, normalized)) return true;
    for (char16_t& c : upper) {
        // The text is in capitals by now, so the left label must be a capital to match.
        if (c == labels_[0]) c = u'-';
    }
    double plain = 0;
    if (!Brimvale::parseDouble16(upper.c_str(), plain, 0, true)) return false;
    normalized = toNormalized(plain);
    return true;
}

} // namespace Sonvar
