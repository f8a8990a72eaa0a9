/*
 * Keeps a fraction as a value whose integer view is the two parts packed into 32 bits. The setters
 * of the pair all end in setRational, which refuses, normalises, compares and stores, and only
 * then tells dependents. The notifying form also tells the owner, whether or not the pair changed.
 */
#include "brimvale/base/Binding/RationalValue.h"

#include "brimvale/base/RationalText.h"
#include "brimvale/base/String.h"

namespace Brimvale::Binding {

constinit MetaClass RationalValue::classRecord{MetaClass::Listed{}, "URationalValue", &createObject<RationalValue>,
                                               &Value::classRecord};

RationalValue::RationalValue() {
    setStyle(2);
}

void RationalValue::normalizeRational(int32_t* numerator, int32_t* denominator) const {
    int64_t n = *numerator;
    int64_t d = *denominator;
    validateRational(&n, &d, (options_ & 1) != 0);
    *numerator = int32_t(n);
    *denominator = int32_t(d);
}

void RationalValue::setRational(int32_t numerator, int32_t denominator) {
    // Refused before normalising, so the stored pair stays as it was.
    if (denominator < 0) return;
    normalizeRational(&numerator, &denominator);
    // Compared after normalising, so a pair that normalises to the stored one sends no change.
    if (numerator == numerator_ && denominator == denominator_) return;
    numerator_ = numerator;
    denominator_ = denominator;
    changed(kValueChanged);
}

void RationalValue::getRational(int32_t* numerator, int32_t* denominator) const {
    if (numerator != nullptr) *numerator = numerator_;
    if (denominator != nullptr) *denominator = denominator_;
}

void RationalValue::setRationalAndNotify(int32_t numerator, int32_t denominator) {
    setRational(numerator, denominator);
    notifyChanged();
}

int32_t RationalValue::getIntValue() {
    // 3/4 gives 0x00030004, or 196612; a numerator beyond 16 bits loses its upper bits here.
    return int32_t((uint32_t(numerator_) << 16) | (uint32_t(denominator_) & kPackMask));
}

void RationalValue::setIntValue(int32_t value) {
    // The signed shift keeps a negative numerator: 0xFFFF0004 comes back as -1 over 4.
    setRational(value >> 16, int32_t(uint32_t(value) & kPackMask));
}

void RationalValue::copyValueFrom(Value* other) {
    auto* rational = dynamic_cast<RationalValue*>(other);
    if (rational != nullptr && other->isTypeOf("Binding::RationalValue", true)) {
        setRationalAndNotify(rational->numerator_, rational->denominator_);
    } else {
        // Another kind of value hands over its plain integer, which setIntValue then unpacks as a
        // packed pair.
        Value::copyValueFrom(other);
    }
}

void RationalValue::toString(String& out) {
    if (representationText(out)) return;
    formatRational(numerator_, denominator_, out);
}

void RationalValue::fromString(const char16_t* text) {
    if (text == nullptr || representationParsed(text)) return;
    int64_t numerator = 1;
    int64_t denominator = 1;
    parseRational(text, &numerator, &denominator);
    setRationalAndNotify(int32_t(numerator), int32_t(denominator));
}

} // namespace Brimvale::Binding
