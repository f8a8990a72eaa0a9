#pragma once
// A level in dB on two segments: logarithmic from min up to 0 dB at the middle, linear above.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** x >= 0.5: y = (x - 0.5) 2 max; x < 1/32: min; else y = -min (log2 x + 1) / 4. Shows "-∞" at
    min; values step by 0.22 dB. */
class ParameterTypedBLevelFloat : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypedBLevelFloat, ParameterTypeFloat)
public:
    static constexpr float kLevelStep = 0.22f;

    ParameterTypedBLevelFloat(std::u16string unit, std::u16string format, int32_t precision, double min, double max);

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    /** "-∞" at or below min. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A number, or "-oo" / "∞" for the minimum. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypedBLevelFloat(*this); }
};

/** The normalised position of a level on the two-segment curve of min..max. */
double dBLevelNormalized(double value, double min, double max);

} // namespace Sonvar
