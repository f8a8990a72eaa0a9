// Audio-file housekeeping of the project: trash, edit history, caches, rescue and rate conversion.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioCopyName.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "Sonnery/Sound/SNSound.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/ScopedPopup.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

using Path = std::filesystem::path;

/** Folder of the rescued audio inside the media browser's audio folder. */
constexpr const char* kRescueFolder = "User";

/** The pattern with its first `token` replaced by `value` (never read as a format). */
std::string fillIn(std::string pattern, const std::string& token, const std::string& value) {
    const size_t at = pattern.find(token);
    if (at != std::string::npos) pattern.replace(at, token.size(), value);
    return pattern;
}

void logFailedMove(const Path& from, const Path& to) {
    std::fprintf(stderr, "audio housekeeping: %s: could not move it to %s\n", from.c_str(), to.c_str());
}

/** After a file moved from `from` to `to`: its cache file follows it, replacing. */
void moveCacheAlong(const FileManager& files, const Path& from, const Path& to) {
    const Path cache = files.getCachePathForFilePath(from);
    if (platform::fs::exists(cache)) FileManager::movePath(cache, files.getCachePathForFilePath(to), true);
}

/** Moves a file over `to` with its cache file; answers the file's move. */
bool moveWithCache(const FileManager& files, const Path& from, const Path& to) {
    if (!FileManager::movePath(from, to, true)) {
        logFailedMove(from, to);
        return false;
    }
    moveCacheAlong(files, from, to);
    return true;
}

/** The edit copies of "Audio/Backup", listed once and kept by the file they belong to as the
    trash moves them, so that a pass over many files reads the folder once. */
class BackupCopies final {
public:
    BackupCopies(const FileManager& files, Path dir) : files_(files), dir_(std::move(dir)) {
        for (const std::string& entry : platform::fs::listDirectory(dir_))
            if (auto copy = AudioCopyName::parse(entry)) byBase_[copy->base].push_back(std::move(*copy));
    }

    const Path& dir() const { return dir_; }
    /** The copies of the file with base name `base`. */
    std::vector<AudioCopyName> of(const std::string& base) const {
        const auto found = byBase_.find(base);
        return found == byBase_.end() ? std::vector<AudioCopyName>() : found->second;
    }
    /** Moves `from` (a copy of the folder, or the file itself) with its cache over copy `to`. */
    void move(const Path& from, const AudioCopyName& to) {
        if (!moveWithCache(files_, from, dir_ / to.fileName())) return;
        if (const auto copy = AudioCopyName::parse(from.filename().string());
            copy && from.parent_path() == dir_)
            forget(*copy);
        forget(to);
        byBase_[to.base].push_back(to);
    }
    /** The copies of the file with base name `base` take the base name `newBase`. */
    void rename(const std::string& base, const std::string& newBase) {
        for (AudioCopyName copy : of(base)) {
            const Path from = dir_ / copy.fileName();
            copy.base = newBase;
            move(from, copy);
        }
    }

    /** The copy is gone from the folder. */
    void forget(const AudioCopyName& copy) {
        const auto found = byBase_.find(copy.base);
        if (found == byBase_.end()) return;
        std::erase_if(found->second,
                      [&](const AudioCopyName& c) { return c.step == copy.step && c.redo == copy.redo; });
        if (found->second.empty()) byBase_.erase(found);
    }

private:
    const FileManager& files_;
    Path dir_;
    std::map<std::string, std::vector<AudioCopyName>> byBase_;
};

/** Clipboard regions that played `oldPath` play `newPath`, so they can still be pasted. */
void relinkClipboardRegions(const Path& oldPath, const Path& newPath) {
    Clipboard& clipboard = Clipboard::sharedInstance();
    for (const auto& region : clipboard.getAudioRegionsLinkedToFile(oldPath.string()))
        if (auto* audio = dynamic_cast<AudioRegion*>(region.get()); audio && audio->sound())
            audio->sound()->setPath(newPath.string());
    clipboard.updateFileDictionaries();
}

/** Converts the WAV file to the rate through a file beside it that then replaces it in one
    rename, so that a failure at any point leaves the file as it was. */
bool replaceWithConvertedFile(const Path& wav, float sampleRate) {
    // A writer's temporary name, which the next start removes when a kill leaves it.
    const Path beside = platform::fs::freeTempNameBeside(wav);
    if (beside.empty()) return false;
    Path written;
    try {
        written = AudioFileConverter::sharedInstance().convertFile(wav, beside, sampleRate);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audio conversion failed: %s: %s\n", wav.c_str(), e.what());
        return false;
    }
    if (written.empty()) return false;
    if (!FileManager::movePath(written, wav, true)) {
        logFailedMove(written, wav);
        FileManager::deletePath(written);
        return false;
    }
    return true;
}

/** The regions playing a converted file reopen it with in-points at the new rate. */
void updateRegionsOfConvertedFile(Song& song, const Path& wav, float oldRate, float newRate, float tempo) {
    for (const auto& region : SongRegionEditor(song).getAudioRegionsLinkedToFile(wav.string())) {
        auto* audio = dynamic_cast<AudioRegion*>(region.get());
        if (!audio || !audio->sound()) continue;
        SNSound& sound = *audio->sound();
        try {
            sound.setAudioFile(wav.string());
            if (sound.tempo() == 0) sound.setTempo(tempo);
            // The product first: a whole number of frames at the old rate stays whole at the new one.
            audio->setInPoint(uint32_t(double(audio->inPoint()) * double(newRate) / double(oldRate)));
            sound.calculateWaveformCache();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "audio conversion: %s: reopening failed: %s\n", wav.c_str(), e.what());
        }
    }
}

std::string conversionText(size_t k, size_t count) {
    return fillIn(fillIn(platform::L("Converting audio file %u of %lu"), "%u", std::to_string(k)), "%lu",
                  std::to_string(count));
}

/** Project::moveOriginalAudioFileToTrash with the copies of the backup folder as listed. */
std::string moveOriginalToTrash(const std::string& project, const std::string& fileName,
                                BackupCopies& backup) {
    FileManager& files = FileManager::sharedInstance();
    const Path file = files.getProjectAudioPath(project) / fileName;
    const Path& backupDir = backup.dir();
    const std::string base = file.stem().string();
    const std::vector<AudioCopyName> copies = backup.of(base);
    const auto unedited = std::find_if(copies.begin(), copies.end(),
                                       [](const AudioCopyName& c) { return !c.redo && c.step == 1; });
    // Without the unedited version the file itself goes to the trash; its copies stay.
    if (unedited == copies.end()) return {};

    Path trashed = files.getTrashedAudioFilePath(file, project);
    if (platform::fs::exists(trashed)) trashed = FileManager::getNextDuplicatePathOf(trashed);
    const Path uneditedPath = backupDir / unedited->fileName();
    if (!FileManager::movePathToRenameIfExists(uneditedPath, trashed, true)) {
        logFailedMove(uneditedPath, trashed);
        return {};
    }
    moveCacheAlong(files, uneditedPath, trashed);
    backup.forget(*unedited);

    // Undo copy i holds the file after edit i - 1: it becomes redo copy i - 1, and the file
    // itself the redo copy of the last edit.
    uint32_t lastEdit = 0;
    for (const AudioCopyName& c : copies)
        if (!c.redo) lastEdit = std::max(lastEdit, c.step);
    for (uint32_t i = 2; i <= lastEdit; ++i)
        backup.move(backupDir / AudioCopyName{base, i, false}.fileName(), AudioCopyName{base, i - 1, true});
    if (lastEdit != 0) backup.move(file, AudioCopyName{base, lastEdit, true});

    backup.rename(base, trashed.stem().string());
    return trashed.string();
}

/** Moves an unused file (`wav`, shown as `visible`) to the trash; answers where it went, or
    nothing (logged) when it could not be moved. */
Path moveUnusedFileToTrash(const std::string& project, const Path& wav, Path visible, BackupCopies& copies) {
    FileManager& files = FileManager::sharedInstance();
    Path file = wav;
    if (file != visible) {
        // A take left hidden; a visible file of its name is kept.
        if (!FileManager::movePathToRenameIfExists(file, visible, true)) {
            logFailedMove(file, visible);
            return {};
        }
        file = visible;
    }
    // A freeze file goes as it is, its edits following it: the undo of its unfreeze brings them back.
    const bool keepsItsEdits = FreezePrint::liesBeside(file);
    Path trashed =
        keepsItsEdits ? Path() : Path(moveOriginalToTrash(project, file.filename().string(), copies));
    if (!trashed.empty()) return trashed;
    trashed = files.getTrashedAudioFilePath(file, project);
    if (!FileManager::movePathToRenameIfExists(file, trashed, true)) {
        logFailedMove(file, trashed);
        return {};
    }
    moveCacheAlong(files, file, trashed);
    if (keepsItsEdits) copies.rename(file.stem().string(), trashed.stem().string());
    return trashed;
}

} // namespace

void Project::trashUnusedAudioFiles() {
    const std::string project = projectFileName();
    if (project.empty()) return;
    FileManager& files = FileManager::sharedInstance();
    const std::vector<Path> wavs = files.getProjectAudioFilePaths(project);
    std::vector<Path> unused;
    // Only the decision excludes the imports: a file an import places is never unused.
    audioFolderClaims_.decide([&](const std::function<bool(const Path&)>& isPlaced) {
        const SongRegionEditor::AudioFilesInUse used = SongRegionEditor(song()).getAudioFilesInUse();
        for (const Path& wav : wavs)
            if (!used.contains(wav.string()) && !isPlaced(wav)) unused.push_back(wav);
    });
    if (unused.empty()) return;
    BackupCopies copies(files, files.getProjectAudioBackupPath(project));
    bool handled = false;
    for (const Path& wav : unused) {
        const bool hidden = wav.filename().string().starts_with(".");
        const Path visible = hidden ? wav.parent_path() / wav.filename().string().substr(1) : wav;
        if (!audioFolderClaims_.startTaking(hidden ? std::vector<Path>{wav, visible}
                                                   : std::vector<Path>{wav}))
            continue;
        const Path trashed = moveUnusedFileToTrash(project, wav, visible, copies);
        audioFolderClaims_.endTaking();
        if (trashed.empty()) continue;
        relinkClipboardRegions(wav, trashed);
        handled = true;
    }
    if (handled) platform::NotificationCenter::defaultCenter().post("trashFolderChanged");
}

std::string Project::moveOriginalAudioFileToTrash(const std::string& fileName) {
    const std::string project = projectFileName();
    if (project.empty()) return {};
    FileManager& files = FileManager::sharedInstance();
    BackupCopies copies(files, files.getProjectAudioBackupPath(project));
    return moveOriginalToTrash(project, fileName, copies);
}

void Project::copyOriginalAudioFilesToTrash() {
    const std::string project = projectFileName();
    if (project.empty()) return;
    FileManager& files = FileManager::sharedInstance();
    const Path backupDir = files.getProjectAudioBackupPath(project);
    const Path audioDir = files.getProjectAudioPath(project);
    for (const std::string& entry : platform::fs::listDirectory(backupDir)) {
        const auto copy = AudioCopyName::parse(entry);
        if (!copy || copy->redo || copy->step != 1) continue;
        const Path trashed = files.getTrashedAudioFilePath(audioDir / (copy->base + ".wav"), project);
        if (!platform::fs::exists(trashed)) continue;
        if (!FileManager::copyPath(backupDir / entry, trashed, true))
            std::fprintf(stderr, "audio housekeeping: %s: could not copy it over %s\n", entry.c_str(),
                         trashed.c_str());
    }
}

void Project::deleteUnusedCacheFiles() {
    const std::string project = projectFileName();
    if (project.empty()) return;
    const Path audioDir = FileManager::sharedInstance().getProjectAudioPath(project);
    std::error_code ec;
    std::vector<Path> caches;
    for (std::filesystem::directory_iterator it(audioDir, ec), end; !ec && it != end; it.increment(ec)) {
        const Path& entry = it->path();
        if (entry.filename().string().starts_with(".") && entry.extension() == ".cache")
            caches.push_back(entry);
    }
    const SongRegionEditor::AudioFilesInUse used = SongRegionEditor(song()).getAudioFilesInUse();
    for (const Path& cache : caches) {
        const Path wav = audioDir / (cache.stem().string().substr(1) + ".wav");
        if (!used.contains(wav.string())) FileManager::deletePath(cache);
    }
}

void Project::copyAudioFilesToAudioDirForProject(const std::string& projectPath) {
    if (projectPath.empty()) return;
    platform::DispatchQueue::global().async([projectPath] {
        FileManager& files = FileManager::sharedInstance();
        const Path project = Path(projectPath).filename();
        const Path rescueDir = files.audioDir() / kRescueFolder;
        files.createDir(rescueDir);
        size_t copied = 0;
        for (const Path& wav : files.getProjectAudioFilePaths(project.string())) {
            Path target = rescueDir / wav.filename();
            if (FileManager::copyPathToRenameIfExists(wav, target, true))
                ++copied;
            else
                std::fprintf(stderr, "audio rescue failed: %s: could not copy it to %s\n", wav.c_str(),
                             target.c_str());
        }
        std::string text = fillIn(platform::L("%@\ncould not be loaded, probably because it is damaged."),
                                  "%@", project.stem().string());
        if (copied > 0)
            text += fillIn(
                platform::L(
                    " Its %lu audio files were copied to the Trovary's Audio folder for backup purposes."),
                "%lu", std::to_string(copied));
        PopupContent popup;
        popup.title = platform::L("Error");
        popup.icon = "popup_icon_error";
        popup.text = text;
        popup.hasOkBtn = true;
        PopupPresenter::shared().showMessage(popup, false);
    });
}

void Project::convertAudioFilesToSamplerate(float sampleRate) {
    platform::DispatchQueue::global().async([this, sampleRate] {
        trashUnusedAudioFiles();
        AudioFileConverter& converter = AudioFileConverter::sharedInstance();
        converter.resetProgress();
        converter.setProgress(0.0f);
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        const std::string project = projectFileName();
        const std::vector<Path> wavs = project.empty()
                                           ? std::vector<Path>()
                                           : FileManager::sharedInstance().getProjectAudioFilePaths(project);

        PopupContent content;
        content.title = platform::L("Converting");
        content.text = conversionText(1, wavs.size());
        content.icon = "popup_icon_progress";
        content.hasCancelBtn = true;
        content.cancelBlock = [cancelled, &converter] {
            cancelled->store(true);
            converter.setCancelled(true);
        };
        PopupPresenter& popups = PopupPresenter::shared();
        const ScopedPopup popup(popups,
                                popups.showProgress(content, [&converter] { return converter.progress(); }, true));

        for (size_t k = 1; k <= wavs.size() && !cancelled->load(); ++k) {
            const Path& wav = wavs[k - 1];
            popup->setText(conversionText(k, wavs.size()));
            float rate = 0, bits = 0;
            uint8_t channels = 0;
            converter.getSampleRate(rate, bits, channels, wav);
            if (rate == sampleRate || rate <= 0) continue;
            float tempo = SNAudioFileTempo().getTempoFromFile(wav.string());
            if (tempo == 0) tempo = song().tempo();
            if (replaceWithConvertedFile(wav, sampleRate))
                updateRegionsOfConvertedFile(song(), wav, rate, sampleRate, tempo);
        }
    });
}

} // namespace tonaro
