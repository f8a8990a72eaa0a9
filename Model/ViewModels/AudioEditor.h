#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace platform {
class DispatchTimer;
}

namespace tonaro {

class AudioUndoManager;
class SNBus;
class SNSound;
struct TriggerSoundParams;

/** The audio editor's model: the edited sound, its preview through the player from a
    cursor that stops or loops at the right marker, destructive edits of a range of its
    audio file with numbered undo copies, and renaming the file.
    Threads: the cursor, the markers and the flags are atomics read by the render thread;
    the sound and the bus are swapped under a lock. Edits, undo and redo take the edit lock:
    one runs at a time, and undo, redo (and the screen's split) are refused while an edit
    holds it. */
class AudioEditor {
public:
    /** Track id and note id of the preview voice. */
    static constexpr uint32_t kPreviewId = 6666666;
    /** Action codes of the sound's edit operation. */
    enum Action : int32_t { kTrim = 0, kErase = 1, kInsertSilence = 2, kReverse = 3, kNormalize = 4,
                            kGainLimited = 5, kGain = 6, kFadeIn = 7, kFadeOut = 8 };
    static constexpr int32_t kUndoTypeRenamed = 45;
    static constexpr int32_t kUndoTypeEdited = 46;
    /** A selection shorter than this plays to left + this. */
    static constexpr float kShortestSelection = 0.02f;

    /** What the preview plays through and what an edit stops; the shared engine by default. */
    struct Services {
        std::function<void(TriggerSoundParams&)> playSound;
        /** Stops voices of the preview ids (instrument -1 any) with an urgency. */
        std::function<void(int32_t instrId, int urgency)> stopPreview;
        std::function<void(float gain)> changePreviewGain;
        std::function<void()> stopSong;
        /** A short preview of the sound at a time, as the playhead is dragged. */
        std::function<void(const std::shared_ptr<SNSound>&, float seconds, const std::shared_ptr<SNBus>&)> scrub;
        /** The bus previews play on: the router's output bus 1. */
        std::function<std::shared_ptr<SNBus>()> previewBus;
        static Services shared();
    };

    AudioEditor();
    explicit AudioEditor(Services services);
    virtual ~AudioEditor();
    AudioEditor(const AudioEditor&) = delete;
    AudioEditor& operator=(const AudioEditor&) = delete;

    std::shared_ptr<SNSound> sound() const;
    virtual void setSound(std::shared_ptr<SNSound> sound);
    std::shared_ptr<SNBus> bus() const;
    void setBus(std::shared_ptr<SNBus> bus);
    /** The bus becomes the services' preview bus. */
    void updateBus();
    AudioUndoManager& undoManager() const { return *undoManager_; }

    bool playing() const { return playing_.load(); }
    bool looping() const { return looping_.load(); }
    void setLooping(bool looping) { looping_.store(looping); }
    float gain() const { return gain_.load(); }
    virtual void setGain(float gain);
    /** While playing the time since the preview's position 0 sounded (also stored). */
    float cursor();
    /** A different value is stored and "audioEditorPlayheadChanged" posted. */
    virtual void setCursor(float seconds);
    float markerLeft() const { return markerLeft_.load(); }
    void setMarkerLeft(float seconds) { markerLeft_.store(seconds); }
    float markerRight() const { return markerRight_.load(); }
    void setMarkerRight(float seconds) { markerRight_.store(seconds); }
    uint64_t playbackStartTime() const { return playbackStartTime_.load(); }

    virtual void play();
    virtual void pause();
    void stopNow();
    /** Lets the sound be heard at the cursor on the preview bus. */
    void scrubAtCursor();
    /** Arms the timer that stops or loops the preview at the right marker; false when it
        stopped the preview at once. */
    bool startTimerMarkerRight();
    void rightMarkerTimerFire();

    /** Applies an action to start..end seconds of the file. Raises NSRangeException for a
        bad selection and NSDestinationInvalidException for too little disk space before
        anything changes, and "AudioEditorUndoException" when no undo copy could be made. */
    virtual void performAction(int32_t action, float start, float end, float parameter);
    /** Renames the file, the regions playing it and the undo copies; false when the name is
        taken or the move fails, nothing changed then. */
    virtual bool renameSound(const std::string& newPath);
    /** An undo copy of the current file; false when none could be made. `projectStep`: the edit
        it is made for is a step of the project's history too (the take's tempo), which an undo or
        a redo of this edit takes along. */
    bool saveUndo(bool projectStep = false);
    /** Any thread: the edit the next undo (or redo) of the file takes back (brings back) is a step
        of the project's history too. */
    bool nextEditIsProjectStep(bool undo) const;
    /** False when an edit runs or there is no sound. */
    bool undo() { return undoRedo(true); }
    bool redo() { return undoRedo(false); }
    bool undoRedo(bool undo);
    /** Held by an edit; the screen's split takes it too. */
    std::unique_lock<std::recursive_mutex> tryLockEdits() { return std::unique_lock(editLock_, std::try_to_lock); }

protected:
    /** How an edit treats its surroundings. */
    struct EditRules {
        /** The song's regions playing the sound are refreshed afterwards. */
        bool refreshRegions = true;
        /** 0 MB free refuses the edit; otherwise only a negative (unknown) figure skips the check
            and 0 counts as unknown too. */
        bool zeroFreeRefuses = false;
        /** The range check sees the end cut to four decimals (an end a few hundred-thousandths
            past the length is the length); the edit still runs to the frame of the given end. */
        bool truncateEnd = false;
        /** No undo copy refuses the edit; otherwise the edit goes on without one (the caller
            keeps versions of its own). */
        bool undoCopyRequired = true;
    };
    /** performAction's checks and edit under the edit lock, by the rules. */
    void applyEdit(int32_t action, float start, float end, float parameter, const EditRules& rules);
    /** The notice posted when the cursor moves, playback starts or pauses. */
    virtual const char* playheadNotice() const;
    /** Stores the gain; false when it was the same. */
    bool storeGain(float gain) { return gain_.exchange(gain) != gain; }
    void storeCursor(float seconds) { cursor_.store(seconds); }
    void setPlaybackStartTime(uint64_t time) { playbackStartTime_.store(time); }
    float soundLength() const;

private:
    void stopPreviewVoices(int32_t instrId, int urgency) const;
    void armTimer(double seconds);
    void dropTimer();

    Services services_;
    mutable std::mutex stateLock_;
    std::shared_ptr<SNSound> sound_; // guarded by stateLock_
    std::shared_ptr<SNBus> bus_;     // guarded by stateLock_
    std::unique_ptr<AudioUndoManager> undoManager_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> looping_{false};
    std::atomic<float> gain_{1.0f};
    std::atomic<float> cursor_{0};
    std::atomic<float> markerLeft_{0};
    std::atomic<float> markerRight_{0};
    std::atomic<uint64_t> playbackStartTime_{0};
    std::mutex timerLock_;
    std::shared_ptr<platform::DispatchTimer> rightMarkerTimer_; // guarded by timerLock_
    std::recursive_mutex editLock_;
    mutable std::mutex projectStepsLock_;
    /** The undo copies, by file and number, made for edits that are project steps too. */
    std::set<std::pair<std::string, uint32_t>> projectSteps_; // guarded by projectStepsLock_
    /** Timer firings run while the model lives: the destructor takes the lock and clears it. */
    struct Alive {
        std::mutex lock;
        AudioEditor* editor = nullptr;
    };
    std::shared_ptr<Alive> alive_;
};

} // namespace tonaro
