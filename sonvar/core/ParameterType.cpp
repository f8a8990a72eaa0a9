#include "sonvar/core/ParameterType.h"

#include <charconv>
#include <cmath>

#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

ParameterType::ParameterType(std::u16string unit, std::u16string format, int32_t stepCount)
    : unit_(std::move(unit)), format_(std::move(format)), stepCount_(stepCount) {}

bool ParameterType::fromString(const char16_t* text, double& normalized) const {
    double plain = 0;
    if (!Brimvale::parseDouble16(text, plain, 0, true)) return false;
    normalized = toNormalized(plain);
    return true;
}

bool ParameterType::toString(double normalized, char16_t* buffer, int32_t length) const {
    return writeBaseText(normalized, buffer, length);
}

bool ParameterType::fromExactString(const char16_t* text, double& normalized) const {
    return fromString(text, normalized);
}

bool ParameterType::toExactString(double normalized, char16_t* buffer, int32_t length) const {
    if (stepCount_ >= 1) return toString(normalized, buffer, length);
    const double plain = toPlain(normalized);
    char16_t exact[64];
    if (!std::isfinite(plain)) {
        Brimvale::printDouble16(exact, plain);
        ParameterTypeText::copyToBuffer(exact, buffer, length);
        return true;
    }
    // The text printf writes for "%.20g", formatted directly.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, plain, std::chars_format::general, 20);
    const size_t size = size_t(written.ptr - digits);
    for (size_t i = 0; i < size; ++i)
        exact[i] = char16_t(digits[i]);
    ParameterTypeText::copyToBuffer(std::u16string_view(exact, size), buffer, length);
    return true;
}

Brimvale::Binding::Value* ParameterType::createValue() {
    return new ParameterValue<Brimvale::Binding::Value>(this);
}

std::u16string ParameterType::baseText(double plain) const {
    return ParameterTypeText::formatNumber(format_, plain);
}

bool ParameterType::writeBaseText(double normalized, char16_t* buffer, int32_t length) const {
    return ParameterTypeText::copyToBuffer(baseText(toPlain(normalized)), buffer, length);
}

} // namespace Sonvar
