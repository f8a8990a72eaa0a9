#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** The host's class creation: value objects and host services by id. */
class IHostClasses : public FUnknown {
public:
    static constexpr FUID iid{0xC8713C08, 0x11998574, 0x5E4FAA93, 0xE3F934D4};

    /** 0 and a new object (one reference for the caller), or 1 and `obj` unchanged. */
    virtual tresult createInstance(const FUID& classId, void** obj) = 0;

protected:
    ~IHostClasses() = default;
};

} // namespace Brimvale::Kmx
