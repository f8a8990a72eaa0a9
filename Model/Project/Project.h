#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/QuantParams.h"

namespace tonaro {

class MidiFileIO;
class RegionTemplate;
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
    /** Saves on a global queue with an undo step; minimal form: saves nothing. */
    void saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber);
    /** Saves at once with an undo step; minimal form: saves nothing. */
    void saveWithUndoType(int32_t undoType, uint16_t trackNumber);
    QuantParams quantization() const;
    void setQuantization(const QuantParams& q);
    /** Quantizes the notes of the MIDI regions with an undo step; minimal form: nothing. */
    void applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& regions);
    /** Reads MIDI files into the song. */
    MidiFileIO& midiFileIO();
    /** Loads the samples the song's instruments need; minimal form: nothing. */
    void loadRequiredInstr();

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

private:
    std::unique_ptr<Song> song_;
    std::string projectFileName_;
    std::atomic<bool> loading_{false};
    mutable std::mutex quantizationLock_;
    QuantParams quantization_; // guarded by quantizationLock_
};

} // namespace tonaro
