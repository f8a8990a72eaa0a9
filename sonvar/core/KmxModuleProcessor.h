#pragma once
// A processor that hosts a module with a channel mask.
//
// Smallest form so far: the channel owner and mask; hosting comes with the module registry.

#include <cstdint>

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

class KmxModuleProcessor : public ModuleProcessor {
    BRIMVALE_CLASS(KmxModuleProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0xA6504490, 0x36014EEB, 0x8A9EDFD5, 0xB1269C6E};
    static constexpr int32_t kDefaultChannelOwner = 0;
    static constexpr uint64_t kDefaultChannelMask = 3;

    void setChannelMask(int32_t owner, uint64_t mask) {
        channelOwner_ = owner;
        channelMask_ = mask;
    }
    virtual uint64_t getChannelMask() const { return channelMask_; }
    virtual int32_t getChannelOwner() const { return channelOwner_; }

private:
    int32_t channelOwner_ = kDefaultChannelOwner;
    uint64_t channelMask_ = kDefaultChannelMask;
};

} // namespace Sonvar
