#pragma once
// Two channel widths a module controller may report to the document that owns it.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Sonvar {

class IChannelWidthModifier : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x71C40E2B, 0x58A34D19, 0x9F0B26E4, 0x3DA5C871};
    virtual int32_t channelWidthA() = 0;
    virtual int32_t channelWidthB() = 0;

protected:
    ~IChannelWidthModifier() = default;
};

} // namespace Sonvar
