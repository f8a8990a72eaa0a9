/*
 * Keeps an integer inside a range and converts it from positions and to and from text. New values
 * pass through setIntValue, which compares after constraining, so a request that ends at the
 * stored value sends no change.
 */
#include "brimvale/base/Binding/IntValue.h"

#include <algorithm>
#include <cmath>

#include "brimvale/base/Binding/TextInput.h"
#include "brimvale/base/String.h"

namespace Brimvale::Binding {

constinit MetaClass IntValue::classRecord{MetaClass::Listed{}, "UIntValue", &createObject<IntValue>,
                                          &Value::classRecord};

IntValue::IntValue(int32_t start, int32_t max) : value_(start), min_(start), max_(max) {
    setStyle(2);
}

void IntValue::setIntValue(int32_t value) {
    const int32_t constrained = constrainInt(value);
    if (constrained == value_) return;
    value_ = constrained;
    changed(kValueChanged);
}

void IntValue::setIntMin(int32_t value) {
    if (value == min_) return;
    min_ = value;
    if (max_ < value) max_ = value;
    // A changed limit is announced even when the value still fits. Otherwise setIntValue moves the
    // value and sends the change itself, so it is not sent twice: with value 3, a new minimum of 5
    // calls setIntValue(5).
    if (value_ >= value) {
        changed(kValueChanged);
    } else {
        setIntValue(value);
    }
}

void IntValue::setIntMax(int32_t value) {
    if (value == max_) return;
    max_ = value;
    if (value >= value_) {
        changed(kValueChanged);
    } else {
        setIntValue(value);
    }
}

void IntValue::setNormalized(float value) {
    // The width is computed as a double because max minus min can exceed 32 bits. Halves round
    // away from zero: in the range -5 to 5, 0.25 gives 2.5, rounded to 3, so the value is -2.
    setIntValue(int32_t(min_ + std::lround((double(max_) - min_) * value)));
}

void IntValue::toString(String& out) {
    if (representationText(out)) return;
    out.printf("%d", value_);
}

void IntValue::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text)) return;
    // Clamped while still a double: a product or quotient may lie far beyond 32 bits.
    const double entered = applyTextInput(text, value_, true);
    // Clamping does not remove NaN, and converting it to an integer is undefined, so the current
    // value is kept. Infinities pass this test and are clamped to a limit.
    if (std::isnan(entered)) return;
    setIntValueAndNotify(int32_t(std::clamp(entered, double(getIntMin()), double(getIntMax()))));
}

} // namespace Brimvale::Binding
