#include "sonvar/core/ParameterType.h"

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
    char16_t exact[64];
    Brimvale::printDouble16(exact, toPlain(normalized));
    ParameterTypeText::copyToBuffer(exact, buffer, length);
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
