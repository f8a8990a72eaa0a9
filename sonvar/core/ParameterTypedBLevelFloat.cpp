/*
 * Converts between normalised positions and dB levels on a curve that joins at 0 dB in the middle,
 * and shows the minimum as minus infinity. It needs min below 0 and max above 0.
 */
#include "sonvar/core/ParameterTypedBLevelFloat.h"

#include <cmath>

#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

namespace {
constexpr double kLevelSilentBelow = 1.0 / 32.0;
constexpr double kLevelLn2 = 0.6931471805599453;
} // namespace

ParameterTypedBLevelFloat::ParameterTypedBLevelFloat(std::u16string unit, std::u16string format, int32_t precision,
                                                     double min, double max)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, kLevelStep) {}

double ParameterTypedBLevelFloat::toPlain(double normalized) const {
    if (normalized >= 0.5) return (normalized - 0.5) * 2 * max();
    if (normalized < kLevelSilentBelow) return min();
    // With min -100, position 0.25 gives 25 * (-2 + 1) = -25 dB; at 1/32 the bracket is -4 and the
    // result meets min.
    return -0.25 * min() * (std::log(normalized) / kLevelLn2 + 1);
}

double ParameterTypedBLevelFloat::toNormalized(double plain) const {
    return dBLevelNormalized(plain, min(), max());
}

bool ParameterTypedBLevelFloat::toString(double normalized, char16_t* buffer, int32_t length) const {
    // Tests the plain level, so every position below 1/32 shows minus infinity, not just 0.
    if (toPlain(normalized) > min()) return writeBaseText(normalized, buffer, length);
    return ParameterTypeText::copyToBuffer(ParameterTypeText::kMinusInfinity, buffer, length);
}

bool ParameterTypedBLevelFloat::fromString(const char16_t* text, double& normalized) const {
    return ParameterTypeFloat::fromString(text, normalized) || ParameterTypeText::readMinusInfinity(text, normalized);
}

double dBLevelNormalized(double value, double min, double max) {
    const double level = value < min ? min : (value > max ? max : value);
    // The minimum goes to 0, not to the 1/32 where the curve would end.
    if (level <= min) return 0;
    if (level >= 0) return 0.5 * level / max + 0.5;
    return std::pow(2.0, -(4 * level / min + 1));
}

} // namespace Sonvar
