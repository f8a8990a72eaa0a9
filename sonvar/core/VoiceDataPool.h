#pragma once
// The voices an instance shares among its slots: all made in advance, handed out lock-free.

#include <atomic>
#include <cstdint>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FObject.h"
#include "brimvale/base/LockFree/TaggedStack.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/SyncPointer.h"

namespace Sonvar {

class InstanceVoiceManager;
class Voice;

/** The configured count plus 32 spare voices. The control side makes and deletes voices and
    publishes whole voice lists (`update`); the audio thread adopts a list at block start
    (`commitResize`), takes and returns voices through a lock-free free stack and parks the
    voices a smaller count leaves over on a lock-free retired stack. */
class VoiceDataPool final : public Brimvale::FObject {
    BRIMVALE_CLASS(VoiceDataPool, FObject)
public:
    static constexpr int32_t kSpareVoices = 32;

    /** Makes count + 32 voices, all free. */
    explicit VoiceDataPool(int32_t voiceCount);

    /** Process-wide: a zone kind's voice-processor size; new voices get buffers of the largest
        size registered. */
    static void registerVoiceProcessorSize(const char* className, int32_t size);
    static int32_t voiceProcessorSize();

    /** Any thread: the configured count, taken up by the next `update` and `commitResize`. */
    void setVoiceCount(int32_t count);
    /** The configured count. */
    int32_t getCapacity() const { return voiceCount_.load(std::memory_order_relaxed); }

    // Control side.

    /** Scratch bytes reserved in every voice made from now on. */
    void setScratchSize(int32_t bytes) { scratchSize_ = bytes; }
    /** Once per block's idle: `resize`, `Voice::idle` on every voice, then frees what the audio
        thread gave up. */
    void update();
    /** Builds and publishes a list of count + 32 voices when the current one differs: retired
        voices leave it, new voices join it. */
    void resize();
    /** Registers an instance voice manager (held) whose tree the pool steals from. */
    void addManager(InstanceVoiceManager* manager);
    void removeManager(InstanceVoiceManager* manager);
    void terminate() {}

    // Audio thread.

    /** At block start: adopts a published list and refills the free stack. */
    void commitResize();
    /** A free voice, or null. */
    Voice* acquireVoice();
    void releaseVoice(Voice* voice);
    bool hasFreeVoice() const { return freeCount_.load(std::memory_order_relaxed) > 0; }
    /** Voices listed, less the free and the retired ones. */
    int32_t getVoicesInUse() const;
    /** Voices not free whose stopping flag is set. */
    int32_t countFadingVoices() const;
    /** The voice the pool gives up when it must shrink (voice-priority policy, low notes
        protected first), or null. */
    Voice* stealVoice();

    int32_t listedCount() const;
    int32_t freeCount() const { return freeCount_.load(std::memory_order_relaxed); }
    int32_t retiredCount() const { return retiredCount_.load(std::memory_order_relaxed); }
    int32_t highWaterMark() const { return highWater_; }
    int64_t acquisitions() const { return acquisitions_; }

protected:
    ~VoiceDataPool() override;

private:
    struct VoiceList {
        std::vector<Voice*> voices;
    };

    void refillFreeList();
    Voice* popFree();
    void pushFree(Voice* voice);
    Voice* makeVoice() const;
    /** Audio thread: the retired voices of the active list. */
    int32_t countRetiredListed() const;
    /** Pops the retired stack into `doomed_`, leaving those voices out of `list`. */
    void dropRetired(VoiceList& list);
    int32_t target() const { return getCapacity() + kSpareVoices; }

    std::atomic<int32_t> voiceCount_;
    int32_t scratchSize_ = 0;
    LockFree::SyncPointer<VoiceList, LockFree::OwnedHolding> list_;
    LockFree::TaggedStack free_;
    LockFree::TaggedStack retired_;
    std::atomic<int32_t> freeCount_{0};
    /** Retired voices of the active list: counted by the audio thread as it retires them and
        recounted when it adopts a list. */
    std::atomic<int32_t> retiredCount_{0};
    LockFree::SyncArray<InstanceVoiceManager*> managers_;
    /** Control side: retired voices off every list but not yet known to be off the active one. */
    std::vector<Voice*> doomed_;
    Brimvale::Base::Thread::FLock lock_{"FLock"};
    int32_t highWater_ = 0;
    int64_t acquisitions_ = 0;
};

} // namespace Sonvar
