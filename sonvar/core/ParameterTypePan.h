#pragma once
// A pan position -100..100 shown with letters: "L100", "C", "R 5".

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** `labels` holds three characters: left, centre, right ("LCR", "FCB"). */
class ParameterTypePan final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypePan, ParameterTypeFloat)
public:
    explicit ParameterTypePan(std::u16string labels);

    const std::u16string& labels() const { return labels_; }

    /** The centre letter at exactly 0.5; else the side letter and the amount in two places. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A single label letter, or a number where the left letter stands for a minus ("L50"). */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypePan(*this); }

private:
    std::u16string labels_;
};

} // namespace Sonvar
