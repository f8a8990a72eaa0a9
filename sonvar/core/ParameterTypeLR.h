#pragma once
// A balance between two sides shown as "LxN" / "RxN" with a centre label.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** `labels`: left, centre, right. Builds no module table; kept for the family and for clones. */
class ParameterTypeLR final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeLR, ParameterTypeFloat)
public:
    ParameterTypeLR(std::u16string labels, std::u16string unit, std::u16string format, int32_t precision, double min,
                    double max, float step);

    const std::u16string& labels() const { return labels_; }

    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** Always true; a text without a number leaves `normalized` as it was. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeLR(*this); }

private:
    std::u16string labels_;
};

} // namespace Sonvar
