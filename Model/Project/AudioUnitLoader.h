#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class AudioUnitToLoad;
class MidiTrack;
class SNAudioUnitExt;
class SNAudioUnitExtNode;
class SNEffectAU;
class Song;

/** Instantiates the hosted units of a loaded project one after another: inserts first,
    then instruments, then MIDI effects by slot. It waits for each unit's connection notice
    before starting the next, shows a progress popup, re-applies each unit's saved state
    once it is live, and reports missing and failed units. Before an in-place reload it can
    keep the live units so that the reloaded project reuses them. */
class AudioUnitLoader final {
public:
    using RecordPtr = std::shared_ptr<AudioUnitToLoad>;
    using NodePtr = std::shared_ptr<SNAudioUnitExtNode>;

    static AudioUnitLoader& sharedInstance();
    AudioUnitLoader();
    ~AudioUnitLoader();
    AudioUnitLoader(const AudioUnitLoader&) = delete;
    AudioUnitLoader& operator=(const AudioUnitLoader&) = delete;

    /** The song whose tracks hold the units (the project's song when not set). */
    void setSong(Song* song) { song_ = song; }
    /** Seconds the progress popup is given before the first unit starts (tests: 0). */
    void setPopupPause(double seconds) { popupPause_ = seconds; }
    /** Tests: also receives every progress text shown. */
    void setProgressObserverForTesting(std::function<void(const std::string&)> observer) {
        progressObserver_ = std::move(observer);
    }

    // Queueing (project reader, track duplication)

    void addAudioUnitEffectToInit(RecordPtr record, uint32_t blueprintId);
    void addAudioUnitInstrToInit(RecordPtr record, uint32_t blueprintId);
    uint32_t countOfAudioUnitsToInit() const;
    /** The first record of the first id; nullptr when none is queued. */
    RecordPtr getNextAUEffectToInit();
    /** The record with the lowest slot (instruments are slot 0); nullptr when none. */
    RecordPtr getNextAUInstrToInit();

    // Running

    /** Allows disconnecting again and starts a new batch. */
    void initAUsAfterLoading();
    bool isLoading() const;
    /** Waits (10 ms steps) until nothing is loading, at most 5 s. */
    void waitUntilLoadingIsComplete();
    /** Forgets everything queued and cached (only while disconnecting is allowed). */
    void reset();

    // Reuse across an in-place reload

    void cacheAudioUnits();
    /** A cached live insert unit with the record's id and byte-identical state; it leaves the cache. */
    NodePtr getCachedAUEffect(const AudioUnitToLoad& record);
    /** A cached live instrument or MIDI-effect unit with the id; it leaves the cache. */
    NodePtr getCachedAUInstrForID(uint32_t blueprintId, bool midiEffect);
    void clearCachedAudioUnits();
    bool areAllAUsToLoadCached() const;

    // Popups

    PopupPresenter::PopupPtr getAudioUnitLoadingPopup() const;
    void makeAudioUnitLoadingPopupClosable();
    void closeAudioUnitLoadingPopup();
    void showAUnotFoundPopup();
    /** Once per run: the units whose saved state could not be read start at their defaults. */
    void showUnreadableStatesPopup();
    void finalizeAudioUnitLoading();

    /** Plug-ins that took the last run down (component sub-type and the mark's name): each is
        named once, by its refusal when the project holds it, else once the loading has finished. */
    void tellStops(std::vector<std::pair<uint32_t, std::string>> stops);

    /** The unit of the record in progress connected (nullptr: skip it without a notice). */
    void SNAudioUnitExtConnected(const platform::Notification* notification);
    void SNAudioUnitExtConnectionFailed(const platform::Notification& notification);

private:
    using Queue = std::map<std::string, std::vector<RecordPtr>>;
    static constexpr double kWaitStep = 0.01;
    static constexpr int kWaitSteps = 500;
    static constexpr double kSkipOfferDelay = 10.0;
    static constexpr uint8_t kNoSlot = 127;

    void initNextAU();
    /** Restores the record into its target; answers whether a connection notice is due. */
    bool restoreIntoTarget(AudioUnitToLoad& record, const NodePtr& blueprint);
    bool restoreInsert(SNEffectAU& effect, AudioUnitToLoad& record, const NodePtr& blueprint);
    bool restoreMidiEffect(MidiTrack& track, AudioUnitToLoad& record, const NodePtr& blueprint);
    bool restoreInstrument(const std::shared_ptr<MidiTrack>& track, AudioUnitToLoad& record, const NodePtr& blueprint);
    void restoreMissing(AudioUnitToLoad& record);
    /** The node the record's target now holds for it. */
    NodePtr nodeOfRecord(const AudioUnitToLoad& record) const;
    void showProgressPopup();
    void updateProgressText(const NodePtr& blueprint);
    static void add(Queue& queue, std::mutex& lock, RecordPtr record, uint32_t blueprintId);
    static uint32_t count(const Queue& queue, std::mutex& lock);
    static SNAudioUnitExt* host();
    /** The message of a plug-in refused after it took the app down. */
    static std::string stoppedText(const std::string& name);
    void showUntoldStops();
    Song* song() const;

    mutable std::recursive_mutex lock_; // the steps and handlers run one at a time
    mutable std::mutex effectsLock_;
    Queue auEffectsToInit_; // guarded by effectsLock_
    mutable std::mutex instrLock_;
    Queue auInstrToInit_; // guarded by instrLock_
    std::vector<RecordPtr> cachedAUEffects_;
    std::vector<RecordPtr> cachedAUInstr_;
    RecordPtr auInitializing_;
    uint32_t expectedUniqueId_ = 0; // the node whose notice ends the record in progress
    uint32_t auInitializeCount_ = 0;
    uint32_t ausToLoad_ = 0;
    uint32_t batchTotal_ = 0;
    uint32_t generation_ = 0;
    bool auNotFound_ = false;
    uint32_t auNotFoundCount_ = 0;
    uint32_t unreadableStateCount_ = 0;
    std::map<uint32_t, std::string> untoldStops_; // by sub-type
    bool showErrors_ = true;
    bool makeNewPopup_ = false;
    PopupPresenter::PopupPtr popup_;
    Song* song_ = nullptr;
    double popupPause_ = 0.2;
    std::function<void(const std::string&)> progressObserver_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(); // delayed tasks check it first
    platform::ObserverToken connectedToken_;
    platform::ObserverToken failedToken_;
};

} // namespace tonaro
