#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "Model/IO/MidiIODelegate.h"
#include "Model/Project/MainTurnNotices.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class AudioController;
class Automator;
class Keyboard;
class MidiEvent;
class MidiEventRouter;
class MidiIO;
class MidiTrack;
class Mixdown;
class Settings;
struct SNBusFeed;
class Song;
class Sonnery;
class TrackTemplate;
class Trigger;

/** The one place through which views, controllers, MIDI input and the sequencer change
    tracks: selection, arming, deletion, volume, pan, mute, sends and synth parameters,
    each written into the automation while the song plays in write mode, and the routing
    of every MIDI event to a track (MidiEventRouter). The operations are static and work
    on the shared instance, which is also the MIDI input delegate.
    Main thread, except the routing calls (any thread) and the hosted-instrument
    parameter block (the unit's thread). */
class TrackMediator final : public MidiIODelegate {
public:
    /** What the mediator drives; missing ones are the shared ones, looked up at each use. */
    struct Services {
        Song* song = nullptr;
        Automator* automator = nullptr;
        Sonnery* sonnery = nullptr;
        Trigger* trigger = nullptr;
        MidiIO* midiIO = nullptr;
        Settings* settings = nullptr;
        Keyboard* keyboard = nullptr;
        AudioController* audioController = nullptr;
        /** The transport plays / records; the shared sequencer when empty. */
        std::function<bool()> playing;
        std::function<bool()> recording;
        /** Starts (true) or stops (false) the track's recording during a running
            recording; the shared sequencer when empty. */
        std::function<void(TrackTemplate& track, bool record)> recordTrack;
        /** Restores the source of a freeze track; the shared project when empty. */
        std::function<void(const std::shared_ptr<TrackTemplate>& freezeTrack)> unfreezeTrack;
        /** Keeps live input out of a render's file. */
        Mixdown* mixdown = nullptr;
    };

    /** A synth parameter without a value. */
    static constexpr float kNoSynthValue = 2147483648.0f;
    /** Synth parameter of an automation type outside the table. */
    static constexpr int kDefaultSynthParam = 80;

    /** Observes "SNEngineStarted" and "projectLoaded" for its lifetime. */
    TrackMediator();
    explicit TrackMediator(Services services);
    ~TrackMediator() override;
    TrackMediator(const TrackMediator&) = delete;
    TrackMediator& operator=(const TrackMediator&) = delete;

    static TrackMediator& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(TrackMediator* instance);

    // Automation addressing

    /** 80 outside the table (types 100..129). */
    static int getSynthelleParamForAutomationType(uint32_t type);
    /** 0 when the parameter has no automation type. */
    static uint32_t getAutomationTypeForSynthelleParam(int param);
    static int32_t trackTarget(uint16_t trackNumber) { return int32_t(trackNumber) * 100; }

    // Queries

    /** kNoSynthValue when the track is no MIDI track or its instrument has no synth. */
    static float getCurrentValueOfTrackNumber(uint16_t trackNumber, int synthelleParam);
    /** false without the send bus (1-based) or the track's feed to it. */
    static bool isTrack(uint16_t trackNumber, uint32_t sendNumber);
    /** Seconds from the last render call of the MIDI effect in `slot` to the sample time;
        for other tracks the sample time in seconds of the engine rate. Any thread. */
    static double convertMidiEffectEventDelay(uint64_t sampleTime, uint32_t trackId, int8_t slot);

    // Track changes (each answers whether something was set; with write, the change is
    // written at the cursor while the transport plays and the track is in write mode)

    static void setTrack(const std::shared_ptr<TrackTemplate>& track, bool armed, bool draw);
    /** Mode 0 off, 1 read, 2 write; with effects also for its inserts and every send target. */
    static void setTrackNumberAutomationModeEffects(uint16_t trackNumber, int32_t automationMode,
                                                    bool effects);
    static bool setTrackNumberVolumeWriteOnlyIfChanged(uint16_t trackNumber, float volume, bool write,
                                                       bool onlyIfChanged);
    static bool setTrackNumberPanWriteOnlyIfChanged(uint16_t trackNumber, float pan, bool write,
                                                    bool onlyIfChanged);
    /** While a track is being frozen only that track's mute changes. */
    static bool setTrackNumberMuteWrite(uint16_t trackNumber, bool mute, bool write);
    /** Switches the send (1-based) and its lane's read and write flags. */
    static void setTrackNumberSendBusEnabled(uint16_t trackNumber, uint32_t sendNumber, bool enabled);
    /** Enables a disabled send; posts "trackSendLevelChanged" on the main thread at the main
        queue's next turn, once for the changes meanwhile. */
    static bool setTrackNumberSendNumberLevelWriteOnlyIfChanged(uint16_t trackNumber, uint32_t sendNumber,
                                                                float level, bool write, bool onlyIfChanged);
    /** Posts "synthelleParamChanged" ("trackNumber", "param") on the main thread at the main
        queue's next turn, once for the track's changes meanwhile: "param" is -1 when several
        parameters changed. Without writing and only if changed (the playback's automation), while
        no mixdown runs, it does not wait for the synth: the change and its notice are made on
        the synth's UI queue, and true means queued. */
    static bool setTrackNumberSynthelleParamValueWriteOnlyIfChanged(uint16_t trackNumber, int synthelleParam,
                                                                    float value, bool write,
                                                                    bool onlyIfChanged);
    static void writeCurrentValueOfTrackNumber(uint16_t trackNumber, int synthelleParam);
    /** Ends an overwrite pass of the lane while playing. */
    static void touchEndedForAutomationType(uint32_t type, uint16_t trackNumber);
    /** A hosted instrument's parameter changes become automation of the track's current
        number; call again whenever the number changes. */
    static void updateAutomationTargetIdOfTrack(MidiTrack* track);

    // Track list

    /** Serialised: one selection at a time, from any thread. */
    static void selectTrack(const std::shared_ptr<TrackTemplate>& track);
    static void selectTrack(uint16_t trackNumber);
    /** Deletes the track with its automation; moves the later tracks' automation up. */
    static bool deleteTrack(const std::shared_ptr<TrackTemplate>& track);

    // MIDI events (any thread; see MidiEventRouter)

    /** Routes one event; `source` 0..8 says what produced it, `sourceId` the sending
        MIDI-effect slot for source 4. */
    static void triggerMidiTrack(MidiTrack* track, const std::shared_ptr<MidiEvent>& event, int32_t source,
                                 uint32_t sourceId = 0);
    /** Only MIDI tracks. */
    static void triggerMidiTrackId(uint32_t trackId, const std::shared_ptr<MidiEvent>& event, int32_t source,
                                   uint32_t sourceId);
    /** A note-off of `key` after `seconds` (at least 0) on a main-run-loop timer; dropped
        when the track is gone by then. */
    static void triggerMidiTrack(MidiTrack* track, uint8_t key, int32_t source, double seconds);
    /** Silences the engine, the MIDI output and every track's units and held keys. */
    static void midiPanic();

    // MIDI input delegate

    void midiInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) override;
    /** Re-binds the tracks' MIDI ports by their stored names. */
    void midiConnectionChanged() override;
    /** Becomes the MIDI I/O delegate and enables MIDI input and output. */
    void activateMidiIO();
    /** Wakes MIDI I/O on the main thread. */
    void sonneryEngineStarted();

    /** Receives a routed event with its source. */
    using EventHandler = std::function<void(MidiTrack&, const std::shared_ptr<MidiEvent>&, int32_t source)>;
    /** Tests: routed events, and scheduled key-ups on a global queue, go to the handler
        instead (an empty handler: routed again). */
    static void setEventHandlerForTesting(EventHandler handler);

private:
    friend class MidiEventRouter;

    // Services
    Song& song() const;
    Automator& automator() const;
    Sonnery& sonnery() const;
    Trigger& trigger() const;
    MidiIO& midiIO() const;
    Settings& settings() const;
    Keyboard& keyboard() const;
    AudioController& audioController() const;
    Mixdown& mixdown() const;
    bool playing() const;
    bool recording() const;
    void recordTrack(TrackTemplate& track, bool record) const;

    std::shared_ptr<TrackTemplate> track(uint16_t trackNumber) const;
    /** The track's feed to send bus `sendNumber` (1-based); null when either is missing. */
    SNBusFeed* sendFeed(uint16_t trackNumber, uint32_t sendNumber) const;
    /** Volume (type 1) or pan (type 2). */
    bool setFader(uint16_t trackNumber, uint32_t type, float value, bool write, bool onlyIfChanged);
    /** The transport plays and the target is in write mode. */
    bool writesAutomation(int32_t target) const;
    /** With write and writesAutomation: the value at the cursor. */
    void writeAtCursor(float value, int32_t curve, uint32_t type, int32_t target, bool changeMode) const;
    /** Before the first point of an empty lane at a cursor above 0: the previous value
        one tick before the cursor. */
    void writePreviousValueIfLaneEmpty(float previous, uint32_t type, int32_t target) const;
    void setArmed(TrackTemplate& track, bool armed, bool draw);
    void select(const std::shared_ptr<TrackTemplate>& track);
    void deleteAutomationOfTrack(const TrackTemplate& track);

    Services services_;
    std::unique_ptr<MidiEventRouter> router_;
    std::mutex selectionLock_;        // one selection at a time
    bool rememberedArmState_ = false; // guarded by selectionLock_
    std::shared_ptr<char> alive_ = std::make_shared<char>(); // queued tasks hold it weakly
    MainTurnNotices synthParamNotices_{"synthelleParamChanged", "trackNumber", "param"};
    MainTurnNotices sendLevelNotices_{"trackSendLevelChanged"};
    platform::ObserverToken engineStartedObserver_;
    platform::ObserverToken projectLoadedObserver_;
};

} // namespace tonaro
