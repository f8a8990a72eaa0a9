#pragma once
// The extension that makes a parameter a meter, in the smallest form the meter list needs.
#include "quarvilib/params/ZCParamExtension.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionMeter : public ZCParamExtension {
public:
    using ZCParamExtension::ZCParamExtension;
    std::unique_ptr<ZCParamExtension> CreateCopy() const override { return std::make_unique<ZCParamExtensionMeter>(*this); }
};

} // namespace qrQuarviV12_6_0_140
