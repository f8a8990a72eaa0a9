#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Model/Project/AudioCopyName.h"

namespace tonaro {

class FileManager;

/** The undo history of destructive edits of one WAV file, as numbered copies in the current
    project's "Audio/Backup" folder: undo copy n ("base Backup (n).wav") holds the file before
    edit n, redo copy n ("base Backup (n)_RE.wav") the file after it once edit n was undone.
    Each copy travels with its waveform cache file. Called on the main thread. */
class AudioUndoManager final {
public:
    using Path = std::filesystem::path;

    /** Cap of all copies of a project together, in MB. */
    static constexpr float kMaxBackupMb = 300.0f;

    static AudioUndoManager& sharedInstance();
    /** On the shared file manager of each moment (tests replace it). */
    AudioUndoManager();
    explicit AudioUndoManager(FileManager& files);
    AudioUndoManager(const AudioUndoManager&) = delete;
    AudioUndoManager& operator=(const AudioUndoManager&) = delete;

    Path audioFilePath() const;
    /** Stores a different path and recomputes the cursor from its copies. */
    void setAudioFilePath(const Path& path);
    /** Number of the copy that the next undo restores; 0 = nothing to undo. */
    uint32_t cursor() const { return cursor_.load(); }

    /** The cursor becomes the number of the newest undo copy; 0 without a path. */
    void updateCursor();
    /** The undo copy of the edited file modified last; empty when there is none. */
    Path getNewestUndoFile() const;
    /** Paths of the copies; empty without a path or a project. */
    Path getFilePathForUndoCursor(uint32_t n) const;
    Path getFilePathForRedoCursor(uint32_t n) const;
    bool hasUndo() const;
    bool hasRedo() const;

    /** Before an edit: copies the file to the next undo copy; false when the file is missing
        or the copy failed. Posts "undoCursorChanged". */
    bool saveUndo();
    /** Restores undo copy `cursor`, keeping the current file as its redo copy; answers the
        move of the copy into place. */
    bool undo();
    /** Restores redo copy `cursor` + 1, keeping the current file as its undo copy. */
    bool redo();
    /** Deletes the edited file's redo copies above the cursor. */
    void deleteRedos();
    /** Deletes the oldest undo copies of the edited file, below the cursor, while all copies
        of the project exceed kMaxBackupMb. */
    void deleteOldUndos();
    /** Renames every copy of the edited file to the new base name and follows the file. */
    void renameUndosTo(const Path& newPath);

    /** Deletes every numbered copy of the current project. */
    static void deleteAllUndosAndRedos();
    /** Deletes the numbered copies of one file. */
    static void deleteUndosAndRedosFor(const Path& path);
    /** The step number of a copy's name; a redo copy gives that of its undo copy. */
    static uint32_t getCursorOfFile(const Path& path);

private:
    static Path backupDir(const FileManager& files);
    std::string baseName() const;
    /** The parts of an entry's name when it is a copy of the file with that base name. */
    static std::optional<AudioCopyName> copyOf(const std::string& entryName, const std::string& base);
    /** Moves a file and its cache file; answers the move of the file. */
    bool moveWithCache(const Path& from, const Path& to) const;
    static void deleteWithCache(const FileManager& files, const Path& path);
    /** The edited file goes by way of the temporary folder to `keptAs`, `restored` takes its
        place; answers the move of `restored`. */
    bool exchangeWithCopy(const Path& restored, const Path& keptAs);

    /** The given file manager, or the shared one of the moment. */
    FileManager& files() const;

    FileManager* files_ = nullptr;
    mutable std::mutex lock_;
    Path audioFilePath_; // guarded by lock_
    std::atomic<uint32_t> cursor_{0}; // written by the command that changes the history; read by the bars
};

} // namespace tonaro
