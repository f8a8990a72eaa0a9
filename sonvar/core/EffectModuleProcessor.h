#pragma once
// An insert effect of a bus.
//
// Smallest form so far: a processor that passes its input through, with its channel mask, bypass
// mask and send destination; hosted effects come with the effect modules.

#include <cstdint>

#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"

namespace Sonvar {

class BusProcessor;

class EffectModuleProcessor : public ModuleProcessor {
    BRIMVALE_CLASS(EffectModuleProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x7369DD06, 0xD6614D52, 0x93C670B1, 0xF25E6AD1};

    /** Stores both and sets one channel-mask bit per speaker of the output. */
    void setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement);
    uint64_t channelMask() const { return channelMask_; }
    /** Control side: the send destination (retained), taken by the audio thread at its next
        `commitChanges`. */
    void setAudioSendDestination(BusProcessor* destination);
    /** Audio thread: the destination in force. */
    BusProcessor* activeSendDestination() const { return send_.active(); }
    /** Stores the mask and marks the owning bus dirty. */
    void setBypassMask(int32_t mask);
    int32_t bypassMask() const { return bypassMask_; }
    /** False only when `mask` bypasses the effect. */
    bool isActiveForMask(int32_t mask) override { return (bypassMask_ & mask) == 0; }
    /** Audio thread: the per-block entry; the context's first output holds the bus's signal,
        processed in place. 0, or an error that stops the bus for the block. */
    virtual int32_t processBlock(BlockContext& context);

    void commitChanges() override;
    void collectGarbage(int32_t mode) override;

private:
    LockFree::SyncPointer<BusProcessor> send_;
    uint64_t inputArrangement_ = 3;
    uint64_t outputArrangement_ = 3;
    uint64_t channelMask_ = 3;
    int32_t bypassMask_ = 0;
};

} // namespace Sonvar
