#pragma once
// A fraction as a Binding value, such as a time signature.

#include "brimvale/base/Binding/Value.h"

namespace Brimvale::Binding {

/** Normalised as CmRational's are. Its integer view packs the numerator into the high 16 bits and
    the denominator into the low 16 bits, both ways masked with 0xFFFF; a negative denominator
    cannot be packed and is refused. */
class RationalValue : public Value {
    BRIMVALE_BINDING_CLASS(RationalValue, Value)
public:
    /** 1/1, option word 0, style 2. */
    RationalValue();
    RationalValue(const RationalValue&) = default;
    CmObject* clone() const override { return new RationalValue(*this); }

    void setNumerator(int32_t numerator) { setRational(numerator, denominator_); }
    void setDenominator(int32_t denominator) { setRational(numerator_, denominator); }
    int32_t getNumerator() const { return numerator_; }
    int32_t getDenominator() const { return denominator_; }
    /** Normalised; sends a value change when the pair changed. A negative denominator is refused. */
    virtual void setRational(int32_t numerator, int32_t denominator);
    void getRational(int32_t* numerator, int32_t* denominator) const;
    void setRationalAndNotify(int32_t numerator, int32_t denominator);
    /** The normalisation of CmRational; bit 0 of the option word asks for positive numbers only. */
    void normalizeRational(int32_t* numerator, int32_t* denominator) const;
    void setOptions(uint16_t options) { options_ = options; }

    /** (numerator << 16) | (denominator & 0xFFFF). */
    int32_t getIntValue() override;
    /** setRational (value >> 16, value & 0xFFFF). */
    void setIntValue(int32_t value) override;
    int32_t getIntMin() override { return 0; }
    int32_t getIntMax() override { return 100; }
    void decrement() override { setRationalAndNotify(numerator_ - 1, denominator_); }
    void increment() override { setRationalAndNotify(numerator_ + 1, denominator_); }
    void copyValueFrom(Value* other) override;
    /** The representation first, else CmRational's text form. */
    void toString(String& out) override;
    /** The representation first, else CmRational's parser ("C" is 4/4). */
    void fromString(const char16_t* text) override;

private:
    static constexpr uint32_t kPackMask = 0xFFFF;

    int32_t numerator_ = 1;
    int32_t denominator_ = 1;
    uint16_t options_ = 0;
};

} // namespace Brimvale::Binding
