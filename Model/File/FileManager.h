#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class FolderWatch;
}

namespace tonaro {

/** The app's folder tree under Documents and Library: the media folders and a project's
    sub-folders, file types by extension, valid and non-colliding file names ("%@ (%i)"),
    moves, copies, deletes and sizes, the most recent project and backup, trash and cache
    names, free disk space and memory, and the watch of the Documents folder that starts a
    sort 4 s after a change. No operation throws: failures answer false or an empty path.
    An empty path stands for no path. Runs on the calling thread unless said otherwise.
    Functions that need none of the folders are static, so callers need not build the tree. */
class FileManager {
public:
    using Path = std::filesystem::path;
    using Date = std::chrono::system_clock::time_point;

    /** Codes of getTypeOfPath(). */
    enum FileType : int32_t {
        kFolder = 0,
        kProjectFile = 2,
        kProjectFolder = 3,
        kTemplateFile = 4,
        kTemplateFolder = 5,
        kWav = 6,
        kMidi = 7,
        kM4a = 8,
        kMp3 = 9,
        kOgg = 10,
        kFlac = 11,
        kZip = 12,
        kInstrFile = 13,
        kInstrTextFile = 14,
        kSynthPreset = 15,
        kPreset = 16,
        kOther = 17,
    };

    /** Zip imports unpack into hidden folders in Documents named as the writers' temporary
        files beside this name are (platform::fs::tempFileTemplate()). */
    static constexpr const char* kZipStagingName = "unpacking";

    /** Results of zipFile() and unzipFile(). */
    enum ZipResult : int32_t {
        kZipOK = 0,
        kZipFailed = 1,
        kZipCancelled = 2, // zip only
        kZipNoSpace = 4,   // unzip only
    };

    /** The one instance, created on first use. */
    static FileManager& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(FileManager* instance);
    /** Builds the folder tree and empties the temporary folder and "Audio/Samples/Backup".
        Tests may make their own instances under a temporary home. */
    FileManager();
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Folders

    const Path& documentsDir() const { return documentsDir_; }
    const Path& libraryDir() const { return libraryDir_; }
    /** The app's temporary folder. */
    Path tempDir() const { return tempDir_; }
    /** A new name in the temporary folder: random hex digits, "-" and `name`. */
    Path getUniqueTempPath(const std::string& name) const;
    const Path& inboxDir() const { return inboxDir_; }
    const Path& audioDir() const { return audioDir_; }
    const Path& midiDir() const { return midiDir_; }
    const Path& projectDir() const { return projectDir_; }
    const Path& mixdownDir() const { return mixdownDir_; }
    const Path& instrDir() const { return instrDir_; }
    const Path& effectDir() const { return effectDir_; }
    const Path& trashDir() const { return trashDir_; }
    const Path& synthelleDir() const { return synthelleDir_; }
    const Path& deruRidarevDir() const { return deruRidarevDir_; }
    const Path& deruRidarevUserDir() const { return deruRidarevUserDir_; }
    const Path& synthellePreviewDir() const { return synthellePreviewDir_; }
    const Path& instrPreviewDir() const { return instrPreviewDir_; }
    const Path& midiDrumsPreviewDir() const { return midiDrumsPreviewDir_; }
    const Path& audioDrumsPreviewDir() const { return audioDrumsPreviewDir_; }
    const Path& deruRidarevPreviewDir() const { return deruRidarevPreviewDir_; }
    const Path& helpDirEN() const { return helpDirEN_; }

    // Names and types

    /** The name without / \ ? : % * | " < > [ ] ; & ^ + = , . and then without white space
        and line breaks at both ends; no name and an empty name come back as they are. */
    std::optional<std::string> getValidFileName(const std::optional<std::string>& name) const;
    /** The path with a valid base name (its extension kept); unchanged when already valid
        or when no character of the base name is valid (the name never starts with "."). */
    Path getValidPath(const Path& path) const;
    /** A FileType code; the extension compared in lower case. */
    static int32_t getTypeOfPath(const Path& path);
    bool isAudioFile(const Path& path) const;
    bool isMidiFile(const Path& path) const;
    /** The n of a name (no extension) ending in " (n)" with at most three digits and n in
        1..2147483646, which loses that suffix; else 0 and the name stays. */
    static uint16_t getDuplicateNumberOf(std::string& name);
    /** "base (n + 1).ext", or "base (n + 1)" without an extension. */
    std::string getNextDuplicateNameOf(const std::string& name) const;
    /** The first free "base (k).ext" in the same folder, k counting from n + 1. */
    static Path getNextDuplicatePathOf(const Path& path);
    /** Renames the file to `to` without replacing anything: to its next free duplicate
        path when `to` is taken. The path taken; empty on failure. */
    static Path renameToFreeName(const Path& from, const Path& to);
    /** Lets `write` fill a temporary file beside the target, flushes it and renames it to the
        target or its next free duplicate: the name taken, so that the target is whole or
        absent at every moment. Empty when the temporary could not be made, `write` answered
        false or the file could not be put in place, and then nothing stays; an exception of
        `write` passes on after the temporary is removed. */
    static Path writeThroughTemp(const Path& target, const std::function<bool(const Path&)>& write);
    /** The highest existing consecutive duplicate after the path's own number, else the path. */
    Path getLastExistingDuplicatePathOf(const Path& path) const;
    /** Existence with the letter case repaired: an entry of the folder that differs only
        in case is renamed to the name asked for. */
    static bool pathExists(const Path& path);
    /** The last component of a file name that came from a file; none for "", "." and "..",
        so that a stored name can never lead out of the folder it is joined to. */
    static std::optional<std::string> getSafeFileName(const std::string& name);
    /** Both empty, or both set and equal as texts. */
    static bool isPath(const Path& a, const Path& b);
    /** folder/".base.cache": the hidden cache file beside a file. */
    Path getCachePathForFilePath(const Path& path) const;
    /** The name of the file's parent folder is a factory content folder. */
    bool isFactoryFile(const Path& path) const;

    // Sizes and dates

    /** MB (bytes / 1,048,576) and modification date; 0 and now when unreadable. */
    void getFile(const Path& path, float* sizeMb, Date* modificationDate) const;
    /** Now when the time cannot be read. */
    Date getModificationDate(const Path& path) const;
    /** Short date and short time, as "12/31/26, 9:05 PM". */
    std::string getStringFromModificationDate(Date date) const;
    /** "0 KB", "%.0f B", "%.1f KB", "%.0f KB" or "%.1f MB" by size. */
    std::string getStringFromSizeMb(float sizeMb) const;
    /** A file's size or the sum over a folder's tree; 0 when missing. */
    static float getPathSizeMb(const Path& path);
    /** false if either is empty; true for equal paths; else equal sizes. */
    bool isSameFileSize(const Path& a, const Path& b) const;

    // Moving, copying, deleting

    /** false for an empty or missing source, equal paths, or an existing target without
        overwrite (with overwrite it is replaced: a file moved over a file in one rename,
        else it is removed first). */
    static bool movePath(const Path& from, const Path& to, bool overwrite);
    static bool copyPath(const Path& from, const Path& to, bool overwrite);
    /** An existing target is removed (renameIfExists false) or avoided by rewriting `to`
        to its next duplicate path (true); equal paths are refused. */
    static bool movePathToRenameIfExists(const Path& from, Path& to, bool renameIfExists);
    /** As movePathToRenameIfExists(), but equal paths with renaming make a duplicate beside
        the source. */
    static bool copyPathToRenameIfExists(const Path& from, Path& to, bool renameIfExists);
    /** A file or a folder tree; false for an empty path. */
    static bool deletePath(const Path& path);
    /** Creates a file with a unique hidden name beside `target` (platform::fs::tempFileTemplate())
        (mode 0644), where a rename over the target stays in one filesystem, and opens it
        for writing and reading; nullptr when that fails. `tempPath` names the file. */
    static std::FILE* createTempFileBeside(const Path& target, Path& tempPath);
    /** With intermediate folders; true when it exists. */
    bool createDir(const Path& path) const;
    /** Removes every entry of the folder, not the folder, and never through a link: a link at
        the folder's place goes and a real folder takes it (anything else there is set aside). */
    bool emptyDir(const Path& path) const;

    // Projects

    /** projects/name, or its next duplicate when taken, with "Audio", "Backup" and
        "Audio/Backup"; answers the folder. */
    Path createProjectFolderStructure(const std::string& folderName) const;
    /** Creates the missing folders of the project. */
    Path checkProjectFolderStructure(const std::string& folderName) const;
    /** Copies the project `oldName` (folder name with extension) into a new folder `newName`,
        or its next duplicate when taken: the project file under the new name (whole or not
        at all), "Audio" and "Audio/Backup" (empty when they cannot be copied) and an empty
        "Backup". copyBackups moves the old backups ("O…") over as "N…"; considerUnRedos
        renames the trashed audio files "O - … deleted …" of the trash and of the audio
        "User" folder to "N - …", so the moved undo history still finds them. Answers the
        new folder name; nothing when either name is not a plain file name or the project
        file could not be copied. */
    std::optional<std::string> duplicateProject(const std::string& oldName, const std::string& newName,
                                                bool copyBackups, bool considerUnRedos) const;
    /** projects/N/N. */
    Path getProjectFilePath(const std::string& folderName) const;
    Path getProjectAudioPath(const std::string& folderName) const;
    Path getProjectAudioBackupPath(const std::string& folderName) const;
    Path getProjectBackupPath(const std::string& folderName) const;
    /** Entries of the project's "Audio" folder whose name ends in "wav". */
    std::vector<Path> getProjectAudioFilePaths(const std::string& folderName) const;
    /** An entry of the project's "Audio" folder has the extension "wav" in any case. */
    bool areAudioFilesInProject(const std::string& folderName) const;
    /** The project file of the "tqp" folder modified last; empty when none. */
    Path getMostRecentProjectFilePath() const;
    /** The "tqp" file of the project's "Backup" folder modified last; empty when none. */
    Path getMostRecentProjectBackupFilePath(const std::string& folderName) const;
    /** trash/"project - base - deleted (1).ext". */
    Path getTrashedAudioFilePath(const Path& audioPath, const std::string& projectName) const;
    /** The folder + the valid form of the name; empty when that is empty. */
    Path getEffectPath(const std::string& name) const;
    Path getInstrPath(const std::string& name) const;

    // System figures

    /** Free MB of the file system holding Documents; -1 when unknown. */
    static float getAvailableDiskMB();
    /** MB that imports and uploads leave free for the app's own saves. */
    static constexpr float kDiskReserveMb = 20.0f;
    /** getAvailableDiskMB(), or what the test probe answers. */
    float availableDiskMb() const { return diskProbe_ ? diskProbe_() : getAvailableDiskMB(); }
    /** Free memory in MB, with the inactive pages when asked. */
    static float getFreeMemoryMbPlusInactive(bool plusInactive);

    // Documents watch (set up and fired on the main thread)

    bool monitoring() const { return monitoring_; }
    void setMonitoring(bool monitoring) { monitoring_ = monitoring; }
    const Path& monitoredPath() const { return monitoredPath_; }
    /** Watches the folder's entries; every change starts a sort 4 s later on the
        low-priority global queue while monitoring() holds. */
    void monitorPath(const Path& folder);
    void stopMonitoring();
    /** The watch's callback. */
    void monitorFired();

    // Documents sorting and factory content (background threads, one sort at a time)

    /** Moves what lies directly in Documents (and its "Inbox") to its place: zip files
        unpacked, project folders into "Projects", loose project files into new project
        folders with their audio files, instruments, presets, synth presets, audio and
        MIDI files into their "User" folders; then posts "filesImported" (when something
        arrived, "paths": the full paths), "folderChanged", "instrFolderChanged",
        "presetFolderChanged" and "rebuildInstrTree". Answers the number imported. */
    int32_t autoSortFilesInDocumentsDir();
    /** Installs the factory archives whose version in the settings is older than this
        build's, then sorts; true when it sorted. */
    bool updateFactoryFiles();
    /** Tests: receives every sort in its place (an empty handler: the sort runs). */
    void setAutoSortHandlerForTesting(std::function<void()> handler) {
        std::lock_guard lock(autoSortHandlerLock_);
        autoSortHandler_ = std::move(handler);
    }
    /** Tests: the folder of the factory archives ("name.dat"); the bundle's by default. */
    void setFactoryArchiveDirForTesting(const Path& folder) { factoryArchiveDir_ = folder; }

    // Zip archives (deflate level 9, WAV audio with run-length matching; one entry per file,
    // named by its last component)

    /** Adds the file to the archive: append adds to it (creating it when missing); else a
        new archive, an existing one deleted (overwrite) or avoided by its next duplicate
        path. Reads in 4096-byte blocks, updating progress(); stops with kZipCancelled when
        cancelled() is set. A ZipResult. */
    int32_t zipFile(const Path& source, const Path& archive, bool overwrite, bool append);
    /** Extracts every file entry into the destination: flat (createDirs false: the last
        component of each name) or with the archive's folders. Skips "__MACOSX" and names
        starting with "."; refuses names leading out of the destination; lower-cases
        extensions; replaces an existing file (overwrite) or takes its next duplicate path.
        Before anything is written: kZipNoSpace when the entries' declared sizes together
        exceed the free space less kDiskReserveMb, kZipFailed when they exceed what the
        archive's size can hold. kZipFailed for a damaged entry (also data running past its
        declared size), which is removed. Ignores cancelled(). A ZipResult. */
    int32_t unzipFile(const Path& archive, const Path& destination, bool overwrite, bool createDirs);
    /** The project bundle: the project file, the "wav" files of its "Audio" folder and the
        user files of the editable sampler instruments it uses, side by side. Written under
        a temporary name and renamed over the archive when complete: on any failure (or a
        kill) an earlier archive stays as it was. progress() runs once over all the files;
        cancelled() stops it (false). */
    bool zipProject(const std::string& folderName, const Path& archive);
    /** The project file names an editable sampler instrument of the library (false when it
        cannot be read). */
    bool areDeruRidarevInstrInProject(const Path& projectFile) const;
    /** Tests: the free MB that availableDiskMb() answers (an empty function: getAvailableDiskMB()). */
    void setAvailableDiskMbForTesting(std::function<float()> probe) { diskProbe_ = std::move(probe); }

    // Zip progress: written by the running zip, read and set from the main thread

    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }
    bool cancelled() const { return cancelled_; }
    void setCancelled(bool cancelled) { cancelled_ = cancelled; }

private:
    void createFolderTree() const;
    /** Empties a folder that each start empties, only when it lies inside the app's home: no
        link on the way to it. */
    void emptyFolderOfTheStart(const Path& folder) const;
    /** Removes the temporary files that killed saves, uploads and conversions left in the
        Documents and Library trees, and the folders of cut-off zip imports. */
    void removeStaleTempFiles() const;
    /** Applies the move or copy after the common checks. */
    static bool transferPath(const Path& from, const Path& to, bool overwrite, bool copy);
    static bool transferPathRenameIfExists(const Path& from, Path& to, bool renameIfExists, bool copy);
    static Path getDuplicatePath(const Path& path, uint16_t number);
    /** Moves the entries of `folder` whose names pass `matches` to targetFolder/rename(name). */
    static void renameEntries(const Path& folder, const Path& targetFolder,
                              const std::function<bool(const std::string&)>& matches,
                              const std::function<std::string(const std::string&)>& rename, bool overwrite);
    /** The steps of autoSortFilesInDocumentsDir(); names are added to the imported set. */
    void sortInbox();
    void sortZipFiles();
    /** Unpacks a zip of Documents beside it; on failure nothing of it stays, a damaged one is
        set aside and each is reported once. */
    void importZipFile(const Path& zip);
    void setDamagedZipAside(const Path& zip);
    void reportZipWithoutSpace(const Path& zip);
    void sortProjects(std::set<std::string>& imported);
    void importLooseProjectFile(const Path& file, std::set<std::string>& imported);
    void sortSingleFiles(std::set<std::string>& imported, std::set<std::string>& deleted);
    /** The folder a single file of Documents belongs in, empty for none; may add it to the
        delete set instead. */
    Path getSortTarget(const Path& file, std::set<std::string>& deleted);
    /** Moves the factory effect presets unpacked into `tree` to their plug-in folders. */
    void installEffectPresets(const Path& tree);
    /** Logs and tells that factory archives were left out for want of space, naming the free space. */
    void reportFactoryContentWithoutSpace(const std::vector<std::string>& archives);
    /** The files of the project's bundle; none when an instrument's file name is unsafe or
        the project file cannot be read. */
    std::optional<std::vector<Path>> projectBundleFiles(const std::string& folderName) const;
    /** zipFile() without resetting progress() and cancelled(); progress counts `doneBefore`
        bytes of `total` as done before this file. */
    int32_t zipEntry(const Path& source, const Path& archive, bool overwrite, bool append, uint64_t doneBefore,
                     uint64_t total);
    /** Whether the archive's entries fit on the disk and its size: a ZipResult. */
    int32_t checkArchiveFits(void* archive, const Path& path) const;
    /** unzipFile() for one open entry. */
    int32_t extractCurrentEntry(void* archive, const Path& destination, bool overwrite, bool createDirs);

    Path documentsDir_, libraryDir_, tempDir_, inboxDir_, audioDir_, midiDir_, projectDir_, mixdownDir_, instrDir_,
        effectDir_, trashDir_, synthelleDir_, deruRidarevDir_, deruRidarevUserDir_, synthellePreviewDir_,
        instrPreviewDir_, midiDrumsPreviewDir_, audioDrumsPreviewDir_, deruRidarevPreviewDir_, helpDirEN_;

    bool monitoring_ = false;
    Path monitoredPath_;
    std::unique_ptr<platform::FolderWatch> watch_;
    std::function<void()> autoSortHandler_; // guarded by autoSortHandlerLock_: sorts run on other threads
    mutable std::mutex autoSortHandlerLock_;
    std::shared_ptr<FileManager*> self_; // weak references of scheduled sorts
    std::function<float()> diskProbe_;
    std::set<std::string> zipsReportedWithoutSpace_; // name and size; guarded by sortLock_
    Path factoryArchiveDir_;
    std::recursive_mutex sortLock_;
    std::atomic<float> progress_ = 0.0f;
    std::atomic<bool> cancelled_ = false;
};

} // namespace tonaro
