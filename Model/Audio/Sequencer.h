#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/Project/HistoryTurns.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class AudioController;
class AudioFileConverter;
class AudioRegion;
class Metronome;
class MidiEvent;
class MidiIO;
class MidiTrack;
class Mixdown;
class PWThread;
class RegionTemplate;
class SNAudioFileWriter;
class Settings;
class Song;
class Sonnery;
class SoundLane;
class TrackTemplate;
class Trigger;

/** The transport: starts and stops playback, runs the playback thread that walks the song
    one tick at a time on the host clock, hands each tick's MIDI events, audio regions and
    clicks to the trigger, drives the cycle and the count-in, sends MIDI clock and song
    position, renders the engine block by block during an offline mixdown and reports the
    transport state to the engine's hosts. Recording: a new MIDI region on every armed MIDI
    track and a new WAV take and region on every armed audio track, punch in and out, one
    take per cycle pass, regions growing with the cursor, and the takes completed one after
    another on the serial queue "audioFileWriteQueue".
    Threads: setPlaying() and setRecording() on the main thread; the playback thread holds
    playbackLock for its whole run; the flags are shared plain atomics, and setting
    playbackTimingChanged is how other threads steer the running loop. Tracks and regions
    are changed under the song's track-list lock and each track's region-list lock. */
class Sequencer {
public:
    /** What the transport drives; missing services are the shared ones. */
    struct Services {
        Sonnery* sonnery = nullptr;
        Song* song = nullptr;
        Metronome* metronome = nullptr;
        MidiIO* midiIO = nullptr;
        Trigger* trigger = nullptr;
        Mixdown* mixdown = nullptr;
        Settings* settings = nullptr;
        PWThread* clock = nullptr;
        /** The pacing sleep in seconds; Thread::sleepFor when empty. */
        std::function<void(double)> sleep;
        /** Saves the project with an undo type; the shared project when empty. */
        std::function<void(int32_t, uint16_t)> saveInBackground;
        /** The playback thread raises its scheduling priority. */
        bool raisePriority = true;
        AudioController* audioController = nullptr;
        /** Converts takes recorded at another device rate. */
        AudioFileConverter* converter = nullptr;
        /** Once a recording has finished: saves the project as its undo step and
            auto-quantizes the MIDI regions recorded, unless the recording kept no take (the
            second argument is false then); the shared project when empty. Runs on a global
            queue, in the place in the undo history taken at the stop. */
        std::function<void(const std::vector<std::shared_ptr<RegionTemplate>>&, bool)> saveRecording;
        /** The place of a recording's step in the undo history; the shared project's when empty. */
        std::function<std::shared_ptr<HistoryTurns::Turn>()> takeHistoryTurn;
    };

    static constexpr double kThreadPriority = 0.74;
    /** Longest single sleep of the pacing wait. */
    static constexpr double kMaxSleepSeconds = 0.1;
    static constexpr uint32_t kOfflineBlockFrames = 64;
    static constexpr uint32_t kWriterFlushBytes = 100000;
    static constexpr float kRecordingLimitSeconds = 14400.0f;
    static constexpr int32_t kSongLengthFactor = 10;
    static constexpr int32_t kTicksPerSixteenth = 12;
    static constexpr int32_t kClocksPerBeat = 24;
    static constexpr int32_t kAutomationUndoType = 40;
    static constexpr int32_t kRecordingUndoType = 33;
    /** Takes of one stop larger than this together show the "Saving" popup. */
    static constexpr float kSavingPopupMb = 30.0f;
    /** Growing regions are refreshed at most this often. */
    static constexpr double kRegionUpdateInterval = 0.06666667;
    /** Recorded audio regions of at most this length are deleted. */
    static constexpr uint32_t kShortestTakeTicks = 2;

    /** Drives the shared services. */
    Sequencer();
    /** Missing services are the shared ones. */
    explicit Sequencer(Services services);
    /** Stops a run first. */
    virtual ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    static Sequencer& sharedInstance();

    // Transport

    bool playing() const { return playing_.load(); }
    /** Starts a run on a new playback thread or stops it; stopping returns once the thread
        has ended, also that of a run that ended by itself. Nothing else when unchanged. */
    void setPlaying(bool playing);
    /** Whether a playback thread is left to join (running, or ended and not joined yet). */
    bool holdsRunThreadForTesting() const;
    /** Counts the calls of setPlaying(false), also those that found the transport stopped: a
        mixdown that is starting learns of a stop asked for meanwhile (a project load's). */
    uint64_t stopRequests() const { return stopRequests_.load(); }
    /** Waits for the thread of a run that stopped itself (the end of a mixdown) to end, so
        that none is left unjoined; nothing while a run plays. Not from the run's own blocks. */
    void collectEndedRun();
    bool recording() const { return recording_.load(); }
    /** Recording on starts the armed tracks (at the left locator for a stopped looping
        song; at punch-in with punch-in on) and the transport, with a count-in or pre-roll
        when the metronome asks for one; off completes the takes, and during the count-in
        also stops the transport. Nothing when unchanged. */
    void setRecording(bool recording);
    /** setRecording(false); observer of "SNAudioRouteChanged". */
    void stopRecording();
    bool precounting() const { return precounting_.load(); }
    int32_t recordingStartTick() const { return recordingStartTick_.load(); }
    float progress() const { return progress_.load(); }
    void setProgress(float progress) { progress_.store(progress); }
    bool midiClockEnabled() const { return midiClockEnabled_.load(); }
    /** Posts "settingChanged" on a change. */
    void setMidiClockEnabled(bool enabled);
    /** Resynchronises a running thread (tempo or audio-route change). */
    void updateTiming();
    /** The engine's beat: |cursor / ticksPerBeat| + 1. */
    void updateBeat();
    /** Song position in sixteenths (of the recording start while counting in) to every port. */
    void sendSongPosOverMidi();
    /** Silences everything the sequencer started; posts "releaseAllButTouchedKeys". */
    void stopPlaybackSourcesAndKeys();

    // Timing of the current run

    /** Nanoseconds per tick as the thread computes them, truncated. */
    static uint64_t nanosecondsPerTick(float tempo, uint16_t ticksPerBeat);
    static float samplesPerTick(float sampleRate, float tempo, uint16_t ticksPerBeat);
    bool playbackThreadRunning() const { return playbackThreadRunning_.load(); }
    int32_t playbackStartCursor() const { return playbackStartCursor_.load(); }
    uint64_t playbackStartTime() const { return playbackStartTime_.load(); }

    /** Playback thread. Triggers everything due at a tick. */
    void triggerTick(int32_t tick);
    /** Playback thread. The jump at the end of the cycle; while recording it closes the
        pass: audio takes are handed over at the jump's due time and new ones start. */
    void finishLoop();

    // Recording

    /** Every armed, unmuted, unfrozen track starts recording. */
    void startRecordingArmedTracks();
    /** Adds the track's recording region at the cursor (the left locator while a looping
        song plays). */
    void startRecordingMidiTrack(MidiTrack& track);
    /** Writes the recorded events into the recording region, or deletes a region that
        stayed empty or was made during the count-in; true when a region was kept. */
    bool stopRecordingMidiTrack(MidiTrack* track);
    /** Opens a take file and a recording region for an available input; nothing else. */
    void startRecordingSoundLane(SoundLane& track);
    /** Playback thread. Arms the waiting take writers with the host time now. */
    void triggerRecordingSoundLanes();
    /** Closes the takes of these tracks, with the "Saving" popup when they are large. */
    void stopRecordingSoundLanes(const std::vector<std::shared_ptr<SoundLane>>& tracks);
    /** Closes one take, drops its hidden name, deletes a short region, converts a take of
        another rate and queues the region's completion. */
    void stopRecordingSoundLane(const std::shared_ptr<SoundLane>& track,
                                const std::shared_ptr<AudioRegion>& region,
                                const std::shared_ptr<SNAudioFileWriter>& writer);
    /** Saving queue. Gives the region the take as its sound and length, or deletes it. */
    void writeRegion(const std::shared_ptr<AudioRegion>& region, const std::string& soundPath,
                     const std::shared_ptr<SoundLane>& track);
    /** Counts a completed take; after the last one finishes the recording. */
    void decreaseTracksToSave();
    /** Song length, "regionSelected" and the save with auto-quantize. */
    void finishRecording();
    /** Grows the recording regions to the cursor; observer of "playheadChanged". */
    void updateRecordedRegions();

private:
    struct Run;
    enum class Step { Continue, Restart, Leave };

    // Playback thread
    void playbackThread();
    void prepareRun(Run& run);
    /** Before a mixdown: waits, bounded, while an instrument of the song reads its samples,
        whose notes would otherwise be skipped. */
    void waitForLoadingInstruments() const;
    bool songHasLoadingInstrument() const;
    void startMidiClock(const Run& run);
    void runTickLoop(Run& run);
    Step resynchronise(Run& run);
    Step pace(Run& run);
    Step renderMixdownBlock(Run& run);
    Step guardRecording(const Run& run);
    Step applyMixdownEnd(Run& run);
    Step applyPositionRules(Run& run);
    void precacheForNextLoop(Run& run);
    void advance(Run& run);
    void endRun(const Run& run);
    void showRecordingLimitPopup();

    // Ticks
    void triggerMetronome(int32_t tick);
    void triggerTrack(TrackTemplate& track, int32_t tick);
    void triggerSoundLaneEvent(SoundLane& track, const MidiEvent& event, int32_t tick);
    void restartSoundingRegions(SoundLane& track, int32_t tick);
    void silenceTrack(TrackTemplate& track);

    // Transport
    void stopTransport();
    void joinFinishedThread();
    int32_t countInTicks() const;
    void sendSystemEvent(const MidiEvent& event);
    void installPlayStateBlock();
    void playState(bool* playing, bool* recording, double* samplePos, double* beat, double* barStart,
                   bool* looping, double* left, double* right, double* tempo, int* beatsPerBar,
                   int* beatUnit) const;
    bool mixdownRunning() const;
    bool offlineMixdown() const;
    float seconds(int32_t ticks) const;
    void sleep(double seconds) const;

    // Recording
    struct TakeHandOver;
    void startRecording();
    void endRecording();
    std::vector<TakeHandOver> closeRecordingPass();
    void handOverTakes(std::vector<TakeHandOver> takes, uint64_t due);
    void startRecordingSoundLanesOfNextPass();
    bool isInputAvailable(const SoundLane& track) const;
    void showSavingPopup(size_t trackCount);
    void addRecordedMidiRegion(const std::shared_ptr<RegionTemplate>& region);

    Services services_;
    std::atomic<bool> playing_{false};
    std::atomic<uint64_t> stopRequests_{0};
    std::atomic<bool> recording_{false};
    std::atomic<bool> precounting_{false};
    std::atomic<bool> wasPrecounting_{false};
    std::atomic<int32_t> recordingStartTick_{0};
    std::atomic<float> progress_{0.0f};
    platform::Semaphore playbackLock_{1}; // held by the playback thread for its whole run
    std::atomic<bool> playbackThreadRunning_{false};
    std::atomic<bool> playbackTimingChanged_{true};
    std::atomic<bool> triggerAllAudioRegions_{false};
    std::atomic<int32_t> playbackStartCursor_{0};
    std::atomic<uint64_t> playbackStartTime_{0};
    std::atomic<bool> midiClockEnabled_{false};
    std::shared_ptr<MidiEvent> midiClockEvent_;
    std::shared_ptr<MidiEvent> midiStartEvent_;
    std::shared_ptr<MidiEvent> midiContinueEvent_;
    std::shared_ptr<MidiEvent> midiStopEvent_;
    std::shared_ptr<MidiEvent> midiSongPosEvent_;

    platform::MonitorLock monitor_; // the transport's own monitor, around setPlaying()
    mutable std::mutex threadLock_;
    std::thread thread_; // guarded by threadLock_
    std::atomic<uint32_t> prevAutomationValueCount_{0};
    /** Lets delayed tasks run only while this object lives. */
    struct Lifeline {
        std::mutex lock;
        Sequencer* self; // guarded by lock; nullptr once destroyed
    };
    std::shared_ptr<Lifeline> lifeline_;
    platform::ObserverToken tempoObserver_;
    platform::ObserverToken routeObserver_;
    platform::ObserverToken playheadObserver_;

    std::atomic<uint64_t> lastRecRegionUpdateTime_{0}; // host time
    std::mutex recordedMidiRegionsLock_;
    std::vector<std::shared_ptr<RegionTemplate>> recordedMidiRegions_; // guarded by recordedMidiRegionsLock_
    std::atomic<uint32_t> soundLanesToSave_{0};
    std::atomic<bool> requireFinishRecording_{false};
    std::atomic<bool> audioTakeKept_{false}; // a take became a region since the last finish
    std::mutex recordingTurnLock_;
    // The place of the recording's undo step, from the stop to its save; guarded by recordingTurnLock_.
    std::shared_ptr<HistoryTurns::Turn> recordingTurn_;
    std::unique_ptr<platform::DispatchQueue> soundLaneSavingQueue_; // "audioFileWriteQueue"
};

} // namespace tonaro
