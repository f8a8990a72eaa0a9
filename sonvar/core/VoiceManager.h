#pragma once
// Decides whether a note gets voices and which voices earlier notes give up for it.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"
#include "sonvar/core/AllocDataPool.h"
#include "sonvar/core/Voice.h"

namespace Sonvar {

class InstanceVoiceManager;
class VoiceStealer;
class ZoneProcessor;

/** One node of a slot's manager tree: the root is the slot's InstanceVoiceManager, below it the
    managers of layers. Each counts the notes and voices of its part of the program and enforces
    its polyphony, key polyphony and voice groups; a request for a voice travels up the tree.
    Audio thread, except the settings and tree edits of the component (control side). */
class VoiceManager : public Brimvale::FObject {
    BRIMVALE_CLASS(VoiceManager, FObject)
public:
    static constexpr int32_t kMonoChannels = NoteRecord::kMonoChannels;
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kVoiceGroups = 128;
    static constexpr int32_t kExclusiveGroups = 33;
    static constexpr int32_t kNoteBuckets = 16;
    static constexpr int32_t kSustainInactive = 5;
    /** Bit of a note id that the note-id table sets on live ids. */
    static constexpr int32_t kLiveNoteIdBit = 0x20000000;

    struct VoiceGroup {
        int32_t count = 0;
        int32_t maxVoices = 128;
        int32_t exclusiveGroup = 0;
        int32_t stealerType = 0;
    };

    /** `independent`: made for a program-level component. */
    explicit VoiceManager(bool independent);

    // The manager operations.

    virtual int32_t getVoiceCount() const { return activeCount() + getStoppingCount(); }
    virtual int32_t getStoppingCount() const { return stoppingCount_.load(std::memory_order_relaxed); }
    /** A voice for one voice of a note-on, linked here; null when none may sound. */
    virtual Voice* allocateVoice(VoiceStartInfo& record) { return allocate(record, false, true); }
    /** Moves a sounding voice to a new note without stealing and without changing note or group
        counts. */
    virtual void takeOverVoice(Voice* voice, VoiceStartInfo& record, bool countOld, VoiceManager* child);
    /** From `Voice::recycle`. */
    virtual void voiceEnded(Voice* voice) { onVoiceEnded(voice, true, true, nullptr); }
    /** From `Voice::stop`. */
    virtual void voiceStopping(Voice* voice) { onVoiceStopping(voice, true, true, nullptr); }
    /** Soft-stops its voices, hands its children to its parent and leaves it. */
    virtual void detach();
    /** Destroys the children's trees and lets them and the parent go. */
    virtual void destroyTree();
    virtual InstanceVoiceManager* getInstanceManager();
    /** Whether a voice here plays `zone` or took over from it; else the parent's answer. */
    virtual bool hasVoicesInZone(const ZoneProcessor* zone, bool includeReleased);
    /** `arg`: no stealing for the limits (the request only counts); `link`: the voice is linked
        into this manager's list. */
    virtual Voice* allocate(VoiceStartInfo& record, bool arg, bool link);
    virtual void onVoiceEnded(Voice* voice, bool unlink, bool countNote, VoiceManager* child);
    virtual void onVoiceStopping(Voice* voice, bool unlink, bool countNote, VoiceManager* child);
    virtual bool isNoteResumed(int32_t noteId);
    /** Whether `zone` accepts the voice's (first) key and velocity; else the parent's answer
        without a voice. */
    virtual bool zoneAcceptsVoice(const ZoneProcessor* zone, const Voice* voice);

    // Tree (control side, and the deferred detach at block start).

    /** Appended to `parent`'s children (held there); `leaveOld` takes it out of the old parent's. */
    void setParent(VoiceManager* parent, bool leaveOld);
    VoiceManager* parent() const { return parent_; }
    const std::vector<VoiceManager*>& children() const { return children_; }
    /** Detached at once without a live root, else at the root's next block. */
    void deferDetach();
    bool isDetached() const { return detached_.load(std::memory_order_acquire); }
    bool isDestroyed() const { return destroyed_; }
    /** The nearest independent manager from here up, else the root. */
    VoiceManager* findIndependentManager();

    // Queries of the processors.

    /** Key -1 for all; `modeOverride` -1 or a sustain mode; flags bit 0 spares live note ids. */
    void applySustainMode(int32_t key, int32_t modeOverride, bool fade, int32_t flags, float releaseVelocity);
    void releaseAllSustained(bool fade) { applySustainMode(-1, -1, fade, 0, 0.0f); }
    bool isMonoInTree(bool up, bool down) const;
    bool isRetriggerInTree(bool up, bool down) const;
    /** The latest voice of `key` started before `positionLimit` (when ≥ 0) with all `required`
        and none of `excluded` event flags and, for `minimum` > 0, a report field 4 of at least
        `minimum`: here, in the children, then upward. */
    Voice* findRetriggerVoice(int32_t key, int64_t positionLimit, int32_t required, int32_t excluded,
                              bool searchChildren, bool searchUp, const VoiceManager* excludedManager,
                              float minimum);

    // Walks of the pool and the root.

    void protectLowNotesInTree(const VoiceStartInfo& record);
    Voice* chooseInTree(const VoiceStealer& stealer, const VoiceStartInfo& record, Voice* best,
                        const ZoneProcessor* zone);
    void clearProtectionInTree();
    void clearMonoSlotsInTree();
    /** Mono bookkeeping forgets `voice` (its pitch stays the channel's last pitch). */
    void forgetVoiceInTree(Voice* voice);
    void resetBlockTablesInTree();
    /** Appends this tree's voices in state 3 (all with `all`) to `gathered`. */
    void gatherInTree(VoiceGatherList& gathered, bool all);

    // Settings (the component).

    void setPolyphony(int32_t voices) { polyphony_ = voices; }
    void setPolyphonyCap(int32_t voices) { polyphonyCap_ = voices; }
    void setKeyPolyphony(int32_t voices) { keyPolyphony_ = voices; }
    void setVoiceModeStealer(int32_t type) { voiceModeStealer_ = type; }
    void setKeyStealer(int32_t type) { keyStealer_ = type; }
    void setTriggerMode(int32_t mode) { triggerMode_ = mode; }
    void setProtectedNotes(int32_t count) { protectedNotes_ = count; }
    void setNoteFadeOutMs(double ms) { noteFadeOutMs_ = ms; }
    void setSustainMode(int32_t mode) { sustainMode_ = mode; }
    void setVoiceGroupsOn(bool on) { voiceGroupsOn_ = on; }
    void setRetriggerVoices(bool on) { retriggerVoices_ = on; }
    void setIndependentTrunk(bool on) { independentTrunk_ = on; }
    void setPlayRelease(bool on) { playRelease_ = on; }
    /** Group 0..127; null outside. */
    VoiceGroup* voiceGroup(int32_t group) { return group >= 0 && group < kVoiceGroups ? &groups_[size_t(group)] : nullptr; }

    int32_t polyphony() const { return polyphony_; }
    int32_t polyphonyCap() const { return polyphonyCap_; }
    int32_t keyPolyphony() const { return keyPolyphony_; }
    int32_t voiceModeStealer() const { return voiceModeStealer_; }
    int32_t keyStealer() const { return keyStealer_; }
    int32_t triggerMode() const { return triggerMode_; }
    int32_t protectedNotes() const { return protectedNotes_; }
    double noteFadeOutMs() const { return noteFadeOutMs_; }
    int32_t sustainMode() const { return sustainMode_; }
    bool voiceGroupsOn() const { return voiceGroupsOn_; }
    bool retriggerVoices() const { return retriggerVoices_; }
    bool independentTrunk() const { return independentTrunk_; }
    bool playRelease() const { return playRelease_; }
    bool isIndependent() const { return independent_; }

    int32_t noteCount() const { return noteCount_; }
    int32_t keyCount(int32_t key) const { return key >= 0 && key < kKeys ? keyCounts_[size_t(key)] : 0; }
    int32_t activeCount() const { return activeCount_.load(std::memory_order_relaxed); }
    int32_t groupVoiceCount() const { return groupVoiceCount_; }
    int32_t exclusiveCount(int32_t group) const {
        return group >= 0 && group < kExclusiveGroups ? exclusiveCounts_[size_t(group)] : 0;
    }
    const VoiceOwnerList& voices() const { return voices_; }
    float lastPitch(int32_t channel) const { return lastPitch_[size_t(channel & (kMonoChannels - 1))]; }
    Voice* monoVoice(int32_t channel) const { return monoVoices_[size_t(channel & (kMonoChannels - 1))]; }

protected:
    ~VoiceManager() override;

    /** What the counting steps of one request changed, for undoing them. */
    struct NoteCounting {
        NoteRecord* note = nullptr;  // the note's record (found or new)
        bool isNew = false;
        bool groupCounted = false;
    };

    /** Steps 1 to 6 of a request: limits, the note's record, its counts. False when refused. */
    bool countNote(VoiceStartInfo& record, bool arg, NoteCounting& counting);
    void undoNoteCounting(const VoiceStartInfo& record, const NoteCounting& counting);
    /** A record of the new note from the root's pool, linked into its bucket; null when the
        block has used them all. */
    NoteRecord* addNoteRecord(InstanceVoiceManager& root, const VoiceStartInfo& record);
    /** Mono-channel bookkeeping after a voice was found for `record`. */
    void trackMonoChannel(Voice* voice, VoiceStartInfo& record, NoteRecord* note);
    void releaseNoteSlot(Voice* voice, VoiceManager* child, bool force);

    InstanceVoiceManager* root_ = nullptr;
    VoiceManager* parent_ = nullptr;
    std::vector<VoiceManager*> children_;
    VoiceOwnerList voices_;
    // Counted by the audio thread; the control side reads them to see whether voices remain.
    std::atomic<int32_t> activeCount_{0};
    std::atomic<int32_t> stoppingCount_{0};
    int32_t allocationCount_ = 0;
    int32_t polyphony_ = 128;
    int32_t polyphonyCap_ = 128;
    bool independent_;

private:
    struct NoteLookup {
        NoteRecord* found = nullptr;
        bool isNew = true;
        bool groupNeedsCount = false;
        bool failed = false;
    };

    NoteLookup lookUpNote(VoiceStartInfo& record, bool groupCounted);
    bool enforceLimits(VoiceStartInfo& record, bool isNew, bool groupNeedsCount, bool arg);
    bool refusesResumedNote(const VoiceStartInfo& record) { return !record.takesOver && isNoteResumed(record.noteId); }
    bool stealForKey(VoiceStartInfo& record);
    bool stealForGroup(VoiceStartInfo& record, VoiceGroup& group);
    bool stealForPolyphony(VoiceStartInfo& record, int32_t limit);
    bool keepsZoneAccepts(const VoiceStartInfo& record) const;
    /** The stolen voice's zone checks and what the new note inherits from it. */
    bool takeOverStolenVoice(Voice* stolen, VoiceStartInfo& record);
    Voice* chooseVoiceToSteal(const VoiceStealer* stealer, VoiceStartInfo& record, bool hideGroup);
    void stopVoicesOfNote(int32_t noteId, int32_t voiceGroup, const VoiceStartInfo& newNote);
    void stopExclusiveGroupVoices(const VoiceStartInfo& record, int32_t exclusiveGroup);
    bool subtreeHasOtherVoiceOfNote(const Voice* voice) const;
    bool hasVoiceOfNote(const Voice* voice, bool sameGroup) const;
    bool ownVoicesPlayZone(const ZoneProcessor* zone, bool includeReleased) const;
    void chooseSustainedVoice(int32_t key, int32_t mode, Voice*& chosen);
    void releaseUnsustained(int32_t key, const Voice* kept, int32_t flags, bool fade, float releaseVelocity);
    void applySustain(int32_t key, int32_t modeOverride, bool fade, int32_t flags, float releaseVelocity);
    void leaveParent();
    /** The parent; for a detached manager its cached root, so that its fading voices still
        reach the pool. */
    VoiceManager* reportTarget() const;

    NoteRecord* buckets_[kNoteBuckets] = {};
    std::vector<int32_t> groupList_;
    int32_t noteCount_ = 0;
    int32_t groupVoiceCount_ = 0;
    std::array<int32_t, kExclusiveGroups> exclusiveCounts_{};
    std::array<int32_t, kKeys> keyCounts_{};
    int32_t keyPolyphony_ = -1;
    int32_t voiceModeStealer_ = 0;
    int32_t keyStealer_ = 6;
    int32_t triggerMode_ = 0;
    int32_t protectedNotes_ = 0;
    std::array<float, kMonoChannels> lastPitch_;
    std::array<Voice*, kMonoChannels> monoVoices_{};
    std::array<VoiceGroup, kVoiceGroups> groups_{};
    bool voiceGroupsOn_ = false;
    bool retriggerVoices_ = false;
    std::atomic<bool> detached_{false}; // set by the audio thread's deferred detach, read by the purge
    bool destroyed_ = false;
    bool independentTrunk_ = false;
    bool playRelease_ = false;
    double noteFadeOutMs_ = 100.0;
    int32_t sustainMode_ = 0;
};

} // namespace Sonvar
