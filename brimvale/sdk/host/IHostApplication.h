#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** The host application as the plug-ins see it. */
class IHostApplication : public FUnknown {
public:
    static constexpr FUID iid{0x5287BEA5, 0x0A04E6A2, 0xEBEFC076, 0xCDF6C2E5};

    /** Writes the host's name, terminated, into 128 units. */
    virtual tresult hostName(char16_t name[128]) = 0;
    /** Makes a host object (a message) by class and interface id; null ids are invalid. */
    virtual tresult createInstance(const FUID* classId, const FUID* interfaceId, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

} // namespace Brimvale::Kmx
