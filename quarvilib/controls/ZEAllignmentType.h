#pragma once
// How the instances of a control batch are laid out along one axis of a sub-view.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

enum ZEAllignmentType : int32_t {
    eAlignNone = -1, // not given
    eAlignLeft = 0,
    eAlignRight = 1,
    eAlignTop = 2,
    eAlignBottom = 3,
    eAlignCenter = 4,
    eAlignSpread = 5,
};

} // namespace qrQuarviV12_6_0_140
