#pragma once
// A switch parameter: "Off" and "On".

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

class ParameterTypeOffOn final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeOffOn, ParameterTypeInt)
public:
    ParameterTypeOffOn();

    /** "On" from 0.5 up, else "Off". */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** On when the character after the first non-space one is 'n' or 'N' ("On", " on"); anything
        else is Off. Always true. */
    bool fromString(const char16_t* text, double& normalized) const override;
    /** An integer value 0..1 without default. */
    Brimvale::Binding::Value* createValue() override;
    int32_t getValueKind() const override { return kKindOnOff; }
    ParameterType* clone() const override { return new ParameterTypeOffOn(*this); }
};

} // namespace Sonvar
