#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/ProjectBytes.h"
#include "Model/File/ProjectSettings.h"
#include "Model/File/WriteFailureNotice.h"
#include "Model/Project/AudioFolderClaims.h"
#include "Model/Project/HistoryTurns.h"
#include "Model/Project/QuantParams.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class FileManager;
class Instrument;
class KeptTrackSettings;
class MidiFileIO;
class ProjectFileIO;
class RegionTemplate;
class SNInterAppNode;
class Song;
class TrackFreezer;
class TrackTemplate;
class UndoManager;

/** The one document of the app: the song for the whole run, the readers and writers of
    project and MIDI files bound to it, the undo history, the snap grid and the quantize
    settings. Loading clears the song and fills it again; every undoable change is saved
    at once, and undo and redo exchange the project file with a step and reload it while
    keeping the mixer and view settings of the tracks.
    The views call it on the main thread; saves in the background and undo and redo run on
    the default-priority global queue, each in its turn of the history (historyTurns_), so
    that an undo or a redo acts after the background saves asked for before it. `loading`
    spans every rebuild of the song and keeps saves and a second undo out.
    A load, an undo, a redo, a song import, a freeze's and an unfreeze's change of the song is
    each one rebuild (Rebuild): it acts in its turn of the history, so none overlaps another and
    a step asked for during one is saved after it. */
class Project : public ProjectSettings {
public:
    static constexpr const char* kDefaultProjectName = "My Project";
    static constexpr const char* kDefaultTemplateName = "Create Project with MIDI and Audio Track [Template]";
    /** Folder of the bundle that holds the factory templates. */
    static constexpr const char* kFactoryTemplateFolder = "factoryTemplates";
    /** UndoType of a recording, whose new takes stay in the Audio folder. */
    static constexpr int32_t kUndoTypeRecording = 33;
    static constexpr int32_t kUndoTypeAutoQuantization = 50;

    /** The app's instance, on the shared undo manager. Observes "instrChanged", "tempoChanged" and
        the Audiobus connection and port-name changes. */
    static Project& sharedInstance();
    Project();
    /** Tests make their own, with their own undo manager. */
    explicit Project(UndoManager& undoManager);
    ~Project() override;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Parts

    /** One rebuild of the song: waits for its turn of the history (serving the main loop on the
        main thread), then sets `loading` under the save lock. Its end alone clears `loading`,
        announces the rebuilt song, runs the work asked for its end and ends the turn. A rebuild
        begun inside another on the same thread is part of it. Owner's thread. */
    class Rebuild final {
    public:
        /** `turn`: the rebuild's place in the history's order, taken when it was asked for (a
            tap); none: one taken now. */
        explicit Rebuild(Project& project, std::shared_ptr<HistoryTurns::Turn> turn = nullptr);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;
        /** false when the main thread waits for a rebuild's turn already, further down its
            stack: this one could never have its turn, and did nothing. */
        bool began() const { return began_; }
        /** Runs `work` once the rebuild has ended (the song announced, `loading` clear), still in
            its turn: nothing of the history comes between. Inside another rebuild: at the end of
            the outermost one. */
        void atEnd(std::function<void()> work);
        /** Keeps the song as the rebuild leaves it as a step of `undoType` at its end, in its turn. */
        void keepStepAtEnd(int32_t undoType, uint16_t trackNumber);

    private:
        Project& project_;
        std::shared_ptr<HistoryTurns::Turn> turn_; // none inside another rebuild of this thread
        bool began_ = false;
    };
    /** An undo or a redo asked for, from the tap until its command has ended: undoRedoActive()
        answers true while one lives, through the command's wait for the steps asked before it,
        so that no edit is made on a song the command will replace. Any thread. */
    class UndoRedoAsked final {
    public:
        explicit UndoRedoAsked(Project& project) : project_(project) {
            ++project.undoRedosAsked_;
            ++project.undoRedoAsks_;
        }
        ~UndoRedoAsked() { --project_.undoRedosAsked_; }
        UndoRedoAsked(const UndoRedoAsked&) = delete;
        UndoRedoAsked& operator=(const UndoRedoAsked&) = delete;

    private:
        Project& project_;
    };
    /** Tells the user that an edit was not made as the song is being reloaded ("Please Wait"). Any thread. */
    static void tellEditRefusedWhileRebuilding();
    /** The calling thread runs a rebuild. */
    bool ownsRebuild() const { return rebuildOwner_.load() == std::this_thread::get_id(); }
    /** How many rebuilds began (the outermost of each thread's): one that began and ended between
        two looks at loading() still counts. */
    uint64_t rebuildsBegun() const { return rebuilds_.load(); }

    Song& song() const { return *song_; }
    ProjectFileIO& projectFileIO() { return *projectFileIO_; }
    MidiFileIO& midiFileIO() { return *midiFileIO_; }
    UndoManager& undoManager();

    // State

    /** With the extension "tqp"; empty = none (only between clear() and the next load or save). */
    /** Any thread: a load sets the name on its queue. */
    std::string projectFileName() const {
        std::lock_guard guard(fileNameLock_);
        return projectFileName_;
    }
    /** Stores a changed name and passes it on to the undo manager. */
    void setProjectFileName(const std::string& name);
    bool loading() const { return loading_.load(); }
    /** Marks a load outside every rebuild (a caller that fills the song itself); the change to
        false completes it as a rebuild's end does: it selects a track, deletes unused
        automation, rebuilds the events and announces the project ("projectLoaded"). */
    void setLoading(bool v);
    /** An undo or a redo was asked for (tapped) and has not ended, or one runs (set by the tool
        bar): the views refuse their edits meanwhile. Any thread. */
    bool undoRedoActive() const { return undoRedoActive_.load() || undoRedosAsked_.load() > 0; }
    void setUndoRedoActive(bool v) { undoRedoActive_.store(v); }
    /** Sets undoRedoActive in one step; false when it was set already. */
    bool trySetUndoRedoActive() {
        if (undoRedoActive_.exchange(true)) return false;
        if (undoRedosAsked_.load() == 0) ++undoRedoAsks_; // a command that was not asked through a tap
        return true;
    }
    /** Any thread. How many undos and redos were asked for (tapped, or run without a tap): tells
        one undo's refusals from the next one's. */
    uint64_t undoRedoAsks() const { return undoRedoAsks_.load(); }
    bool manualStretch() const { return manualStretch_.load(); }
    void setManualStretch(bool v) { manualStretch_.store(v); }
    /** The project file is larger than 0.02 MB or its folder larger than 20 MB. */
    bool isLarge() const;

    // Snap grid and quantize settings

    /** Grid length in ticks; 0 = snap off. */
    uint16_t snapTicks() const override { return snapTicks_.load(); }
    /** Accepts the bar, 2, 1, 1/2 ... 1/16 beats and 0, else half a beat; posts "snapGridChanged". */
    void setSnapTicks(uint16_t ticks) override;
    /** 1 straight, 2 dotted, 3 triplet. */
    uint8_t snapTuplet() const override { return snapTuplet_.load(); }
    /** Forced to 1 while the grid is off or a bar long; posts "snapGridChanged" on a change. */
    void setSnapTuplet(uint8_t tuplet) override;
    /** snapTicks × 1.5 dotted, × 2/3 triplet. */
    double getGridTicks() const;
    /** A grid longer than two beats follows the bar length (after a signature change). */
    void updateSnapTicks();
    QuantParams quantization() const override;
    void setQuantization(QuantParams q) override;

    // Loading

    /** Loads a project file or a MIDI file as the current project. A damaged project file
        gives its audio to the media folder and loads its newest undo step instead; a file
        of the newer format generation loads the default template. */
    bool load(const std::string& path);
    /** The "lastProject" setting, else the most recent project, else the default template;
        a first start, which names none, the default template. */
    bool loadLastProject();
    /** "My Project" (or a free numbered variant) from the factory template. */
    bool loadDefaultTemplate();
    /** A new project copied from the template under a valid form of the name
        ("My Project" when none is left) and loaded. */
    bool loadTemplate(const std::string& templatePath, const std::string& projectName);

    // Saving (nothing is written while loading: a step asked for during another thread's
    // rebuild is saved after it; a failed write leaves the file on disk whole and keeps no
    // step, is logged and told to the user once until a save succeeds again)

    void save();
    /** A type other than 0 first keeps the file on disk as an undo step. A project without
        a name becomes "My Project" or its next free numbered variant. */
    void saveWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** The last save failed, so the file may lack changes of the song; false again once a save succeeds. */
    bool hasUnsavedChanges() const { return saveFailure_.pending(); }
    /** The same on the default-priority global queue, in the history's order: after the
        background saves, undos and redos asked for before it. Asked on the main thread, it
        writes the song as it is at the call (as the rebuild leaves it when one runs), so that
        each step holds its own edit however soon the next one follows. */
    void saveInBackground();
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** Any thread. A place in the history's order for a step saved later (a recording's, whose
        takes are still being written): the undos, redos and background saves asked for after
        it wait until the holder has saved and let go of it. */
    std::shared_ptr<HistoryTurns::Turn> takeHistoryTurn() { return historyTurns_.take(); }
    /** Any thread. How many places in the history's order were taken so far (one asked for is queued). */
    uint64_t historyTurnsTaken() { return historyTurns_.taken(); }
    /** Returns once the background saves started so far have finished (before quitting). */
    void waitForBackgroundSaves();
    /** Any thread. The edits whose steps a full disk refused (kept in order, at most
        kRefusedStepsKept) become steps of their own now, when there is room, before the next
        write; nothing while loading. Every save, undo and redo does this first; the tool bar
        before an undo's note names its step. */
    void keepRefusedSteps();
    /** Any thread. The edits whose steps a full disk refused and that wait for room; opening
        another project keeps them first when there is room, and drops those it cannot keep. */
    size_t refusedStepCount();
    static constexpr size_t kRefusedStepsKept = 100;

    // Emptying and upkeep

    /** Empties the project: units, unused audio, redo steps, the name, the song. */
    void clear();
    /** Stops the transport and the engine's sources and inputs, empties the song, the
        buses and the automation; the undo history stays. */
    void clearAllButUndos();
    /** Deletes the automation of tracks, insert effects and send effects that no longer exist. */
    void deleteUnusedAutomations();
    /** Disconnects the hosted units nothing in the song uses. */
    void unloadUnusedAUX();
    /** Quantizes the notes of the MIDI regions among them with the project's settings and
        saves the change as an undo step. */
    void applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& regions);
    void didReceiveMemoryWarning();

    // Undo and redo (a global queue; each waits for the background saves asked for before
    // it; false while loading or when no state was loaded)

    /** `openedProject` (projectsOpened() when asked): nothing when another project was opened
        since, before the turn came. `turn`: the place in the history's order taken when it was
        asked for (takeHistoryTurn); none: one taken now. */
    bool undo(std::optional<uint64_t> openedProject = std::nullopt,
              std::shared_ptr<HistoryTurns::Turn> turn = nullptr);
    bool redo(std::optional<uint64_t> openedProject = std::nullopt,
              std::shared_ptr<HistoryTurns::Turn> turn = nullptr);
    /** Exchanges the project file with the step and reloads it, keeping the tracks' mixer,
        routing and pad settings, the playback position, the locators, the grid and the
        keyboard view. A failed exchange leaves the song as shown; a step whose state cannot be
        loaded goes back to its place untouched, the shown state is loaded again, and the answer
        is false. */
    bool undoRedoWrapper(bool undo, std::optional<uint64_t> openedProject = std::nullopt,
                         std::shared_ptr<HistoryTurns::Turn> turn = nullptr);
    /** Any thread. How many projects were opened (a load, a new one from a template), counted in
        the history's order: an undo or a redo asked for one acts on no other. */
    uint64_t projectsOpened() const { return projectsOpened_.load(); }

    // Import, append and Audiobus tracks

    /** Main thread. Appends the tracks of a MIDI file, moved by `pos` ticks; `atTrack`
        (1-based, 0 = at the end) places them after that track or, with `merge`, moves their
        regions onto it and the tracks below it. A non-empty song keeps its tempo and
        signature. `undoType` other than 0 keeps the import as that step (of `stepTrack`) before
        the rebuild's turn ends, so that no undo or redo comes between. false when the file is
        no MIDI file or cannot be read. */
    bool append(const std::string& path, uint32_t pos, uint16_t atTrack, bool merge, int32_t undoType = 0,
                uint16_t stepTrack = 0);
    /** Main thread or the mixdown's thread. Copies the audio file into the project's
        "Audio" folder (under the next free numbered name on a clash) and places it at `pos`
        on track `atTrack` (merge) or on a new audio track after it (0 = last). A factory
        file whose name starts with a tempo of 20..240 follows the song tempo. Answers the
        track; nullptr when the copy failed (told to the user, no track is added) or there is
        no audio track to place it on. */
    std::shared_ptr<TrackTemplate> addAudioFile(const std::string& path, uint32_t pos, uint16_t atTrack,
                                                bool merge, bool factoryFile);
    /** Any thread. Keeps one armed, monitored audio track per Audiobus audio source and one
        MIDI track per Audiobus MIDI input, and deletes such tracks without regions whose
        source has gone; each change is an undo step. Never overlaps itself: a call during a
        run makes that run repeat once on the low-priority global queue. Nothing while
        loading or without a project name. */
    void autoAddAudiobusTracks();

    // Audio-file housekeeping (the project's "Audio" and "Audio/Backup" folders; each does
    // nothing without a project name)

    /** Moves the WAV files that no region of the song uses and no import places into the trash;
        clipboard regions follow them there. An import waits for it only while it moves the file
        the import would place. Posts "trashFolderChanged" when it moved any. Caller's thread. */
    virtual void trashUnusedAudioFiles();
    /** Moves the unedited version of an edited file (its undo copy 1) into the trash and
        turns the file's copies into redo steps named after it; answers the trashed path,
        or "" when the file has no copy 1 or it could not be moved (nothing changes then). */
    std::string moveOriginalAudioFileToTrash(const std::string& fileName);
    /** Overwrites every trashed file that has an undo copy 1 with that copy. */
    void copyOriginalAudioFilesToTrash();
    /** Deletes the cache files of "Audio" whose WAV file no region uses. */
    virtual void deleteUnusedCacheFiles();
    /** Default-priority global queue: copies the WAV files of a project that failed to load
        into the media browser's "User" audio folder (next free numbered name when taken)
        and tells the user how many were copied. Nothing for "". */
    virtual void copyAudioFilesToAudioDirForProject(const std::string& projectPath);
    /** Default-priority global queue: converts every WAV file of the project to the rate,
        under a progress popup that can cancel between files; regions follow. */
    void convertAudioFilesToSamplerate(float sampleRate);

    // Instrument selection (main thread)

    /** Puts the instrument (nullptr: none) on the selected MIDI track with an undo step;
        with another track selected adds a MIDI track for it. */
    void selectInstr(const std::shared_ptr<Instrument>& instr);
    /** Selects the instrument of an instrument file or a synth preset file; other files
        select none. */
    void selectInstrAtPath(const std::string& path);
    /** Selects an inter-app instrument; refused with a popup when a track uses the node. */
    void selectInstrIAA(const std::shared_ptr<SNInterAppNode>& node);
    /** Default-priority global queue: loads the samples of the MIDI tracks' instruments.
        Nothing while loading. */
    virtual void loadRequiredInstr();
    // Freezing

    /** Gives a frozen track back its plug-ins and ends its freeze track's hold (deleting that
        track when the setting says so); saved as an undo step. Nothing for a track not frozen. */
    void unfreezeTrack(const std::shared_ptr<TrackTemplate>& track);
    /** Renders the track into a freeze track below it and releases its plug-ins. */
    void freezeTrack(const std::shared_ptr<TrackTemplate>& track);

private:
    struct KeptState;
    explicit Project(UndoManager* undoManager);
    using Path = std::filesystem::path;

    FileManager& files() const;
    Path projectFilePath() const;
    /** projectFileName() without its extension. */
    std::string projectBaseName() const;
    void rememberAsLastProject() const;
    /** The song as a save would write it now, with the rebuild generation it belongs to; nothing
        while a rebuild runs (the save then writes the song it leaves). */
    struct Snapshot {
        ProjectBytes bytes;
        uint64_t generation = 0;
    };
    std::optional<Snapshot> snapshotUnlessRebuilding();
    /** Writes the snapshot (none: the song as it is now) beside the project file, keeps the
        file it replaces as the step of `undoType` (0: none) and renames it into place, so
        that a step is kept only for a save whose file was written whole. `afterRebuild`: the
        step was asked for while a rebuild ran, and is kept only when the song it leaves
        differs from the file. Under saveLock_. */
    void writeSave(std::optional<Snapshot> snapshot, int32_t undoType, uint16_t trackNumber,
                   bool afterRebuild = false);
    /** Writes `bytes` beside the project file and renames it into place, keeping the file it
        replaces as the step of `undoType` (0: none); a failure is reported. Under saveLock_. */
    bool writeProjectFile(const Path& file, const ProjectBytes& bytes, int32_t undoType, uint16_t trackNumber);
    /** A step the disk refused, kept as its own once there is room. Under saveLock_. */
    void rememberRefusedStep(ProjectBytes bytes, int32_t undoType, uint16_t trackNumber);
    /** Keeps the refused steps in order; false at the first that still fails. Under saveLock_. */
    bool keepRefusedStepsLocked(const Path& file);
    /** The song they describe was replaced (a load, an undo, a redo). */
    void forgetRefusedSteps();
    /** Another project opens: they become steps of their own project when there is room, else they go. */
    void keepOrDropRefusedSteps();
    /** The song `bytes` describes is the one the last rebuild left (else: the file's). Under saveLock_. */
    bool songAsRebuilt(const ProjectBytes& bytes, const Path& file) const;
    /** The file holds `bytes`: compared with the bytes the last save wrote while the file is the
        one it left, else read when it is of their size. Under saveLock_. */
    bool sameAsFile(const ProjectBytes& bytes, const Path& file) const;
    /** Notes that `file` now holds `bytes`, renamed into place from the file written
        (`written`: that file's stamp before the rename), for sameAsFile(). Under saveLock_. */
    void rememberWrittenFile(const Path& file, const ProjectBytes& bytes,
                             const std::optional<platform::fs::FileStamp>& written);
    /** Saves on the default-priority global queue in a turn taken now. */
    void queueSave(std::optional<Snapshot> snapshot, int32_t undoType, uint16_t trackNumber,
                   bool afterRebuild = false);
    /** Runs `clear()` with drawing paused. */
    void clearWhileNotRendering();
    bool loadProjectFile(const std::string& path);
    bool loadDamagedProjectFromUndoStep(const std::string& path);
    bool loadMidiFile(const std::string& path);
    void announceLoadedProject();
    /** Owner's thread: the end of the outermost rebuild, before its turn ends. */
    void endRebuild();
    /** Writes the song a rebuild left (`bytes`) into the project file when it differs, keeping
        no step. Under saveLock_. */
    void writeRebuiltSong(const std::optional<ProjectBytes>& bytes);
    /** Installs the default template from the bundle when the projects folder lacks it. */
    Path defaultTemplatePath() const;

    // Undo and redo steps
    KeptState captureKeptState() const;
    bool exchangeAndReload(bool undo, const KeptState& kept);
    /** In the undo's or redo's rebuild turn: reverses the exchange of a step that could not be
        loaded and loads the shown state again, with its kept settings; when that fails too, the
        project's audio is rescued and the user told. True when the step is back in its place. */
    bool restoreShownState(bool undo, const KeptState& kept);
    bool reloadProjectFile();
    /** `kept` with the track an audio import made gone (undo) or back (redo): the reloaded
        song tells whether the import made one or joined a lane. */
    KeptState withTrackCountOfReload(bool undo, const KeptState& kept) const;
    /** Applies the kept settings; the rebuild's end writes the song so into the project file. */
    void applyKeptState(const KeptState& kept);
    void applyKeptSettings(const KeptState& kept);
    void selectTrackAfterReload(const KeptState& kept);
    void finishUndoRedo();

    TrackFreezer& freezer();
    /** Logs a save that failed with `error` (errno, 0 when not known) and tells the user once. */
    void reportSaveFailure(const Path& file, int error);

    UndoManager* undoManager_; // nullptr: the shared one, made on first use
    std::unique_ptr<TrackFreezer> freezer_; // made on first use
    std::unique_ptr<Song> song_;
    std::unique_ptr<ProjectFileIO> projectFileIO_;
    std::unique_ptr<MidiFileIO> midiFileIO_;
    std::string projectFileName_; // guarded by fileNameLock_
    mutable std::mutex fileNameLock_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> undoRedoActive_{false};
    std::atomic<int> undoRedosAsked_{0}; // the UndoRedoAsked alive
    std::atomic<uint64_t> undoRedoAsks_{0};
    std::atomic<bool> manualStretch_{false};
    std::atomic<uint16_t> snapTicks_{24};
    std::atomic<uint8_t> snapTuplet_{1};
    mutable std::mutex quantizationLock_;
    QuantParams quantization_{16, 1, false, 0.0f, 1.0f, false, 0, 0, 0}; // guarded by quantizationLock_
    std::vector<platform::ObserverToken> observers_;
    HistoryTurns historyTurns_;
    std::recursive_mutex saveLock_; // one save at a time: two would both name a new project; a load,
                                    // an undo and a redo set `loading` under it
    std::mutex snapshotLock_; // a snapshot of the song and the start of a rebuild exclude each other
    // An import claims the file it copies into the audio folder until its region plays it, so
    // that the trash of a save beside it never finds the file unused
    AudioFolderClaims audioFolderClaims_;
    std::atomic<uint64_t> rebuilds_{0};          // written under snapshotLock_
    std::atomic<uint64_t> projectsOpened_{0};    // written in a rebuild
    std::atomic<std::thread::id> rebuildOwner_{}; // the thread that runs the rebuild; none between them
    int rebuildDepth_ = 0;                        // the owner's nested rebuilds
    std::vector<std::function<void()>> rebuildEndWork_; // the owner's, run at the outermost end
    std::optional<Snapshot> rebuiltSong_; // the song as the last rebuild left it; under saveLock_
    bool writeRebuiltSong_ = false;       // the rebuild's end writes its song to the file; owner's thread
    /** The bytes the last save wrote, with the file they went to as the save left it. */
    struct WrittenFile {
        Path path;
        platform::fs::FileStamp stamp;
        ProjectBytes bytes;
    };
    std::optional<WrittenFile> lastWritten_; // under saveLock_
    struct RefusedStep {
        ProjectBytes bytes;
        int32_t undoType = 0;
        uint16_t trackNumber = 0;
    };
    std::vector<RefusedStep> refusedSteps_; // oldest first; under saveLock_
    bool toldOfJoinedSteps_ = false;         // the user knows that the oldest were joined; under saveLock_
    WriteFailureNotice saveFailure_{"The project could not be saved"};
    std::mutex backgroundSavesLock_;
    std::condition_variable backgroundSavesDone_;
    uint32_t backgroundSaves_ = 0; // guarded by backgroundSavesLock_
};

} // namespace tonaro
