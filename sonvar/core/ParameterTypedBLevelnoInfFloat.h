#pragma once
// A two-segment dB level that shows its minimum as a number.

#include "sonvar/core/ParameterTypedBLevelFloat.h"

namespace Sonvar {

class ParameterTypedBLevelnoInfFloat final : public ParameterTypedBLevelFloat {
    BRIMVALE_CLASS(ParameterTypedBLevelnoInfFloat, ParameterTypedBLevelFloat)
public:
    using ParameterTypedBLevelFloat::ParameterTypedBLevelFloat;

    /** Always the format. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override {
        return writeBaseText(normalized, buffer, length);
    }
    ParameterType* clone() const override { return new ParameterTypedBLevelnoInfFloat(*this); }
};

} // namespace Sonvar
