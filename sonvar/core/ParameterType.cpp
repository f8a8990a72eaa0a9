#include "sonvar/core/ParameterType.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

namespace {

constexpr int kWidenings = 64;
constexpr int kHalvings = 256;

/** A plain value that toNormalized maps onto `normalized` bit for bit: toPlain's, or one found
    beside it by widening steps and bisection (the conversions are not each other's inverse to the
    last bit, some compute in single precision; each rises or falls steadily). None when the
    mapping skips `normalized`. */
std::optional<double> plainReadBackAs(const ParameterType& type, double normalized) {
    const double plain = type.toPlain(normalized);
    // -1, 0 or 1: what `p` reads back as against `normalized`.
    const auto side = [&](double p) {
        const double read = type.toNormalized(p);
        return read < normalized ? -1 : (read > normalized ? 1 : 0);
    };
    const int start = side(plain);
    if (start == 0) return plain;
    const double scale = std::max({std::abs(plain), std::abs(type.toPlain(0)), std::abs(type.toPlain(1)),
                                   std::numeric_limits<double>::min()});
    double step = scale * std::numeric_limits<double>::epsilon();
    for (int widening = 0; widening < kWidenings && std::isfinite(step); ++widening, step *= 2) {
        for (const double beside : {plain + step, plain - step}) {
            const int at = side(beside);
            if (at == 0) return beside;
            if (at == start) continue;
            double near = plain, far = beside;
            for (int halving = 0; halving < kHalvings; ++halving) {
                const double middle = near + (far - near) / 2;
                if (middle == near || middle == far) return std::nullopt;
                const int there = side(middle);
                if (there == 0) return middle;
                (there == start ? near : far) = middle;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

/** The plain value a document stores for `normalized`, so that a load gives the value back and a
    save after the load writes the same text. A value no plain value reads back as is stored as
    the value its read gives, which then reads back as itself. */
double storedPlain(const ParameterType& type, double normalized) {
    if (const auto exact = plainReadBackAs(type, normalized)) return *exact;
    const double plain = type.toPlain(normalized);
    return plainReadBackAs(type, type.toNormalized(plain)).value_or(plain);
}

/** A text that is one finite number and nothing else, read to the nearest double. */
std::optional<double> wholeNumber(const char16_t* text) {
    char digits[64];
    size_t size = 0;
    for (; text[size] != 0; ++size) {
        if (size == sizeof digits || text[size] >= 0x80) return std::nullopt;
        digits[size] = char(text[size]);
    }
    double value = 0;
    const auto read = std::from_chars(digits, digits + size, value);
    if (read.ec != std::errc() || read.ptr != digits + size || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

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
    // The digits a continuous type stores are read exactly; any other text as the user's.
    if (stepCount_ == 0 && text != nullptr) {
        if (const auto plain = wholeNumber(text)) {
            normalized = toNormalized(*plain);
            return true;
        }
    }
    return fromString(text, normalized);
}

bool ParameterType::toExactString(double normalized, char16_t* buffer, int32_t length) const {
    if (stepCount_ >= 1) return toString(normalized, buffer, length);
    const double plain = storedPlain(*this, normalized);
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
