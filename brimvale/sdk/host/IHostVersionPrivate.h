#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** The version of the host context. */
class IHostVersionPrivate : public FUnknown {
public:
    static constexpr FUID iid{0xB7547654, 0xBA8DBA96, 0x1CE69540, 0xCE4236DA};

    virtual int32_t hostVersion() = 0;

protected:
    ~IHostVersionPrivate() = default;
};

} // namespace Brimvale::Kmx
