#include "quarvilib/params/meters/ZCParamExtensionBoostAttenMeter.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

ZCParamExtensionBoostAttenMeter::ZCParamExtensionBoostAttenMeter(ZTResContainerType*& container)
    : ZCParamExtensionMeter(container) {
    fReadResetNative = 0.0;
    fReadResetDSP = 1.0;
    fPeak = 1.0;
    fRangeMin = -1.0;
    fRangeMax = 1.0;
    fOrigin = 0.0;
    fAttackCoefficient = 0.0;
    fReleaseCoefficient = 0.0;
    fMeterType = 5;
    fOrientation = 2;
}

double ZCParamExtensionBoostAttenMeter::Extreme(double kept, double value) const {
    const bool crossed = (value > fOrigin && fOrigin > kept) || (value < fOrigin && fOrigin < kept);
    if (crossed) return value;
    return value > fOrigin ? std::max(kept, value) : std::min(kept, value);
}

} // namespace qrQuarviV12_6_0_140
