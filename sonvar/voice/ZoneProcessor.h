#pragma once
// The module processor of one zone of a layer: its key and velocity ranges, the notes it turns
// into voices through the layer's voice manager, and the rendering of its voices into its
// destination with the slot's gain and pan and its sends.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

#include "brimvale/base/IBStream.h"
#include "sonvar/core/KmxModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/core/Voice.h"
#include "sonvar/voice/VariationGroups.h"
#include "sonvar/voice/KeyZoneTable.h"

namespace Sonvar {

class BusProcessor;
class EventList;
class MIDIMonitor;
class ModulationModule;
class VoiceManager;
class VoiceProcessor;
class ZoneManager;

/** Control side: the setters, `setNoteOffTrigger`, `collectGarbage`. Audio thread: `process`,
    `commitChanges`, note handling and rendering. The key range is handed over lock-free: the
    control side stores it, the audio thread moves the zone in its key table at its next commit. */
class ZoneProcessor : public KmxModuleProcessor {
    BRIMVALE_CLASS(ZoneProcessor, KmxModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x4B1D7E30, 0x9A2C4F16, 0xB8E5037D, 0x62C9A1F4};
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kSends = 4;
    static constexpr int32_t kScratchFrames = 1024;
    /** Row-state entries beyond this answer kTooManyEntries. */
    static constexpr int32_t kMaxRowEntries = 20480;
    /** Note-off selections. */
    enum NoteOffSelection : int32_t {
        kKeepLoudest = 0,
        kKeepLast = 1,
        kKeepFirst = 2,
        kReleaseAll = 4,
        kReleaseRetriggered = 6,
    };

    ZoneProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    // Ranges (any thread reads; control side writes).
    int32_t getKeyLow() const { return unpackLow(keyRange_.load(std::memory_order_acquire)); }
    int32_t getKeyHigh() const { return unpackHigh(keyRange_.load(std::memory_order_acquire)); }
    /** Control side. Stored at once; a registered zone moves in its key table at the audio
        thread's next commit. */
    void setKeyRange(int32_t low, int32_t high);
    void setVelocityRange(int32_t low, int32_t high);
    virtual int32_t getVelocityLow() const { return velocityLow_.load(std::memory_order_relaxed); }
    virtual int32_t getVelocityHigh() const { return velocityHigh_.load(std::memory_order_relaxed); }
    /** `velocity` 0..127; `releaseTriggered` for the 0x4000 flag. */
    virtual bool acceptsVelocity(int32_t velocity, bool /*releaseTriggered*/) const {
        return velocity >= getVelocityLow() && velocity <= getVelocityHigh();
    }
    /** A key within the range and a velocity (0..1) the zone accepts. */
    bool acceptsNote(int32_t key, float velocity) const {
        return key >= getKeyLow() && key <= getKeyHigh() && acceptsVelocity(int32_t(velocity * 127.0f + 0.5f), false);
    }
    /** Where `velocity` (0..1) lies in the velocity range: 0..1; for a one-value range 1 on it,
        else 0. */
    float velocityPosition(float velocity) const;

    // Settings (control side).
    void setUnisonVoices(int32_t count) { unisonVoices_ = count; }
    void setTuningCents(double cents) { tuningCents_ = cents; }
    /** From off: a cleared note-off-trigger table (made the first time); off keeps the table. */
    void setNoteOffTrigger(bool on);
    /** Control side: makes the note-off-trigger table, so that switching the mode on later
        allocates nothing. */
    void reserveNoteOffTable();
    bool hasNoteOffTable() const { return keyWaits_ != nullptr; }
    bool isNoteOffTrigger() const { return noteOffTrigger_; }
    /** Position stored for a key waiting for its note-off; 0 outside 0..127 or without table. */
    int64_t getPendingKeyTime(int32_t key) const;
    int32_t waitingKeyCount() const { return waitingKeys_; }
    void setPreview(bool preview) { preview_ = preview; }
    void setUseSlotGain(bool on) { useSlotGain_ = on; }
    void setZoneMuted(bool muted) { zoneMuted_ = muted; }
    /** References handed to the audio thread at its next commit (retained; null for none). */
    void setMidiSource(EventList* source);
    void setAudioDestination(BusProcessor* destination);
    void setSendDestination(int32_t index, BusProcessor* destination);
    BusProcessor* pendingAudioDestination() const { return destination_.pending(); }
    BusProcessor* activeAudioDestination() const { return destination_.active(); }
    /** Creates the sends table when a level is not 0 (or a flag is false). */
    void setSendLevel(int32_t index, float level);
    void setSendFollowsSlot(int32_t index, bool follows);
    float sendLevel(int32_t index) const;
    bool hasSends() const { return sends_ != nullptr; }

    /** Reads a row's parameter state: header (format byte 1, byte-order byte, 2 reserved), an
        int32 count, then per entry an id and a double, or -1, a parameter id, a size and that
        many bytes. 0 complete; 2 another format; kTooManyEntries; -1 for a size beyond the
        bytes left or a short read. */
    int32_t readRowState(int32_t row, Brimvale::IBStream* stream);

    // Zone kinds.

    /** Bytes of the zone kind's voice processor. */
    virtual int32_t getVoiceProcessorSize() const;
    /** Builds the zone kind's voice processor in `memory`; none in the base. */
    virtual VoiceProcessor* createVoiceProcessor(void* /*memory*/, Voice& /*voice*/, const VoiceStartInfo& /*record*/) {
        return nullptr;
    }
    virtual int32_t startValueA() { return 0; }
    virtual int32_t startValueB(const VoiceStartInfo& /*record*/, int32_t /*startArg*/) { return 0; }
    /** Row parameters of the zone kind; the base keeps nothing. */
    virtual void setRowParameter(int32_t /*row*/, int32_t /*id*/, double /*value*/) {}
    virtual void setRowParameterData(int32_t /*row*/, int32_t /*id*/, Brimvale::IBStream* /*stream*/) {}
    /** Control side, before a row value read from a row state is set: what the zone kind
        prepares for it (its modulator made the zone's own); nothing in the base. */
    virtual void prepareRowValue(int32_t /*rowParameter*/, double /*value*/) {}
    /** Control side. Source 1 or 2 of a row reads output `output` of `module` (null: none);
        `outputInfo` is the module's answer for that output (non-zero: bipolar). */
    virtual void connectRowModule(int32_t /*row*/, int32_t /*source*/, ModulationModule* /*module*/,
                                  int32_t /*output*/, int32_t /*outputInfo*/) {}

    // Audio thread.

    VoiceZoneList& voices() { return voices_; }
    int32_t voiceCount() const { return voices_.count(); }
    /** No voice sounding and no key waiting for its note-off. */
    bool isIdle() override;
    void commitChanges() override;
    int32_t process(BlockContext& context) override;
    /** What a note-off hands the voice it starts in note-off-trigger mode. */
    struct ReleaseTrigger {
        float releaseVelocity = 0.0f;
        /** Samples from the recorded note-on to the note-off. */
        int64_t heldSamples = 0;
    };
    /** A release-triggered voice's record carries `trigger`'s release velocity and, in
        `zoneField1`, the held time in 32-sample steps. */
    void noteOn(BlockContext& context, int32_t key, float velocity, int32_t noteId, int32_t flags, int32_t offset,
                const ReleaseTrigger* trigger = nullptr);
    /** `noteId` the incoming id the voices were started for (their translated id), -1 for any;
        `key` -1 for any. */
    void noteOff(int32_t key, int32_t noteId, int32_t selection, float releaseVelocity);
    /** The incoming id behind an engine id, -1 without one. */
    static int32_t incomingNoteId(BlockContext& context, int32_t engineId);
    /** Hard: every voice released fast; soft: the playing ones released. */
    void allNotesOff(bool hard);
    /** Renders the voices over [offset, offset + count) of the block. */
    void renderVoices(BlockContext& context, int32_t offset, int32_t count);
    /** Whether the last rendering went straight into the destination. */
    bool renderedDirect() const { return renderedDirect_; }
    void collectGarbage(int32_t mode) override;
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    int32_t setupLinks(LinkContext& link) override;

    // Zone manager bookkeeping (audio thread and link pass).

    ZoneKeyNode* keyNodes() { return keyNodes_; }
    KeyZoneTable* keyTable() const { return keyTable_; }
    void setKeyTable(KeyZoneTable* table, int32_t low, int32_t high) {
        keyTable_ = table;
        tableLow_ = low;
        tableHigh_ = high;
    }
    int32_t tableKeyLow() const { return tableLow_; }
    int32_t tableKeyHigh() const { return tableHigh_; }
    bool isZoneRegistered() const { return zoneRegistered_; }
    void setZoneRegistered(bool registered) { zoneRegistered_ = registered; }
    bool isActiveListed() const { return activeListed_; }
    void setActiveListed(bool listed) { activeListed_ = listed; }
    bool removeRequested() const { return removeRequested_; }
    void setRemoveRequested(bool requested) { removeRequested_ = requested; }
    bool reregistered() const { return reregistered_; }
    void setReregistered(bool marked) { reregistered_ = marked; }
    void setRestricted(bool restricted) { restricted_ = restricted; }
    bool isRestricted() const { return restricted_; }
    /** What the variation groups know of the zone, with the zone behind it. */
    struct ZoneVariation : VariationZone {
        ZoneProcessor* zone = nullptr;
    };
    /** "Mode Group" 1..16 of the layer's variation groups; 0 for none. Control side. */
    void setModeGroup(int32_t group) { modeGroup_ = group; }
    int32_t modeGroup() const { return modeGroup_; }
    /** Audio thread: the zone's identity for this block's choice. */
    const ZoneVariation& variationZone();
    /** Audio thread: the zone won the choice for `key` in this block; a zone of a mode group
        plays only the keys it won. */
    void grantKey(int32_t key) { grantedKeys_.set(size_t(key & 127)); }
    void setZoneIndex(int32_t index) { zoneIndex_ = index; }
    int32_t zoneIndex() const { return zoneIndex_; }

protected:
    ~ZoneProcessor() override;
    /** The zone kind's last say on a note that passed the range tests: it may replace
        `velocity` (0..1) or refuse the note (false). */
    virtual bool resolveNoteVelocity(BlockContext& /*context*/, float& /*velocity*/, bool /*releaseTriggered*/) {
        return true;
    }
    /** Every voice of the list is free. */
    bool voicesIdle();
    /** The monitor the zone reads controllers from: its linked one, else the slot's. */
    const MIDIMonitor* controllerMonitor(const BlockContext& context) const;
    bool sustainDown(const BlockContext& context, int32_t channel) const;

private:
    struct Send {
        LockFree::SyncPointer<BusProcessor> destination;
        float level = 0.0f;
        float currentLevel = 0.0f;
        float pan = 0.0f;
        float currentPan = 0.0f;
        bool followsSlot = true;
    };
    struct KeyWait {
        float velocity = 0.0f;
        int64_t position = 0;
    };

    static uint32_t packRange(int32_t low, int32_t high) {
        return uint32_t(uint16_t(int16_t(low))) << 16 | uint16_t(int16_t(high));
    }
    static int32_t unpackLow(uint32_t packed) { return int16_t(uint16_t(packed >> 16)); }
    static int32_t unpackHigh(uint32_t packed) { return int16_t(uint16_t(packed & 0xFFFF)); }

    /** The events and voices of the block, the layer's part already in `context`. */
    void processEvents(BlockContext& context);
    void ensureSends();
    void handleEvent(BlockContext& context, const Brimvale::Kmx::Event& event);
    void releaseRetriggered();
    /** "Keeps Zone" legato: the voice manager carries the zone's voice on to keys and velocities
        outside its ranges. */
    bool takesMonoLine(BlockContext& context);
    /** Whether the slot's note expressions let this zone (or a processor enclosing it) play the
        note; notes without expressions play everywhere. */
    bool expressionAdmits(BlockContext& context, int32_t noteId) const;
    /** A mono voice manager's note change back to a still-held key (the zone manager's
        retrigger): the key starts again unless it sounds already. */
    void changeMonoNote(BlockContext& context, const Brimvale::Kmx::Event& event);
    float slotGainOf(const BlockContext& context, float& pan) const;
    void mixScratch(Brimvale::Kmx::BusBuffers& destination, int32_t offset, int32_t count, float startGain,
                    float startPan, float gain, float pan) const;

    ZoneKeyNode keyNodes_[kKeys];
    ZoneVariation variation_;
    std::bitset<kKeys> grantedKeys_;
    int32_t modeGroup_ = 0;
    VoiceZoneList voices_;
    LockFree::SyncPointer<EventList> midiSource_;
    LockFree::SyncPointer<BusProcessor> destination_;
    std::unique_ptr<Send[]> sends_;
    std::unique_ptr<KeyWait[]> keyWaits_;
    std::unique_ptr<float[]> scratch_;
    std::atomic<uint32_t> keyRange_{packRange(0, 127)};
    std::atomic<int32_t> velocityLow_{0};
    std::atomic<int32_t> velocityHigh_{127};
    KeyZoneTable* keyTable_ = nullptr;
    int32_t tableLow_ = 0;
    int32_t tableHigh_ = -1;
    int32_t zoneIndex_ = 0;
    int32_t unisonVoices_ = 1;
    double tuningCents_ = 0.0;
    int32_t waitingKeys_ = 0;
    int64_t position_ = 0;
    float smoothedGain_ = 1.0f;
    float smoothedPan_ = 0.0f;
    bool noteOffTrigger_ = false;
    bool preview_ = false;
    bool useSlotGain_ = true;
    bool zoneMuted_ = false;
    bool firstBlock_ = true;
    bool silenced_ = false;
    bool renderedDirect_ = true;
    bool zoneRegistered_ = false;
    bool activeListed_ = false;
    bool removeRequested_ = false;
    bool reregistered_ = false;
    bool restricted_ = false;
    /** Set per block by `takesMonoLine`. */
    bool anyKey_ = false;
};

} // namespace Sonvar
