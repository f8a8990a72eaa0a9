#pragma once

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory2.h"

namespace Brimvale::Kmx {

/** The factory with wide class descriptions and the host context. */
class IPluginFactory3 : public IPluginFactory2 {
public:
    static constexpr FUID iid{0xB3DF3DAF, 0xA3E0F41E, 0x3D2E0153, 0xD67FC2FD};

    virtual tresult describeClassWide(int32_t index, ClassInfoWide* info) = 0;
    virtual tresult attachHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};

} // namespace Brimvale::Kmx
