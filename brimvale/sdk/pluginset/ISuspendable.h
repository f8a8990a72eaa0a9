#pragma once

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Marks a processor that the host may suspend; no operations of its own. */
class ISuspendable : public FUnknown {
public:
    static constexpr FUID iid{0x3E0B2D17, 0x94C54A2E, 0xB1F67D08, 0x5AC2E941};

protected:
    ~ISuspendable() = default;
};

} // namespace Brimvale::Kmx
