#pragma once
// Base of the data and string parameter types: identity mapping and no text form.

#include "sonvar/core/ParameterType.h"

namespace Sonvar {

/** Every text request answers false and leaves its output untouched. */
class ParameterTypeNoText : public ParameterType {
    BRIMVALE_CLASS(ParameterTypeNoText, ParameterType)
public:
    using ParameterType::ParameterType;

    bool fromString(const char16_t*, double&) const override { return false; }
    bool toString(double, char16_t*, int32_t) const override { return false; }
    bool fromExactString(const char16_t*, double&) const override { return false; }
    bool toExactString(double, char16_t*, int32_t) const override { return false; }
};

} // namespace Sonvar
