#pragma once
// An integer parameter whose lowest value shows a word ("Default", "-", "∞").

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

class ParameterTypeIntWithMinText final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeIntWithMinText, ParameterTypeInt)
public:
    /** A null `minText` shows "∞". */
    ParameterTypeIntWithMinText(int32_t min, int32_t max, std::u16string unit, std::u16string format,
                                const char16_t* minText, int32_t increment);

    const std::u16string& minText() const { return minText_; }

    /** The min text at or below min, else the format. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** The min text itself (exact, case-sensitive) reads as min. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeIntWithMinText(*this); }

private:
    std::u16string minText_;
};

} // namespace Sonvar
