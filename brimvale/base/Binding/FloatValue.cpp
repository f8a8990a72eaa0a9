/*
 * Keeps a float inside a range and converts it to and from positions, text, archives and
 * attributes. Whichever way a new value arrives, it ends in setValue, which constrains it,
 * compares the result with the stored value and sends a change only when they differ.
 * setValueAndNotify adds notifyChanged after that, even when the value stayed the same. Subclasses
 * hook in through constrainFloat, setValue and the getDefault and setDefault pair.
 */
#include "brimvale/base/Binding/FloatValue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "brimvale/base/Binding/RationalValue.h"
#include "brimvale/base/Binding/TextInput.h"
#include "brimvale/base/CmArchive.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/String.h"

namespace Brimvale::Binding {

namespace {

// Both storeAttributes and restoreAttributes use this key, so changing it makes values stored
// under the old one unreadable.
constexpr const char* kValueAttribute = "Value";
constexpr int32_t kAutomaticDecimals = 2;

} // namespace

constinit MetaClass FloatValue::classRecord{MetaClass::Listed{}, "UFloatValue", &createObject<FloatValue>,
                                            &Value::classRecord};

FloatValue::FloatValue(float min, float max) : value_(min), min_(min), max_(max) {
    setStyle(2);
}

// The fields are copied by hand, so a new field must be added here too, or clone() silently gives
// it its initial value.
FloatValue::FloatValue(const FloatValue& other)
    : Value(other), IFloatValue(), value_(other.value_), min_(other.min_), max_(other.max_), step_(other.step_),
      precision_(other.precision_) {}

tresult FloatValue::findInterface(const FUID& iid, void** obj) {
    if (iid == IFloatValue::iid) return answerInterface(static_cast<IFloatValue*>(this), obj);
    return Value::findInterface(iid, obj);
}

float FloatValue::constrainFloat(float value) {
    if (!std::isfinite(value)) return value_; // refused: a stored value is always a number
    // An empty range must not get here, because fmod by zero gives NaN. The remainder keeps the
    // sign of its first operand, hence the two cases: in the range 2 to 10, 11 gives remainder 1
    // and becomes 3, while 1 gives -1 and becomes 9. A value equal to max stays max and does not
    // wrap to min.
    if (isWrapping() && min_ < max_ && (value < min_ || value > max_)) {
        const float remainder = std::fmod(value - min_, max_ - min_);
        return remainder < 0 ? remainder + max_ : remainder + min_;
    }
    return value < min_ ? min_ : (value > max_ ? max_ : value);
}

void FloatValue::setValue(float value) {
    const float constrained = constrainFloat(value);
    if (constrained == value_) return;
    value_ = constrained;
    changed(kValueChanged);
}

void FloatValue::setValueAndNotify(float value) {
    setValue(value);
    notifyChanged();
}

void FloatValue::setFloatValue(float value, bool notify) {
    setValue(value);
    if (notify) notifyChanged();
}

float FloatValue::getStepSize() const {
    if (step_ > 0) return step_;
    if (precision_ <= 0) return 1;
    float step = 1;
    for (int32_t i = 0; i < precision_; ++i)
        step /= 10;
    return step;
}

bool FloatValue::write(CmArchive& archive) {
    archive.streamer().writeFloat(value_);
    return true;
}

// The archive holds only the value, so set the range before reading: without wrapping, 7 read into
// the range 0 to 1 becomes 1.
bool FloatValue::read(CmArchive& archive) {
    float value = 0;
    archive.streamer().readFloat(value);
    setValueAndNotify(value);
    return true;
}

bool FloatValue::storeAttributes(FAttributes* attributes) {
    return attributes != nullptr && attributes->setFloat(kValueAttribute, value_);
}

bool FloatValue::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    double value = 0;
    // A missing attribute leaves the value as it is and still answers true; only null attributes
    // answer false.
    if (attributes->getFloat(kValueAttribute, value)) setValueAndNotify(float(value));
    return true;
}

float FloatValue::getNormalized() {
    // An empty range has no positions, and dividing by its width would give NaN or infinity.
    if (max_ == min_) return 0;
    return (value_ - min_) / (max_ - min_);
}

void FloatValue::setNormalized(float value) {
    // The position itself is not checked; setValue constrains the result. In the range 0 to 10,
    // 0.25 gives 2.5, and 1.5 gives 15, which is clamped to 10 or wrapped to 5.
    setValue(min_ + (max_ - min_) * value);
}

void FloatValue::copyValueFrom(Value* other) {
    if (other == nullptr) return;
    if (other->isTypeOf("Binding::FloatValue", true)) {
        setValueAndNotify(static_cast<FloatValue*>(other)->getValue());
    } else if (other->isTypeOf("Binding::RationalValue", true)) {
        // Numerator over denominator in integers: a zero denominator gives 0.
        auto* rational = static_cast<RationalValue*>(other);
        const int32_t denominator = rational->getDenominator();
        setValueAndNotify(denominator == 0 ? 0.0f : float(rational->getNumerator() / denominator));
    } else {
        Value::copyValueFrom(other);
    }
}

bool FloatValue::getIntDefault(int32_t* out) {
    float value = 0;
    if (!getDefault(&value)) return false;
    // The fraction is cut off toward zero, so a default of 0.75 is answered as 0.
    if (out != nullptr) *out = int32_t(value);
    return true;
}

void FloatValue::toString(String& out) {
    if (representationText(out)) return;
    if (precision_ < 0) {
        out.printf("%.*lf", kAutomaticDecimals, double(value_));
        const int length = out.length();
        if (length >= 2 && out.getChar8(length - 1) == '0' && out.getChar8(length - 2) == '0') {
            out.remove(length - 2);
        } else if (length >= 1 && out.getChar8(length - 1) == '0') {
            out.remove(length - 1);
        }
        return;
    }
    double shown = value_;
    // Avoids a minus sign before a text of zeros: with precision 2, -0.003 scales to 0.3 and shows
    // as 0.00, while -0.006 scales to 0.6 and keeps its sign as -0.01.
    if (shown < 0 && std::fabs(shown) * std::pow(10.0, precision_) < 0.5) shown = 0;
    // Sixteen bytes hold even the longest precision: ten digits, four other characters and the
    // terminator make fifteen.
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dlf", int(precision_));
    out.printf(format, shown);
}

void FloatValue::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text)) return;
    setValueAndNotify(float(applyTextInput(text, value_, false)));
}

void FloatValue::setFloatMin(float value) {
    if (value == min_) return;
    min_ = value;
    if (value > max_) max_ = value;
    changed(kValueChanged);
}

void FloatValue::setFloatMax(float value) {
    if (value == max_) return;
    max_ = value;
    changed(kValueChanged);
}

bool FloatValue::resetToDefault() {
    float value = 0;
    if (!getDefault(&value)) return false;
    if (value != value_) bracketed([this, value] { setValueAndNotify(value); });
    return true;
}

} // namespace Brimvale::Binding
