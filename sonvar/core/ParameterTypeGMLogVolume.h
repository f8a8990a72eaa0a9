#pragma once
// The General MIDI volume curve in dB: 40 log10(x), -120 dB at the bottom.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

class ParameterTypeGMLogVolume final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeGMLogVolume, ParameterTypeFloat)
public:
    /** "dB", "%0.1f", 1 decimal, -120..0, step 1. */
    ParameterTypeGMLogVolume();

    /** In single precision. */
    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    ParameterType* clone() const override { return new ParameterTypeGMLogVolume(*this); }
};

} // namespace Sonvar
