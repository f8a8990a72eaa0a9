#pragma once
// The root of an engine instance's processor tree: its slots, instance-level MIDI modules and
// busses, the instance-wide settings and the solo counters of the whole tree.

#include <atomic>
#include <cstdint>

#include "brimvale/base/LockFree/Heap.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/AllocDataPool.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/core/VoiceResourceLimiter.h"

namespace Sonvar {

class SlotProcessor;

/** Child edits, set-up, `collectGarbage`, `initialize` and `terminate` run on the control side;
    the block hooks on the audio thread, which reads only the active children. */
class InstanceProcessor : public ModuleProcessor, public ModuleContainerProcessor {
    BRIMVALE_CLASS(InstanceProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x65F9A30E, 0xA3B64A7F, 0xAE0694A9, 0x8AD8E8D5};
    static constexpr int32_t kDefaultMaxVoices = 128;

    InstanceProcessor();
    // The container's bus count and the SDK's count by media type and direction.
    using ModuleContainerProcessor::getBusCount;
    using ModuleProcessor::getBusCount;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    int32_t initialize(Brimvale::FUnknown* context) override;
    int32_t terminate() override;

    // Control side.
    bool insertChildProcessor(int32_t index, SlotProcessor* child);
    bool removeChildProcessor(int32_t index);
    bool moveChildProcessor(int32_t from, int32_t to);
    int32_t getChildCount() const { return children_.count(); }
    SlotProcessor* getPendingChildProcessor(int32_t index) const;
    /** A slot's "Solo" changed: the count of soloed slots follows. */
    void countSoloedSlot(bool soloed) { soloedChildren_ += soloed ? 1 : -1; }
    int32_t soloedSlotCount() const { return soloedChildren_; }
    /** Set by the plug-in processor when it installs the instance: every bus without destination
        renders into output bus 0. */
    void setSingleOutput(bool single) { singleOutput_ = single; }
    bool isSingleOutput() const { return singleOutput_; }

    // Audio thread.
    SlotProcessor* getChildProcessor(int32_t index) const;
    /** The n-th bus in processing order whose flags contain 4 (an aux bus), or null. */
    BusProcessor* getNthFlaggedBus(int32_t n) const;
    /** Linear master gain from "Volume". */
    float gain() const { return gain_; }
    float volume() const { return volume_; }
    int32_t bypassMask() const { return bypassMask_; }
    double pitchFactor() const { return pitchFactor_; }
    int32_t latchController() const { return latchController_; }
    int32_t soloCount(int32_t group) const { return group >= 0 && group < kSoloGroups ? soloCounters_[group] : 0; }
    int32_t lastActiveChild() const { return lastActiveChild_.load(std::memory_order_acquire); }
    VoiceDataPool& voicePool() { return *voicePool_; }
    VoiceResourceLimiter& voiceLimiter() { return *limiter_; }
    AllocDataPool& notePool() { return *allocPool_; }
    LockFree::Heap* heap() const { return heap_; }

    /** Then the MIDI modules and busses, then the children in order. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    int32_t setProcessing(bool state) override;
    void commitChanges() override;
    void prepareBlock(BlockContext& context) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;
    void setParameterValue(int32_t parameterId, double value) override;
    /** Any child with content, child 0 included. */
    bool hasActiveChildren() override { return lastActiveChild() >= 0; }
    void incrementSoloCount(int32_t group) override;
    void decrementSoloCount(int32_t group) override;
    void signalChange() override { treeChanged_ = true; }
    void requestHeap() override;

protected:
    ~InstanceProcessor() override;
    int32_t processChildren(BlockContext& context) override;
    int32_t mapOutputBus(int32_t position) override { return singleOutput_ ? 0 : position; }

private:
    int32_t soloCounters_[kSoloGroups] = {};
    VoiceDataPool* voicePool_ = new VoiceDataPool(kDefaultMaxVoices);
    VoiceResourceLimiter* limiter_ = new VoiceResourceLimiter(*voicePool_);
    AllocDataPool* allocPool_ = new AllocDataPool;
    LockFree::SyncArray<SlotProcessor*> children_;
    BlockTuning tuning_;
    float gain_ = 1.0f;
    float volume_ = 1.0f;
    /** Highest child with content, -1 for none; recomputed by `collectGarbage`, read by the audio thread. */
    std::atomic<int32_t> lastActiveChild_{-1};
    int32_t soloedChildren_ = 0;
    LockFree::Heap* heap_ = nullptr;
    double tune_ = 0.0;
    double pitchFactor_ = 0.0;
    int32_t bypassMask_ = 0;
    int32_t latchController_ = -1;
    bool latchResetPending_ = false;
    bool ecoMode_ = false;
    bool noteOnVelocityToNoteOff_ = false;
    bool nrpnEnabled_ = false;
    bool singleOutput_ = false;
    bool treeChanged_ = false;
};

} // namespace Sonvar
