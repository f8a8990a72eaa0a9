#pragma once
// The root of a slot's voice-manager tree: the link to the instance's voice pool.

#include <array>
#include <cstdint>

#include "sonvar/core/SyncArray.h"
#include "sonvar/core/VoiceManager.h"

namespace Sonvar {

class AllocDataPool;
class VoiceDataPool;
class VoiceResourceLimiter;

/** Takes voices from the pool (or reuses a fading one), keeps the voices stopped anywhere in the
    tree until they end, recycles finished voices at the end of each block and detaches the
    managers whose component went away at the start of the next. Audio thread, except
    `deferManager` and `purgePendingManagers` (control side). */
class InstanceVoiceManager final : public VoiceManager {
    BRIMVALE_CLASS(InstanceVoiceManager, VoiceManager)
public:
    static constexpr int32_t kMaxAllocationsPerBlock = 1024;
    static constexpr int32_t kResumedNotesCapacity = 1024;
    static constexpr int32_t kUnlimited = 9999;

    /** Holds the three. */
    InstanceVoiceManager(VoiceResourceLimiter& limiter, VoiceDataPool& pool, AllocDataPool& notes);

    // Block cycle (the slot's pre-process, post-process and idle).

    /** Detaches the pending managers; new allocation and resume counts. */
    void beginBlock();
    /** Recycles the finished voices, kills fading voices beyond the pool's capacity, resets the
        tree's note tables and the note-record counter. */
    void endBlock();
    void collectFinishedVoices(bool all);
    /** Control side: lets the detached pending managers go. */
    void purgePendingManagers();
    /** Control side: detached at the next `beginBlock`. */
    void deferManager(VoiceManager* manager);

    int32_t allocationsThisBlock() const { return allocationsThisBlock_; }
    AllocDataPool& notePool() const { return notes_; }
    VoiceDataPool& pool() const { return pool_; }
    const VoiceFadingList& fadingVoices() const { return fading_; }
    int32_t pendingManagerCount() const { return pendingManagers_.count(); }

    InstanceVoiceManager* getInstanceManager() override { return this; }
    Voice* allocate(VoiceStartInfo& record, bool arg, bool link) override;
    void onVoiceEnded(Voice* voice, bool unlink, bool countNote, VoiceManager* child) override;
    void onVoiceStopping(Voice* voice, bool unlink, bool countNote, VoiceManager* child) override;
    bool isNoteResumed(int32_t noteId) override;
    bool zoneAcceptsVoice(const ZoneProcessor* zone, const Voice* voice) override;
    bool hasVoicesInZone(const ZoneProcessor* zone, bool includeReleased) override;
    void destroyTree() override;

protected:
    ~InstanceVoiceManager() override;

private:
    /** A fading voice of the record's zone that the trigger mode lets the note take over. */
    Voice* findReusableVoice(const VoiceStartInfo& record);
    void leaveFadingList(Voice* voice);
    void detachPendingManagers();

    VoiceResourceLimiter& limiter_;
    VoiceDataPool& pool_;
    AllocDataPool& notes_;
    VoiceFadingList fading_;
    int32_t allocationsThisBlock_ = 0;
    LockFree::SyncArray<VoiceManager*> pendingManagers_;
    std::array<int32_t, kResumedNotesCapacity> resumedNotes_{};
    int32_t resumedNoteCount_ = 0;
};

} // namespace Sonvar
