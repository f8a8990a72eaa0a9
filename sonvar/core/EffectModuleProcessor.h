#pragma once
// The base of every insert and send effect module of a bus: the bypass switch with its one-block
// crossfade, the silence tracking of its channels, and the send that mixes its output into
// another processor's buffers with a gain and pan that follow the bus and the slot and glide.

#include <cstdint>
#include <memory>

#include "sonvar/core/KmxModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"

namespace Sonvar {

class BusProcessor;

/** Settings on the control side (or by parameter changes on the audio thread); the block entry,
    the crossfade and the send on the audio thread, which allocates nothing: the dry copy's
    buffers are made at `setupProcessing`. */
class EffectModuleProcessor : public KmxModuleProcessor {
    BRIMVALE_CLASS(EffectModuleProcessor, KmxModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x7369DD06, 0xD6614D52, 0x93C670B1, 0xF25E6AD1};
    static constexpr int32_t kDryChannels = 8;
    static constexpr int32_t kDryFrames = 1024;
    /** Symbolic sample sizes. */
    static constexpr int32_t kSample32 = 0;
    static constexpr int32_t kSample64 = 1;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    /** Stores both; the active channels follow the output's speaker count. */
    virtual void setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement);
    uint64_t inputArrangement() const { return inputArrangement_; }
    uint64_t channelMask() const { return channelMask_; }
    uint64_t getChannelMask() const override { return outputArrangement_; }
    /** Control side: the send destination (retained), taken at the next `commitChanges`. */
    void setAudioSendDestination(BusProcessor* destination);
    BusProcessor* activeSendDestination() const { return send_.active(); }
    /** Audio thread: the processor the block's send mixes into, or null. */
    virtual BusProcessor* getSendDestination(const BlockContext& /*context*/) { return send_.active(); }
    void setOutputGain(float gain) { sendGain_ = gain; }
    void setFollowBus(bool on) { followBus_ = on; }
    void setFollowSlot(bool on) { followSlot_ = on; }
    float lastSendGain() const { return lastGain_; }
    float lastSendPan() const { return lastPan_; }
    /** Stores the mask and marks the owning bus dirty. */
    void setBypassMask(int32_t mask);
    int32_t bypassMask() const { return bypassMask_; }
    /** Whether the bypass bits `bits` bypass the module (modules add their own switches). */
    virtual bool isBypassedBy(int32_t bits) const { return (bits & bypassMask_) != 0; }
    /** Bypassed modules stay active while their output still fades or quick controls move them. */
    bool isActiveForMask(int32_t mask) override;
    bool bypassState() const { return bypassState_; }

    /** Audio thread: the bus's entry for every block; the context's first output holds the bus's
        signal, processed in place. 0, or an error that stops the bus for the block. */
    virtual int32_t processBlock(BlockContext& context);
    /** One block that fades from the processed to the dry signal (`toBypass`) or back. */
    virtual int32_t processWithBypassFade(BlockContext& context, bool toBypass);
    /** The module's DSP between `beginEffectBlock` and `finishEffectBlock`; the base only sends. */
    int32_t process(BlockContext& context) override;
    /** Mixes the output into the send destination at the block's sample size (32-bit or
        64-bit); 1 for any other size. */
    virtual int32_t mixSend(BlockContext& context);
    /** Gain and pan the send aims at in this block. */
    void sendTargets(const BlockContext& context, float& gain, float& pan) const;

    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    void commitChanges() override;
    void collectGarbage(int32_t mode) override;

protected:
    /** Before the DSP: false when the block needs no processing; applies the changes and starts
        the send at its targets after silence. */
    bool beginEffectBlock(BlockContext& context);
    /** After the DSP: publishes output changes, marks the block, notes the input's silence. */
    void finishEffectBlock(BlockContext& context);

private:
    template <class Sample> int32_t fadeBypass(BlockContext& context, bool toBypass);
    template <class Sample>
    void mixSendInto(const Brimvale::Kmx::BusBuffers& source, Brimvale::Kmx::BusBuffers& destination, int32_t offset,
                     int32_t count, float gainTarget, float panTarget);

    LockFree::SyncPointer<BusProcessor> send_;
    /** The dry copy of a fading block, at either sample size. */
    std::unique_ptr<double[]> dry_;
    uint64_t inputArrangement_ = 3;
    uint64_t outputArrangement_ = 3;
    uint64_t channelMask_ = 3;
    float sendGain_ = 0.0f;
    float lastGain_ = 0.0f;
    float lastPan_ = 0.0f;
    int32_t bypassMask_ = 0;
    bool followBus_ = false;
    bool followSlot_ = false;
    bool wasSilent_ = true;
    bool bypassState_ = false;
    bool bypassStateHeard_ = false; // audio thread
};

} // namespace Sonvar
