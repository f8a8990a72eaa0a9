#pragma once
// A bus: an accumulation buffer that zones, busses and sends add into, run through its insert
// effects and mixed with level, pan, mute, solo and slot gain into its destination.

#include <atomic>
#include <cstdint>

#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/SyncPointer.h"

namespace Sonvar {

class EffectModuleProcessor;

/** The control side edits the insert chain and the destination through lock-free versions; the
    audio thread adopts them in `commitChanges`. One buffer set of 2 × 1024 floats, allocated at
    construction; nothing allocates per block. */
class BusProcessor : public ModuleProcessor {
    BRIMVALE_CLASS(BusProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0xAC55885F, 0x71AC4268, 0xB9E8240F, 0xB012CED7};
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kBufferSize = 1024;
    static constexpr uint64_t kAllSilent = 3;
    /** Bus flags value of a bus with a non-zero "Bus Type". */
    static constexpr int32_t kAuxFlag = 4;
    /** "Level" at or below this many dB silences the bus. */
    static constexpr double kSilentDb = -96.0;

    BusProcessor();

    /** Its own id, then the module processor's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    // Control side.
    /** Retains the module and publishes the chain with it; false for an index outside 0..count. */
    bool insertModuleProcessor(int32_t index, EffectModuleProcessor* module);
    bool removeModuleProcessor(int32_t index);
    int32_t getInsertCount() const { return inserts_.count(); }
    EffectModuleProcessor* getInsert(int32_t index) const;
    /** Nothing when it is the pending one already. */
    void setAudioDestination(BusProcessor* destination);
    BusProcessor* pendingAudioDestination() const { return destination_.pending(); }
    void setBusArrangements(uint64_t input, uint64_t output);
    /** One aligned 32-bit write that the audio thread reads from its next block on. */
    void setBypassMask(int32_t mask) { std::atomic_ref<int32_t>(bypassMask_).store(mask, std::memory_order_relaxed); }
    int32_t bypassMask() const { return bypassMask_; }
    uint64_t inputArrangement() const { return inputArrangement_; }
    uint64_t outputArrangement() const { return outputArrangement_; }

    // Audio thread.
    EffectModuleProcessor* getModuleProcessor(int32_t index) const;
    BusProcessor* getAudioDestination() const { return destination_.active(); }
    Brimvale::Kmx::BusBuffers& mixBuffers() { return buffers_; }
    int32_t busType() const { return busType_; }
    int32_t getBusFlags() const { return busType_ != 0 ? (bypassMask_ | kAuxFlag) : bypassMask_; }
    uint64_t savedSilence() const { return savedSilence_; }
    bool isSoloMuted(const BlockContext& context) const;
    bool feedsSoloed() const { return feedsSoloed_; }
    bool fedBySoloed() const { return fedBySoloed_; }
    float level() const { return level_; }
    float pan() const { return pan_; }
    float currentGain() const { return currentGain_; }
    float meterLevel(int32_t channel) const { return meterLevel_[channel & 1]; }
    float meterPeak(int32_t channel) const { return meterPeak_[channel & 1]; }
    int32_t meterArmed() const { return meterArmed_; }
    bool bypassImplicitSolo() const { return bypassImplicitSolo_; }
    bool resetImplicitSoloBypassRequested() const { return resetImplicitSoloBypass_; }

    /** Control side. The base's set-up, then the inserts' with the same set-up. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** Control side. The inserts follow the bus: active before processing when starting, the
        reverse when stopping. */
    Brimvale::tresult setActive(bool state) override;
    Brimvale::tresult setProcessing(bool state) override;
    int32_t prepareContext(BlockContext& context, int32_t mode) override;
    void setZoneManager(ZoneManager* manager) override;
    int32_t setupLinks(LinkContext& link) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;
    void commitChanges() override;
    void setParameterValue(int32_t parameterId, double value) override;
    double getParameterValue(int32_t parameterId) override;
    void signalChange() override;

protected:
    ~BusProcessor() override;

private:
    void markSolo(BlockContext& context);
    void markCandidate(BlockContext& context, BusProcessor* candidate);
    bool sharesSoloGroup(const BusProcessor& other) const;
    BusProcessor* implicitDestination(const BlockContext& context) const;
    void evaluateBypass(const BlockContext& context, bool& changed);
    void mixOut(Brimvale::Kmx::BusBuffers* target, int32_t offset, int32_t count, float slotPan, float factor,
                float step);
    void mixChannels(Brimvale::Kmx::BusBuffers& target, int32_t offset, int32_t count, float gain, float pan,
                     float step);
    void updateMeter(int32_t channel, float blockPeak);
    void decayMeters(int32_t count);
    float sampleRate() const;

    uint64_t outputArrangement_ = 3;
    uint64_t inputArrangement_ = 3;
    LockFree::SyncArray<EffectModuleProcessor*> inserts_;
    float* storage_ = nullptr;
    float* channels_[kChannels] = {};
    Brimvale::Kmx::BusBuffers buffers_;
    LockFree::SyncPointer<BusProcessor> destination_;
    float level_ = 1.0f;
    float currentGain_ = 1.0f;
    float pan_ = 0.0f;
    float currentPan_ = 0.0f;
    int32_t lastActiveInsert_ = -1;
    float meterLevel_[kChannels] = {};
    float meterPeak_[kChannels] = {};
    int32_t peakHold_[kChannels] = {};
    uint64_t meterActive_ = 0;
    int32_t meterArmed_ = -1;
    uint64_t savedSilence_ = 0;
    float meterDecay_ = 1.0f;
    int32_t meterBlockSize_ = -1;
    alignas(4) int32_t bypassMask_ = 0;
    int32_t lastMask_ = -1;
    bool useSlotGain_ = false;
    bool dirty_ = false;
    int32_t busType_ = 0;
    bool feedsSoloed_ = false;
    bool fedBySoloed_ = false;
    bool bypassImplicitSolo_ = false;
    bool resetImplicitSoloBypass_ = false;
    bool soloMarked_ = true;
    BusProcessor* fallbackDestination_ = nullptr;
};

} // namespace Sonvar
