#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/QuantParams.h"

namespace tonaro {

class Instrument;
class MidiFileIO;
class RegionTemplate;
class SNInterAppNode;
class Song;
class TrackTemplate;

/** The open project. Minimal form: the one song and the loading flag the transport reads;
    files, undo and saving come with the project model. */
class Project {
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    static Project& sharedInstance();

    Song& song() const { return *song_; }
    /** File name of the current project with its extension; empty = none. */
    const std::string& projectFileName() const { return projectFileName_; }
    void setProjectFileName(const std::string& name) { projectFileName_ = name; }
    bool loading() const { return loading_; }
    void setLoading(bool v) { loading_ = v; }
    /** Saves with an undo step. Minimal form: records the step in the undo manager (the
        project file on disk becomes the step) and writes no project file. */
    void saveWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** saveWithUndoType() on the default-priority global queue. */
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);
    QuantParams quantization() const;
    void setQuantization(const QuantParams& q);
    /** Quantizes the notes of the MIDI regions with an undo step; minimal form: nothing. */
    void applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& regions);
    /** Reads MIDI files into the song. */
    MidiFileIO& midiFileIO();

    // Import, append and Audiobus tracks

    /** Main thread. Appends the tracks of a MIDI file, moved by `pos` ticks; `atTrack`
        (1-based, 0 = at the end) places them after that track or, with `merge`, moves their
        regions onto it and the tracks below it. A non-empty song keeps its tempo and
        signature. false when the file is no MIDI file or cannot be read. */
    bool append(const std::string& path, uint32_t pos, uint16_t atTrack, bool merge);
    /** Main thread or the mixdown's thread. Copies the audio file into the project's
        "Audio" folder (under the next free numbered name on a clash) and places it at `pos`
        on track `atTrack` (merge) or on a new audio track after it (0 = last). A factory
        file whose name starts with a tempo of 20..240 follows the song tempo. Answers the
        track; it gets no region when the copy failed. nullptr when there is no audio track
        to place it on. */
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

    /** Moves the WAV files that no region of the song uses into the trash; clipboard
        regions follow them there. Posts "trashFolderChanged" when it moved any. Caller's thread. */
    void trashUnusedAudioFiles();
    /** Moves the unedited version of an edited file (its undo copy 1) into the trash and
        turns the file's copies into redo steps named after it; answers the trashed path,
        or "" when the file has no copy 1 or it could not be moved (nothing changes then). */
    std::string moveOriginalAudioFileToTrash(const std::string& fileName);
    /** Overwrites every trashed file that has an undo copy 1 with that copy. */
    void copyOriginalAudioFilesToTrash();
    /** Deletes the cache files of "Audio" whose WAV file no region uses. */
    void deleteUnusedCacheFiles();
    /** Default-priority global queue: copies the WAV files of a project that failed to load
        into the media browser's "User" audio folder (next free numbered name when taken)
        and tells the user how many were copied. Nothing for "". */
    void copyAudioFilesToAudioDirForProject(const std::string& projectPath);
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
    void loadRequiredInstr();
    /** Restores the track that a freeze track holds; minimal form: does nothing. */
    void unfreezeTrack(const std::shared_ptr<TrackTemplate>& track);

private:
    std::unique_ptr<Song> song_;
    std::string projectFileName_;
    std::atomic<bool> loading_{false};
    mutable std::mutex quantizationLock_;
    QuantParams quantization_; // guarded by quantizationLock_
};

} // namespace tonaro
