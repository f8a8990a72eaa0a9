#pragma once
// The description of one plug-in component, as far as process code is chosen by it: its type and
// sub-type. The scanner's fields and XML join it later.

#include "quarvilib/gui/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

/** A plain value; both codes are '????' by default. */
struct QuarviComponentInfo {
    ZCFourCC componentType = ZCFourCC::kUnknownCode;
    ZCFourCC componentSubType = ZCFourCC::kUnknownCode;
};

} // namespace qrQuarviV12_6_0_140
