#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Called by the host's idle pump. */
class IIdleHandler : public FUnknown {
public:
    static constexpr FUID iid{0x7E15669F, 0x63E4CCD2, 0x814E5618, 0x89667C6B};

    virtual void onIdle() = 0;

protected:
    ~IIdleHandler() = default;
};

} // namespace Brimvale::Kmx
