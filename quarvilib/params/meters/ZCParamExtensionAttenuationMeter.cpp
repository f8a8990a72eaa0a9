#include "quarvilib/params/meters/ZCParamExtensionAttenuationMeter.h"

namespace qrQuarviV12_6_0_140 {

ZCParamExtensionAttenuationMeter::ZCParamExtensionAttenuationMeter(ZTResContainerType*& container)
    : ZCParamExtensionMeter(container) {
    fReadResetNative = 2.0;
    fReadResetDSP = 1.0;
    fOrigin = fRangeMax;
    fAttackCoefficient = 0.0;
    fReleaseCoefficient = 0.0;
    fMeterType = 5;
    fOrientation = 1;
}

void ZCParamExtensionAttenuationMeter::GUICoefficients(double& rise, double& fall) const {
    rise = fReleaseCoefficient;
    fall = fAttackCoefficient;
}

} // namespace qrQuarviV12_6_0_140
