#pragma once
// A memory size in bytes, shown as "Bytes", "KB", "MB" or "GB".

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

class ParameterTypeBytes final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeBytes, ParameterTypeInt)
public:
    ParameterTypeBytes();

    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** An integer with an optional unit letter k, m or g (any case): "2 k" is 2048; clamped. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeBytes(*this); }
};

} // namespace Sonvar
