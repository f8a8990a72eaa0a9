#pragma once
// A level in dB on an exponential curve, "-∞" at its minimum.

#include "sonvar/core/ParameterTypeFloatExp.h"

namespace Sonvar {

class ParameterTypeExpDbLevel final : public ParameterTypeFloatExp {
    BRIMVALE_CLASS(ParameterTypeExpDbLevel, ParameterTypeFloatExp)
public:
    using ParameterTypeFloatExp::ParameterTypeFloatExp;

    /** "-∞" at or below min. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A number, or "-oo" / "∞" for the minimum. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeExpDbLevel(*this); }
};

} // namespace Sonvar
