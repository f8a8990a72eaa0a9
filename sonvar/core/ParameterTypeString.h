#pragma once
// A text parameter: its value is a string data value.

#include "sonvar/core/ParameterTypeNoText.h"

namespace Sonvar {

class ParameterTypeString final : public ParameterTypeNoText {
    BRIMVALE_CLASS(ParameterTypeString, ParameterTypeNoText)
public:
    explicit ParameterTypeString(std::u16string defaultText);

    const std::u16string& defaultText() const { return defaultText_; }

    /** A UStringDataValue holding the default text. */
    Brimvale::Binding::Value* createValue() override;
    int32_t getValueKind() const override { return kKindString; }
    ParameterType* clone() const override { return new ParameterTypeString(*this); }

private:
    std::u16string defaultText_;
};

} // namespace Sonvar
