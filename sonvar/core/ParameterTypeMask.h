#pragma once
// A bit mask or other large integer, 0..2147483647, shown in decimal.

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

class ParameterTypeMask final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeMask, ParameterTypeInt)
public:
    ParameterTypeMask();

    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A decimal integer, clamped to the range. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeMask(*this); }
};

} // namespace Sonvar
