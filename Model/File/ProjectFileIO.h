#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <vector>

#include "Model/File/KeptAutomationChunks.h"
#include "Model/File/KeptPluginChunks.h"
#include "Model/File/KeptRegionChunks.h"
#include "Model/File/ProjectBytes.h"
#include "platform/DispatchGroup.h"

namespace tonaro {

class ChunkFile;
class ProjectLoad;
class ProjectSettings;
class Song;
class TrackTemplate;
struct ChunkExtent;

/** Reader and writer of the project file: the signature 0x99 "tqr" 0x0D 0x0A 0x1A 0x0A,
    then little-endian chunks ("HEAD", "OUTB", "KEYB", "EFFX", "TINF", "TREG", "TPAD", "KMXP",
    "MIFX", "AUTO"; others are skipped by their size). Loading refills the one song; saving
    writes it back through a temporary file in the target's folder that is renamed over the
    target. */
class ProjectFileIO final {
public:
    using Path = std::filesystem::path;

    static constexpr uint8_t kSignature[8] = {0x99, 't', 'q', 'r', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint8_t kNextGenerationSignature[8] = {0x99, 't', 'q', '3', 0x0D, 0x0A, 0x1A, 0x0A};

    /** The song is read into and written from; it must outlive this object. */
    explicit ProjectFileIO(Song& song);
    ~ProjectFileIO();
    ProjectFileIO(const ProjectFileIO&) = delete;
    ProjectFileIO& operator=(const ProjectFileIO&) = delete;

    Song& song() const { return song_; }
    /** The project whose snap and quantize settings "HEAD" carries; nullptr: none (the
        file gets the defaults and a load applies nothing). */
    ProjectSettings* project() const { return project_; }
    void setProject(ProjectSettings* project) { project_ = project; }

    /** 0..1 during a load. */
    float progress() const { return progress_.load(); }
    void setProgress(float progress) { progress_.store(progress); }
    /** The last file loaded carried the next-generation signature. */
    bool projectIsTonaro3() const { return projectIsTonaro3_; }
    void setProjectIsTonaro3(bool v) { projectIsTonaro3_ = v; }
    /** Loading keeps the engine's sample rate and the song's bit depth. */
    bool lockSampleAndBitRate() const { return lockSampleAndBitRate_; }
    void setLockSampleAndBitRate(bool v) { lockSampleAndBitRate_ = v; }
    /** After a load: the project's rate differs from the engine's. */
    bool sampleRateChanged() const { return sampleRateChanged_; }
    void setSampleRateChanged(bool v) { sampleRateChanged_ = v; }
    /** The reason of the last failed load ("" after a successful one), for logs and tests. */
    const std::string& lastLoadError() const { return lastLoadError_; }

    /** Reads the project file (or the project folder holding it) into the song; false for
        a missing or refused file and every malformed one. What was read before a failure
        stays in the song. Holds the engine idle while reading. */
    bool loadProjectFromFile(const Path& path);
    /** Writes the song; false when nothing was written or the file could not be put in
        place, the old file then being untouched, and platform::fs::lastWriteError() saying
        why when the system did. Any thread; saves never interleave. */
    bool writeProjectToFile(const Path& path);
    /** The bytes of the project file as the song is now; nothing when they could not be made.
        The regions and the synth state of a track and the automation lanes that did not change
        since the last call are the bytes kept then (KeptRegionChunks, KeptPluginChunks,
        KeptAutomationChunks). Holds the song's track list lock and the automation store's lock
        only while it copies their lists. */
    std::optional<ProjectBytes> projectFileBytes();
    /** Writes `bytes` to a new file beside `path`, flushed to the disk, for replaceFile(); its
        path, empty on failure (platform::fs::lastWriteError() says why). */
    static Path writeFileBeside(const Path& path, const ProjectBytes& bytes);
    /** Renames the file written beside `path` over it and flushes the folder; false (the
        written file deleted, the error noted) when the rename failed. */
    static bool replaceFile(const Path& written, const Path& path);
    /** The audio tracks' inputs are set by tasks that a load queues; they run in this group. */
    platform::DispatchGroup& trackInputs() { return trackInputs_; }
    /** Returns once the input settings queued by loads have been applied. */
    void waitForTrackInputs() { trackInputs_.wait(); }

    // Chunk helpers shared with the preset and instrument files

    static std::unique_ptr<ChunkFile> openFile(const Path& path);
    static std::optional<std::string> readNextChunkId(ChunkFile& file);
    static std::optional<std::string> readStringFromFile(ChunkFile& file);
    static void writeString(const std::optional<std::string>& text, ChunkFile& file);

    // Queries that read a project file without loading it; they stop quietly at anything
    // unexpected and answer what they found so far.

    /** The song length stored in "HEAD" of a project file or folder; 0 when unknown. */
    float getSongLengthSecOfFile(const Path& path) const;
    /** The audio file names the audio regions use, each once; empty when unreadable. */
    static std::set<std::string> getAudioFilesOfProject(const Path& path);
    /** The instrument ids of the MIDI tracks, found by a byte-wise scan for "TINF". Raises
        "ZipProjectException" for a "TINF" whose size is unreadable or below 44. */
    static std::set<uint32_t> getInstrumentIDsOfProject(const Path& path);

    /** Where the audio file of a region is: the project's "Audio" folder, an MP3 or M4A of
        the same base name there converted to WAV at `sampleRate`, or a copy under an undo
        name, in the trash or in the global "User" audio folder, moved into place with its
        cache file and backups. Nothing when no source exists or it cannot be moved. */
    static std::optional<Path> findAudioFile(const std::string& fileName, const std::string& projectName,
                                             float sampleRate);
    /** Renames the WAV backups of `source` in the open project's "Audio/Backup" folder to
        the base name of `newName`. */
    static void renameUndoFilesForAudioEditor(const Path& source, const std::string& newName);
    /** The path with a valid file name; an existing file is moved there first. */
    static Path validatePath(const Path& path);

private:
    void readSignature(ChunkFile& file);
    void readChunks(ProjectLoad& load);
    ChunkExtent readChunk(ProjectLoad& load, const std::optional<std::string>& id);
    void finishLoad(ProjectLoad& load);
    /** Hosted instruments whose track had no plug-in chunk go to the loader without state. */
    void queuePendingAudioUnits(ProjectLoad& load);
    /** Logs the audio files that regions refer to and that could not be loaded, and names
        them to the user once. */
    void reportMissingAudioFiles(const ProjectLoad& load);
    void linkFrozenTracks(const ProjectLoad& load);
    void selectTrack(const ProjectLoad& load);
    void shareAudioFiles();
    /** Writes the chunks after the signature; `appendPiece` ends the bytes written so far
        into `file` as a piece and adds a piece kept apart after them. */
    void writeChunks(ChunkFile& file, const std::function<void(ProjectBytes::Piece)>& appendPiece);
    /** "EFFX" of the master bus, the send buses and the tracks, each in chain order. */
    void writeEffectChunks(ChunkFile& file, const std::vector<std::shared_ptr<TrackTemplate>>& tracks);

    Song& song_;
    ProjectSettings* project_ = nullptr;
    std::atomic<float> progress_{0.0f}; // read by the progress popup's poll on another thread
    bool projectIsTonaro3_ = false;
    bool lockSampleAndBitRate_ = false;
    bool sampleRateChanged_ = false;
    std::string lastLoadError_;
    std::recursive_mutex writeLock_;
    KeptRegionChunks keptRegions_; // guarded by writeLock_
    KeptPluginChunks keptPlugins_; // guarded by writeLock_
    KeptAutomationChunks keptAutomation_; // guarded by writeLock_
    platform::DispatchGroup trackInputs_;
};

} // namespace tonaro
