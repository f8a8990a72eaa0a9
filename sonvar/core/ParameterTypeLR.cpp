/*
 * Shows a balance as a side letter, "x" and an amount that is mirrored within its half of the
 * range. Reading undoes the same mirroring, so the two methods must change together.
 */
#include "sonvar/core/ParameterTypeLR.h"

#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeLR::ParameterTypeLR(std::u16string labels, std::u16string unit, std::u16string format, int32_t precision,
                                 double min, double max, float step)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, step), labels_(std::move(labels)) {
    // Pads or cuts to three characters so that indexes 0 to 2 exist.
    labels_.resize(3, u' ');
}

bool ParameterTypeLR::toString(double normalized, char16_t* buffer, int32_t length) const {
    if (normalized == 0.5) return ParameterTypeText::copyToBuffer(std::u16string(1, labels_[1]), buffer, length);
    const bool right = toPlain(normalized) >= 0;
    // Mirrors the position inside its own half: on a linear -100..100 range, 0.6 is read at 0.9
    // and shows 80, and 0.4 is read at 0.1, giving -80.
    std::u16string amount = baseText(toPlain(right ? 1.5 - normalized : 0.5 - normalized));
    std::u16string text = std::u16string(1, labels_[right ? 2 : 0]) + u"x" + amount;
    // The letter already tells the side, so the minus goes.
    if (!right) std::erase(text, u'-');
    return ParameterTypeText::copyToBuffer(text, buffer, length);
}

bool ParameterTypeLR::fromString(const char16_t* text, double& normalized) const {
    std::u16string upper = ParameterTypeText::upperAfterSpaces(text);
    if (ParameterTypeText::readLabel(upper, labels_, normalized)) return true;
    // Has to be noted before the X is erased below.
    const bool crossed = upper.find(u'X') != std::u16string::npos;
    for (char16_t& c : upper) {
        if (c == labels_[0]) c = u'-';
    }
    std::erase(upper, u'X');
    std::erase(upper, u'x');
    double plain = 0;
    if (!Brimvale::parseDouble16(upper.c_str(), plain, 0, true)) return true;
    normalized = toNormalized(plain);
    // Undoes the mirroring: -80 normalizes to 0.1, which becomes 0.4.
    if (crossed) normalized = (normalized > 0.5 ? 1.5 : 0.5) - normalized;
    return true;
}

} // namespace Sonvar
