#pragma once
// A meter that swings both ways around its origin (boost above, attenuation below) and holds
// the value farthest out on the side it is on.
#include "quarvilib/params/ZCParamExtensionMeter.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionBoostAttenMeter : public ZCParamExtensionMeter {
public:
    explicit ZCParamExtensionBoostAttenMeter(ZTResContainerType*& container = sNoContainer);

    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionBoostAttenMeter>(*this);
    }
    bool IsLegalValue(double x) const override { return IsWithinWidenedRange(x); }

protected:
    /** A value across the origin from the kept one replaces it; on one side the farther wins. */
    double Extreme(double kept, double value) const override;
    bool StampsPeakTime() const override { return false; }
};

} // namespace qrQuarviV12_6_0_140
