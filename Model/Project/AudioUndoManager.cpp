/*
 * Keeps the undo history of one audio file as numbered copies on disk and finds its position in
 * that history from the copies themselves. saveUndo copies the file before an edit and raises the
 * cursor; undo and redo swap the file with a copy, keep the replaced content under the same number
 * as the opposite kind, and move the cursor by one. setAudioFilePath has to come first, since the
 * names of the copies derive from that path. lock_ guards the path alone and is not recursive, so
 * a method that holds it must read audioFilePath_ directly and not through audioFilePath() or
 * baseName().
 */
#include "Model/Project/AudioUndoManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Used by getCursorOfFile alone; the other methods read names through AudioCopyName, so a change
// of the naming pattern has to be made in both places.
constexpr const char* kBackupInfix = " Backup (";
constexpr const char* kRedoSuffix = "_RE";

void postCursorChanged() { platform::NotificationCenter::defaultCenter().post("undoCursorChanged"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

AudioUndoManager& AudioUndoManager::sharedInstance() {
    static AudioUndoManager* instance = new AudioUndoManager(); // lives for the process
    return *instance;
}

AudioUndoManager::AudioUndoManager() = default;

AudioUndoManager::AudioUndoManager(FileManager& files) : files_(&files) {}

FileManager& AudioUndoManager::files() const {
    return files_ ? *files_ : FileManager::sharedInstance();
}

AudioUndoManager::Path AudioUndoManager::audioFilePath() const {
    std::lock_guard lock(lock_);
    return audioFilePath_;
}

void AudioUndoManager::setAudioFilePath(const Path& path) {
    {
        std::lock_guard lock(lock_);
        // Setting the same path again leaves the cursor where undo and redo have put it.
        if (path == audioFilePath_) return;
        audioFilePath_ = path;
    }
    // The block above has released lock_ by now: getNewestUndoFile takes it again, which would
    // deadlock on this mutex.
    updateCursor();
}

AudioUndoManager::Path AudioUndoManager::backupDir(const FileManager& files) {
    const std::string& project = Project::sharedInstance().projectFileName();
    // Empty when no project is open. Callers have to rule that out before joining a name to it, as
    // the result would be a path relative to the working directory.
    return project.empty() ? Path() : files.getProjectAudioBackupPath(project);
}

std::string AudioUndoManager::baseName() const { return audioFilePath().stem().string(); }

std::optional<AudioCopyName> AudioUndoManager::copyOf(const std::string& entryName, const std::string& base) {
    std::optional<AudioCopyName> copy = AudioCopyName::parse(entryName);
    if (copy && copy->base != base) copy.reset();
    return copy;
}

// "Loop Backup (3)_RE.wav" loses its extension and "_RE", passes the test for the infix and the
// closing bracket, and goes on as "Loop Backup (3).wav", from which 3 is read. 0 means that the
// name is not that of a copy.
uint32_t AudioUndoManager::getCursorOfFile(const Path& path) {
    if (path.native().size() <= 4) return 0;
    std::string base = path.filename().stem().string();
    // Takes out every "_RE", also one inside the base name; that does not touch the number, which
    // is all that is read here.
    for (size_t at; (at = base.find(kRedoSuffix)) != std::string::npos;) base.erase(at, 3);
    if (!contains(base, kBackupInfix) || !base.ends_with(")")) return 0;
    return UndoManager::getCursorOfFile(Path(base + ".wav"));
}

void AudioUndoManager::updateCursor() {
    const Path newest = getNewestUndoFile();
    cursor_ = newest.empty() ? 0 : getCursorOfFile(newest);
}

AudioUndoManager::Path AudioUndoManager::getNewestUndoFile() const {
    std::lock_guard lock(lock_);
    if (audioFilePath_.empty()) return {};
    const std::string base = audioFilePath_.stem().string();
    const Path dir = backupDir(files());
    if (dir.empty()) return {};
    Path newest;
    FileManager::Date newestDate = FileManager::Date::min();
    for (const std::string& name : platform::fs::listDirectory(dir)) {
        const Path entry = dir / name;
        const auto copy = copyOf(name, base);
        // Redo copies hold undone edits and must not raise the cursor; entries of another file
        // type are skipped too.
        if (!copy || copy->redo || files().getTypeOfPath(entry) != FileManager::kWav) continue;
        const FileManager::Date date = files().getModificationDate(entry);
        // With equal dates the entry listed first stays the newest.
        if (date > newestDate) {
            newestDate = date;
            newest = entry;
        }
    }
    return newest;
}

AudioUndoManager::Path AudioUndoManager::getFilePathForUndoCursor(uint32_t n) const {
    const std::string base = baseName();
    const Path dir = backupDir(files());
    if (base.empty() || dir.empty()) return {};
    return dir / AudioCopyName{base, n, false}.fileName();
}

AudioUndoManager::Path AudioUndoManager::getFilePathForRedoCursor(uint32_t n) const {
    const std::string base = baseName();
    const Path dir = backupDir(files());
    if (base.empty() || dir.empty()) return {};
    return dir / AudioCopyName{base, n, true}.fileName();
}

bool AudioUndoManager::hasUndo() const {
    // A cursor above 0 is not enough: once deleteOldUndos has removed the lower numbers, undo ends
    // at the first copy that is gone.
    return cursor_ != 0 && platform::fs::exists(getFilePathForUndoCursor(cursor_));
}

bool AudioUndoManager::hasRedo() const { return platform::fs::exists(getFilePathForRedoCursor(cursor_ + 1)); }

bool AudioUndoManager::moveWithCache(const Path& from, const Path& to) const {
    const bool moved = files().movePath(from, to, true);
    files().movePath(files().getCachePathForFilePath(from), files().getCachePathForFilePath(to), true);
    return moved;
}

void AudioUndoManager::deleteWithCache(const FileManager& files, const Path& path) {
    files.deletePath(path);
    files.deletePath(files.getCachePathForFilePath(path));
}

bool AudioUndoManager::saveUndo() {
    const Path file = audioFilePath();
    if (file.empty() || !platform::fs::exists(file)) return false;
    // Has to run before the cursor rises. At cursor 2 it removes redo copies from 3 up; at cursor
    // 3 the test step > cursor_ would spare redo copy 3, which no longer fits the new edit.
    deleteRedos();
    ++cursor_;
    const Path copy = getFilePathForUndoCursor(cursor_);
    files().createDir(copy.parent_path());
    const bool copied = files().copyPath(file, copy, true);
    if (!copied) std::fprintf(stderr, "audio undo copy failed: %s: could not copy it to %s\n", file.c_str(), copy.c_str());
    files().copyPath(files().getCachePathForFilePath(file), files().getCachePathForFilePath(copy), true);
    postCursorChanged();
    return copied;
}

bool AudioUndoManager::exchangeWithCopy(const Path& restored, const Path& keptAs) {
    const Path file = audioFilePath();
    const Path temp = files().tempDir() / (baseName() + "_tmp.wav");
    // The current file leaves its path first; putting the copy there before that would cost the
    // content that is still to be kept.
    moveWithCache(file, temp);
    const bool placed = moveWithCache(restored, file);
    moveWithCache(temp, keptAs);
    return placed;
}

bool AudioUndoManager::undo() {
    const Path undoCopy = getFilePathForUndoCursor(cursor_);
    if (cursor_ == 0 || !platform::fs::exists(undoCopy)) return false;
    // At cursor 3, undo copy 3 becomes the file and the current content becomes redo copy 3. The
    // cursor then drops to 2, and redo looks for number 2 + 1. Both paths need the old number, so
    // the cursor changes afterwards.
    const bool placed = exchangeWithCopy(undoCopy, getFilePathForRedoCursor(cursor_));
    --cursor_;
    postCursorChanged();
    return placed;
}

bool AudioUndoManager::redo() {
    const Path redoCopy = getFilePathForRedoCursor(cursor_ + 1);
    if (!platform::fs::exists(redoCopy)) return false;
    // The mirror of undo: at cursor 2, redo copy 3 becomes the file, the current content becomes
    // undo copy 3, and the cursor rises to 3.
    const bool placed = exchangeWithCopy(redoCopy, getFilePathForUndoCursor(cursor_ + 1));
    ++cursor_;
    postCursorChanged();
    return placed;
}

void AudioUndoManager::deleteRedos() {
    if (!hasRedo()) return;
    const std::string base = baseName();
    const Path dir = backupDir(files());
    // Only the edited file's own copies: a name that merely contains the base belongs to another file.
    for (const std::string& name : platform::fs::listDirectory(dir))
        if (const auto copy = copyOf(name, base); copy && copy->redo && copy->step > cursor_)
            deleteWithCache(files(), dir / name);
}

void AudioUndoManager::deleteOldUndos() {
    if (!hasUndo()) return;
    const Path dir = backupDir(files());
    float totalMb = 0.0f;
    // Taken over the copies of all files in the project, so it is only a lower bound for the
    // edited file's own numbers.
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    for (const std::string& name : platform::fs::listDirectory(dir)) {
        const Path entry = dir / name;
        const uint32_t n = getCursorOfFile(entry);
        if (n == 0 || files().getTypeOfPath(entry) != FileManager::kWav) continue;
        totalMb += files().getPathSizeMb(entry);
        lowest = std::min(lowest, n);
    }
    if (totalMb <= kMaxBackupMb) return;
    // Stops short of the cursor, so the next undo keeps its copy even if the total stays above the
    // cap. With 330 MB in all, cursor 4 and own copies 1 to 4 of 20 MB each, copies 1 and 2 go and
    // 290 MB remain.
    for (uint32_t i = lowest; i < cursor_; ++i) {
        const Path copy = getFilePathForUndoCursor(i);
        totalMb -= files().getPathSizeMb(copy);
        deleteWithCache(files(), copy);
        if (totalMb <= kMaxBackupMb) break;
    }
}

void AudioUndoManager::renameUndosTo(const Path& newPath) {
    const std::string base = baseName();
    const std::string newBase = newPath.stem().string();
    const Path dir = backupDir(files());
    if (!base.empty() && !newBase.empty() && !dir.empty()) {
        for (const std::string& name : platform::fs::listDirectory(dir)) {
            const Path entry = dir / name;
            const auto copy = copyOf(name, base);
            if (!copy || files().getTypeOfPath(entry) != FileManager::kWav) continue;
            // Step and kind are carried over: "Loop Backup (2)_RE.wav" becomes "Take Backup
            // (2)_RE.wav" for the new base "Take".
            const Path renamed = dir / AudioCopyName{newBase, copy->step, copy->redo}.fileName();
            if (!moveWithCache(entry, renamed))
                std::fprintf(stderr, "audio undo rename failed: %s: could not move it to %s\n", entry.c_str(),
                             renamed.c_str());
        }
    }
    // Comes last: the loop finds the copies by the old base name, and the setter recomputes the
    // cursor from copies that must already bear the new one.
    setAudioFilePath(newPath);
}

// Being static, it works on the shared file manager, even if an instance was given another one.
void AudioUndoManager::deleteAllUndosAndRedos() {
    const FileManager& files = FileManager::sharedInstance();
    const Path dir = backupDir(files);
    if (dir.empty()) return;
    for (const std::string& name : platform::fs::listDirectory(dir))
        if (getCursorOfFile(name) != 0) deleteWithCache(files, dir / name);
}

void AudioUndoManager::deleteUndosAndRedosFor(const Path& path) {
    const std::string base = path.stem().string();
    if (base.size() < 2) return;
    const FileManager& files = FileManager::sharedInstance();
    const Path dir = backupDir(files);
    if (dir.empty()) return;
    for (const std::string& name : platform::fs::listDirectory(dir)) {
        const Path entry = dir / name;
        // The copies of this file only: "Kick 2 Backup (1).wav" begins with "Kick" too.
        if (copyOf(name, base) && files.getTypeOfPath(entry) == FileManager::kWav)
            deleteWithCache(files, entry);
    }
}

} // namespace tonaro
