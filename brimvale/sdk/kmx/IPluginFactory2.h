#pragma once

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginFactory.h"

namespace Brimvale::Kmx {

/** The factory with extended class descriptions. */
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr FUID iid{0x3DC56685, 0x080432BE, 0x1B73299B, 0x730FA32C};

    virtual tresult describeClass2(int32_t index, ClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

} // namespace Brimvale::Kmx
