/*
 * Finds the audio file a region names and, if it lies elsewhere or under another name, brings it
 * to the expected path in the project's audio folder. The search goes from that path to an MP3 or
 * M4A of the same name, then to names the undo manager knows, then to the trash and user folders,
 * and last to a cleaned-up form of the name. A file found under an undo name or in the trash is
 * moved, and its cache file, clipboard sound and backups follow, so that they still match the new
 * name.
 */
#include "Model/File/AudioFileSearch.h"

#include <exception>
#include <system_error>
#include <vector>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {

namespace {

constexpr const char* kBackupMark = " Backup (";
constexpr const char* kUserFolder = "User";

/** The name begins with `base` directly followed by " Backup (". */
bool isBackupOf(const std::string& name, const std::string& base) {
    // With the base "Kick", "Kick Backup (1).wav" matches and "Kick 2 Backup (1).wav" does not, so
    // sounds that share a beginning keep their own backups.
    return name.size() > base.size() && name.compare(0, base.size(), base) == 0 &&
           name.compare(base.size(), std::char_traits<char>::length(kBackupMark), kBackupMark) == 0;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The paths are collected first because callers rename files in this folder while they loop. A
    // folder that cannot be opened gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    return files;
}

} // namespace

std::optional<AudioFileSearch::Path> AudioFileSearch::find(const std::string& fileName,
                                                           const std::string& projectName, float sampleRate) {
    const auto name = ProjectRegionChunk::safeAudioFileName(fileName);
    if (!name || projectName.empty()) return std::nullopt;
    FileManager& files = FileManager::sharedInstance();
    const Path audioFolder = files.getProjectAudioPath(projectName);
    const Path candidate = audioFolder / *name;
    if (files.pathExists(candidate)) return candidate;
    // For "Loop.wav" this tries "Loop.mp3" and then "Loop.m4a"; the second is left alone when the
    // first converts.
    if (convertSibling(candidate, ".mp3", sampleRate) || convertSibling(candidate, ".m4a", sampleRate))
        return candidate;
    auto source = findUndoSource(audioFolder, *name);
    if (source) {
        renameUndoFiles(*source, *name);
    } else {
        source = findTrashedSource(*name, projectName);
        if (!source) {
            // Last resort: the search starts again with the cleaned-up name. It gives up when
            // cleaning changes nothing, which also ends the recursion. The path answered then has
            // the cleaned-up name, so it can differ from the name asked for.
            const std::string base = Path(*name).stem().string();
            const auto valid = files.getValidFileName(base);
            if (!valid || *valid == base || valid->empty()) return std::nullopt;
            return find(*valid + Path(*name).extension().string(), projectName, sampleRate);
        }
    }
    // A source that cannot be moved into place leaves the region without a file.
    if (!moveIntoPlace(*source, candidate)) return std::nullopt;
    // Runs after the move, so backups keep their old names when the source could not be put in
    // place. For an undo source, renameUndoFiles has already been through the open project's
    // backups.
    renameBackups(*source, candidate, projectName);
    return candidate;
}

// Expects that nothing exists at the candidate, which find has checked: convertFile would
// otherwise write to a duplicate name and the candidate would not be the new file.
bool AudioFileSearch::convertSibling(const Path& candidate, const std::string& extension, float sampleRate) {
    FileManager& files = FileManager::sharedInstance();
    Path sibling = candidate;
    sibling.replace_extension(extension);
    if (!files.pathExists(sibling)) return false;
    try {
        // Uses the shared converter and so resets its progress and cancel flag. A failure or a
        // cancel arrives as an exception and just lets the search go on.
        AudioFileConverter::sharedInstance().convertFile(sibling, candidate, sampleRate);
    } catch (const std::exception&) {
        return false;
    }
    // Reached only after a successful conversion, so a failed one keeps its source.
    files.deletePath(sibling);
    return true;
}

std::optional<AudioFileSearch::Path> AudioFileSearch::findUndoSource(const Path& audioFolder,
                                                                     const std::string& fileName) {
    FileManager& files = FileManager::sharedInstance();
    // The first name with an existing file wins, in the undo manager's order; for each name the
    // audio folder comes before the trash.
    for (const std::string& other : UndoManager::sharedInstance().getAlternativeAudioFileNamesFor(fileName)) {
        const auto safe = ProjectRegionChunk::safeAudioFileName(other);
        if (!safe) continue;
        if (files.pathExists(audioFolder / *safe)) return audioFolder / *safe;
        if (files.pathExists(files.trashDir() / *safe)) return files.trashDir() / *safe;
    }
    return std::nullopt;
}

std::optional<AudioFileSearch::Path> AudioFileSearch::findTrashedSource(const std::string& fileName,
                                                                        const std::string& projectName) {
    FileManager& files = FileManager::sharedInstance();
    const Path trashed = files.getTrashedAudioFilePath(fileName, projectName);
    const Path userFolder = files.audioDir() / kUserFolder;
    // The order is the priority: the name formed for this project's trashed file comes before the
    // plain file name, which another project may also have used.
    const Path places[] = {
        files.getLastExistingDuplicatePathOf(trashed),
        files.getLastExistingDuplicatePathOf(userFolder / trashed.filename()),
        files.getLastExistingDuplicatePathOf(files.trashDir() / fileName),
        userFolder / fileName,
    };
    for (const Path& place : places)
        if (files.pathExists(place)) return place;
    return std::nullopt;
}

bool AudioFileSearch::moveIntoPlace(const Path& source, const Path& candidate) {
    FileManager& files = FileManager::sharedInstance();
    Path target = candidate;
    if (!files.movePathToRenameIfExists(source, target, false)) return false;
    // The cache path is derived from the audio path, so a moved file would no longer find its
    // cache. A missing cache file does not make the move fail.
    Path cacheTarget = files.getCachePathForFilePath(candidate);
    const Path cacheSource = files.getCachePathForFilePath(source);
    if (files.pathExists(cacheSource)) files.movePathToRenameIfExists(cacheSource, cacheTarget, false);
    // A sound in the clipboard still holds the old path, where no file is left after the move.
    if (auto sound = Clipboard::sharedInstance().getSoundForPathInClipboard(source.string()))
        sound->setPath(candidate.string());
    return true;
}

void AudioFileSearch::renameBackups(const Path& source, const Path& candidate,
                                    const std::string& projectName) {
    FileManager& files = FileManager::sharedInstance();
    const Path backups = files.getProjectAudioBackupPath(projectName);
    const std::string newBase = candidate.stem().string();
    // The trashed form of the name is tried only when no backup was renamed under the source's own
    // name.
    if (renameBackupsOf(backups, source.stem().string(), newBase) > 0) return;
    const Path trashedBase = files.getTrashedAudioFilePath(source.stem().string(), projectName);
    renameBackupsOf(backups, trashedBase.stem().string(), newBase);
}

int AudioFileSearch::renameBackupsOf(const Path& folder, const std::string& oldBase,
                                     const std::string& newBase) {
    FileManager& files = FileManager::sharedInstance();
    int moved = 0;
    for (const Path& backup : filesIn(folder)) {
        const std::string name = backup.filename().string();
        if (!isBackupOf(name, oldBase)) continue;
        // Replaces just the base: "Kick Backup (1).wav" becomes "Snare Backup (1).wav" for the new
        // base "Snare".
        const Path target = folder / (newBase + name.substr(oldBase.size()));
        if (!files.movePath(backup, target, true)) continue;
        // The cache follows only a backup that was moved, and its own result does not affect the
        // count.
        files.movePath(files.getCachePathForFilePath(backup), files.getCachePathForFilePath(target), true);
        ++moved;
    }
    return moved;
}

// Works on the backups of the project that is open, not on a project name passed in. It takes WAV
// files only and leaves their cache files where they are.
void AudioFileSearch::renameUndoFiles(const Path& source, const std::string& newName) {
    FileManager& files = FileManager::sharedInstance();
    const Path folder = files.getProjectAudioBackupPath(Project::sharedInstance().projectFileName());
    const std::string oldBase = source.stem().string();
    const std::string newBase = Path(newName).stem().string();
    for (const Path& backup : filesIn(folder)) {
        const std::string name = backup.filename().string();
        if (!isBackupOf(name, oldBase) || files.getTypeOfPath(backup) != FileManager::kWav) continue;
        Path target = folder / (newBase + name.substr(oldBase.size()));
        files.movePathToRenameIfExists(backup, target, false);
    }
}

} // namespace tonaro
