#pragma once
// A gain-reduction meter: it rests at full gain (its maximum) and holds the lowest value.
#include "quarvilib/params/ZCParamExtensionMeter.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionAttenuationMeter : public ZCParamExtensionMeter {
public:
    explicit ZCParamExtensionAttenuationMeter(ZTResContainerType*& container = sNoContainer);

    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionAttenuationMeter>(*this);
    }
    bool IsLegalValue(double x) const override { return IsWithinWidenedRange(x); }

protected:
    double Extreme(double kept, double value) const override { return value < kept ? value : kept; }
    bool StampsPeakTime() const override { return false; }
    /** A rising display follows the release coefficient, a falling one the attack coefficient. */
    void GUICoefficients(double& rise, double& fall) const override;
};

} // namespace qrQuarviV12_6_0_140
