// Documents sorting and factory content of FileManager.

#include "Model/File/FileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Model/File/FileRefusalNotice.h"
#include "Model/File/InstrFileIO.h"
#include "Model/File/PresetFileIO.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/ViewModels/Settings.h"
#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace stdfs = std::filesystem;

using Path = FileManager::Path;

namespace {

// A project or template file in Documents whose name holds this text and ends with kStrayBackupEnd
// is deleted by sortProjects instead of imported.
constexpr const char* kStrayBackupMark = " Backup (";
constexpr const char* kStrayBackupEnd = ").tqp";
// Joined to an archive's name with a dot, so "factoryDemos" is looked up as "factoryDemos.dat".
constexpr const char* kFactoryArchiveType = "dat";
// Folder under the temporary directory where effect presets are unpacked before
// installEffectPresets moves them to their plugin folders.
constexpr const char* kEffectPresetTree = "effectPresets";
/** A damaged zip of Documents is renamed so: the sorting no longer takes it for a zip. */
constexpr const char* kDamagedZipSuffix = ".damaged";

/** Puts the values in place of the text's "%@" placeholders, in order. */
std::string joinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Fills the "%@" marks from left to right. Values left over when the marks run out are dropped,
// and marks without a value stay in the text.
void replacePlaceholders(std::string& text, const std::vector<std::string>& values) {
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = text.find("%@", from);
        if (at == std::string::npos) return;
        text.replace(at, 2, value);
        // The search goes on behind the inserted value, so a file name that itself holds "%@" is
        // not filled again: "a%@.zip" put in at 0 moves the start to 7.
        from = at + value.size();
    }
}

/** The names of a folder's entries that do not begin with ".", sorted. */
std::vector<std::string> visibleEntries(const stdfs::path& folder) {
    // The names are collected before the caller acts on them, so callers may move or delete
    // entries while they loop. A missing or unreadable folder gives an empty list, not an error.
    std::vector<std::string> names;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(".")) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting makes repeated runs treat the same entries in the
    // same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the link itself and does not follow it, so a dangling symbolic link counts as existing
// and its name as taken.
bool itemExists(const stdfs::path& path) {
    std::error_code ec;
    return stdfs::exists(stdfs::symlink_status(path, ec));
}

/** The folder is deleted and made anew, or made when missing. */
enum class Prepare { kReplace, kCreate };

struct FactoryArchive {
    const char* name;
    // A function rather than a path, because the table is static while the folders belong to the
    // FileManager that is passed in.
    Path (*destination)(const FileManager&);
    Prepare prepare;
};

/** One row of the version table: the archives of a settings key and the version they bring. */
struct FactoryStep {
    const char* key;
    // The step runs while the number stored under the key is lower, so raising it here makes
    // existing installations unpack the archives again.
    int64_t version;
    // Unpacked in this order. The first one has a special role for firstDecides and effectPresets.
    std::vector<FactoryArchive> archives;
    /** Only the first archive decides whether the version is stored. */
    bool firstDecides = false;
    /** Project folders that the archive replaces. */
    std::vector<const char*> replacedProjects = {};
    // Unpacks with the archive's folders kept and then runs installEffectPresets on the first
    // archive's destination. Other steps unpack flat, by file name alone.
    bool effectPresets = false;
    /** Runs also when this folder is missing. */
    Path (*requiredFolder)(const FileManager&) = nullptr;
};

// Content unpacked here is only parked: the sort at the end of updateFactoryFiles moves it on to
// its folders.
Path documents(const FileManager& f) { return f.documentsDir(); }

const std::vector<FactoryStep>& factorySteps() {
    static const std::vector<FactoryStep> steps = {
        {"templateLibraryVersion", 12, {{"factoryTemplates", documents, Prepare::kCreate}}, false,
         {"Create New Project [Template].tqt", "Create Project with MIDI and Audio Track [Template].tqt",
          "Podcaster and Friend [Template].tqt", "Podcaster Female [Template].tqt", "Podcaster Male [Template].tqt"}},
        {"audioDrumLibraryVersion", 6,
         {{"factoryAudioDrums", [](const FileManager& f) { return f.audioDir() / "Factory Drums"; }, Prepare::kReplace},
          {"factoryAudioDrumsPreviews", [](const FileManager& f) { return f.audioDrumsPreviewDir(); },
           Prepare::kCreate}},
         true},
        {"midiDrumLibraryVersion", 10,
         {{"factoryMidiDrums", [](const FileManager& f) { return f.midiDir() / "Factory Drums"; }, Prepare::kReplace}}},
        {"midiDrumLibraryPreviewVersion", 1,
         {{"factoryMidiDrumPreviews", [](const FileManager& f) { return f.midiDrumsPreviewDir(); }, Prepare::kCreate}}},
        {"deruRidarevLibraryPreviewVersion", 3,
         {{"factoryDeruRidarevPreviews", [](const FileManager& f) { return f.deruRidarevPreviewDir(); },
           Prepare::kCreate}}},
        {"tolvaneDrumLibraryVersion", 11,
         {{"factoryTolvaneLoops", [](const FileManager& f) { return f.midiDir() / "Tolvane Drums"; }, Prepare::kReplace},
          {"factoryTolvaneLoopPreviews", [](const FileManager& f) { return f.midiDrumsPreviewDir(); },
           Prepare::kCreate}}},
        {"instrPreviewLibraryVersion", 9,
         {{"factoryInstrPreviews", [](const FileManager& f) { return f.instrPreviewDir(); }, Prepare::kReplace}},
         false, {}, false, [](const FileManager& f) { return f.instrPreviewDir(); }},
        {"demoLibraryVersion", 8, {{"factoryDemos", documents, Prepare::kCreate}}, false, {"Zudev Avavu [Demo].tqt"}},
        {"demoLibraryVersion150", 2, {{"factoryDemos150", documents, Prepare::kCreate}}, false, {"Vi vov Ar [Demo].tqt"}},
        {"demoLibraryVersion195", 3, {{"factoryDemos195", documents, Prepare::kCreate}}, false, {"Zezar [Demo].tqt"}},
        {"kSettingsKeySynthellePresetLibraryVersion", 4,
         {{"synthellePresets", [](const FileManager& f) { return f.synthelleDir() / "Factory"; }, Prepare::kReplace}}},
        {"synthellePreviewLibraryVersion", 4,
         {{"synthellePreviews", [](const FileManager& f) { return f.synthellePreviewDir(); }, Prepare::kReplace}}},
        {"effectPresetLibraryVersion", 5,
         {{"effectPresets", [](const FileManager& f) { return f.tempDir() / kEffectPresetTree; }, Prepare::kReplace}},
         false, {}, true},
        {"helpVersion_en", 50,
         {{"help_en", [](const FileManager& f) { return f.helpDirEN(); }, Prepare::kReplace}}},
    };
    return steps;
}

} // namespace

// Returns the number of imported paths, or 0 when a handler is set, since the handler then takes
// the place of the whole sort. A loose project counts once, however many audio files move with it.
int32_t FileManager::autoSortFilesInDocumentsDir() {
    std::function<void()> handler;
    {
        // The handler is copied under the lock and called after its release, so it can run long or
        // set another handler without blocking on this lock.
        std::lock_guard lock(autoSortHandlerLock_);
        handler = autoSortHandler_;
    }
    if (handler) {
        handler();
        return 0;
    }
    std::lock_guard lock(sortLock_);
    std::set<std::string> imported, deleted;
    // The order matters. The inbox may deliver zips, and zips may deliver projects and single
    // files, so each step feeds the next. Projects go before single files because a loose project
    // claims its audio files from Documents; the other way round they would already lie in the
    // user audio folder.
    sortInbox();
    sortZipFiles();
    sortProjects(imported);
    sortSingleFiles(imported, deleted);
    for (const std::string& name : deleted)
        deletePath(documentsDir_ / name);

    auto& center = platform::NotificationCenter::defaultCenter();
    if (!imported.empty())
        center.post("filesImported", nullptr,
                    platform::UserInfo{{"paths", std::vector<std::string>(imported.begin(), imported.end())}});
    // Posted even when nothing was imported, because unpacked zips and deleted duplicates change
    // folders without adding to the imported set.
    for (const char* name : {"folderChanged", "instrFolderChanged", "presetFolderChanged", "rebuildInstrTree"})
        center.post(name);
    return int32_t(imported.size());
}

// Only moves the entries up into Documents; their kind is judged by the steps that follow.
void FileManager::sortInbox() {
    for (const std::string& name : visibleEntries(inboxDir_)) {
        Path target = documentsDir_ / name;
        movePathToRenameIfExists(inboxDir_ / name, target, true);
    }
}

void FileManager::sortZipFiles() {
    // The list is taken before anything is unpacked, so a zip that comes out of another zip waits
    // for the next sort.
    for (const std::string& name : visibleEntries(documentsDir_)) {
        const Path zip = documentsDir_ / name;
        if (getTypeOfPath(zip) == kZip) importZipFile(zip);
    }
}

// Success removes the zip, lack of space leaves it in place for a later sort to try again, and any
// other failure renames it so that it is not tried again.
void FileManager::importZipFile(const Path& zip) {
    // Unpacked into a hidden folder beside it, which the sorting skips, and moved out only
    // when every entry is whole.
    std::string staging = platform::fs::tempFileTemplate(documentsDir_ / kZipStagingName);
    // mkdtemp writes the unique folder name into the string itself, which is why staging is not
    // const. On failure the zip stays untouched and the next sort tries it again.
    if (!::mkdtemp(staging.data())) {
        std::fprintf(stderr, "zip import failed: %s: no staging folder: %s\n", zip.c_str(), std::strerror(errno));
        return;
    }
    // Unpacked flat and without overwriting: "a/kick.wav" and "b/kick.wav" both land directly in
    // the staging folder, the second under a new name.
    const int32_t result = unzipFile(zip, staging, false, false);
    if (result == kZipOK) {
        for (const std::string& name : visibleEntries(staging)) {
            Path target = documentsDir_ / name;
            movePathToRenameIfExists(Path(staging) / name, target, true);
        }
        // A zip left here would be unpacked again by every sort and fill the folders with
        // duplicates.
        deletePath(zip);
    }
    // Runs for every outcome, so entries unpacked before a failure disappear with the folder.
    deletePath(staging);
    if (result == kZipNoSpace) reportZipWithoutSpace(zip);
    else if (result != kZipOK) setDamagedZipAside(zip);
}

void FileManager::setDamagedZipAside(const Path& zip) {
    Path aside = zip;
    // Appends to the file name without a separator: "Song.zip" becomes "Song.zip.damaged", which
    // no longer ends in the zip extension.
    aside += kDamagedZipSuffix;
    // An earlier damaged zip of the same name is kept; this one takes the next free name.
    if (itemExists(aside)) aside = getNextDuplicatePathOf(aside);
    const bool moved = movePath(zip, aside, false);
    std::fprintf(stderr, "zip import failed: %s: damaged; %s\n", zip.c_str(),
                 moved ? ("kept as " + aside.filename().string()).c_str() : "could not be set aside");
    std::string text = platform::L("%@ could not be unpacked because it is damaged. Nothing of it was imported; "
                                   "the file was renamed to %@.");
    replacePlaceholders(text, {zip.filename().string(), (moved ? aside : zip).filename().string()});
    FileRefusalNotice::show(text);
}

void FileManager::reportZipWithoutSpace(const Path& zip) {
    std::error_code ec;
    // Name and size together identify the file: "Mix.zip" of 5000 bytes gives "Mix.zip/5000", so a
    // new file of the same name but another size is reported again.
    const std::string key = zip.filename().string() + "/" + std::to_string(stdfs::file_size(zip, ec));
    // The zip stays in Documents and fails in every sort until there is room, so without this
    // check the notice would return each time.
    if (!zipsReportedWithoutSpace_.insert(key).second) return; // once per file and start
    std::string text = platform::L("%@ was not unpacked: its content needs more space than is free on the device. "
                                   "Free some space and start the app again.");
    replacePlaceholders(text, {zip.filename().string()});
    FileRefusalNotice::show(text);
}

// Project folders move as they are, while a loose project file first gets a folder of its own.
// Everything else stays for sortSingleFiles.
void FileManager::sortProjects(std::set<std::string>& imported) {
    for (const std::string& name : visibleEntries(documentsDir_)) {
        const Path path = documentsDir_ / name;
        switch (getTypeOfPath(path)) {
        case kProjectFolder:
        case kTemplateFolder:
            movePath(path, projectDir_ / name, false);
            imported.insert((projectDir_ / name).string());
            break;
        case kProjectFile:
        case kTemplateFile:
            // Both marks are required: "Song Backup (2).tqp" is deleted, "Song Backup.tqp" is
            // imported. What stands between the marks is not checked.
            if (name.find(kStrayBackupMark) != std::string::npos && name.ends_with(kStrayBackupEnd))
                deletePath(path);
            else
                importLooseProjectFile(path, imported);
            break;
        default:
            break;
        }
    }
}

void FileManager::importLooseProjectFile(const Path& file, std::set<std::string>& imported) {
    const Path folder = createProjectFolderStructure(file.filename().string());
    // The project file takes the name of its folder, so it follows whatever name
    // createProjectFolderStructure returned.
    const Path projectFile = folder / folder.filename();
    // When the move fails, no audio is touched and nothing is recorded as imported.
    if (!movePath(file, projectFile, false)) return;
    const Path audio = folder / "Audio";
    for (const std::string& stored : ProjectFileIO::getAudioFilesOfProject(projectFile)) {
        // Names come from the file: only their last component is joined to a folder.
        const std::optional<std::string> name = getSafeFileName(stored);
        if (!name) continue;
        // For a stored "take1.wav" the search goes through that name in Documents, the same name
        // in the audio library, then "take1.mp3" and "take1.m4a" in Documents. The first hit wins.
        // Files from Documents are moved; the library's file is copied, so the library keeps it. A
        // compressed substitute keeps its own extension.
        const std::string base = Path(*name).stem().string();
        if (itemExists(documentsDir_ / *name))
            movePath(documentsDir_ / *name, audio / *name, false);
        else if (itemExists(audioDir_ / *name))
            copyPath(audioDir_ / *name, audio / *name, false);
        else if (itemExists(documentsDir_ / (base + ".mp3")))
            movePath(documentsDir_ / (base + ".mp3"), audio / (base + ".mp3"), false);
        else if (itemExists(documentsDir_ / (base + ".m4a")))
            movePath(documentsDir_ / (base + ".m4a"), audio / (base + ".m4a"), false);
    }
    // Recorded even if some audio files were not found; the project is imported without them.
    imported.insert(projectFile.string());
}

void FileManager::sortSingleFiles(std::set<std::string>& imported, std::set<std::string>& deleted) {
    for (const std::string& name : visibleEntries(documentsDir_)) {
        const Path path = documentsDir_ / name;
        // An empty folder means that the file is not to be moved: it either stays in Documents or
        // was entered in deleted, which the caller works off after this loop.
        const Path folder = getSortTarget(path, deleted);
        if (folder.empty()) continue;
        Path target = folder / name;
        if (itemExists(target)) target = getNextDuplicatePathOf(target);
        bool moved = movePath(path, target, false);
        if (!moved) {
            // The target folder may not exist yet, so a failed move is tried once more after
            // creating it.
            createDir(target.parent_path());
            moved = movePath(path, target, false);
        }
        if (!moved) continue;
        imported.insert(target.string());
        // The type is read at the new place, since the file has left the old path. Only instrument
        // files go on to be registered in the library.
        if (getTypeOfPath(target) != kInstrFile) continue;
        if (const std::shared_ptr<Instrument> instr = InstrLibrary::sharedInstance().addInstrumentFromFile(target)) {
            // projectBundleFiles packs an instrument's file only when both flags are set, so
            // without them a sorted instrument would be left out of project bundles.
            instr->setIsSamplerInstr(true);
            instr->setIsEditable(true);
        }
    }
}

// Names the folder a file belongs in, without moving or deleting anything itself. An empty path
// means no destination.
Path FileManager::getSortTarget(const Path& file, std::set<std::string>& deleted) {
    const std::string name = file.filename().string();
    switch (getTypeOfPath(file)) {
    case kInstrFile: {
        const std::shared_ptr<Instrument> instr = InstrFileIO().loadInstrFromFile(file.string());
        // A file counts as a duplicate if the library already has its instrument id or the user
        // folder already has its file name. A file that gives no instrument is compared by name
        // only.
        if ((instr && InstrLibrary::sharedInstance().getInstrWithId(instr->instrId())) ||
            itemExists(deruRidarevUserDir_ / name)) {
            deleted.insert(name);
            return {};
        }
        return deruRidarevUserDir_;
    }
    case kPreset: {
        uint32_t pluginId = 0;
        uint8_t type = 0;
        std::string plugin;
        try {
            // A preset without a readable plugin name stays in Documents. The exception is caught
            // here so that one bad preset does not end the sorting of the files after it.
            if (!PresetFileIO::readPluginId(pluginId, type, plugin, file) || plugin.empty()) return {};
        } catch (const platform::NamedException& e) {
            std::fprintf(stderr, "preset not sorted: %s: %s\n", file.c_str(), e.what());
            return {};
        }
        const Path folder = type == PresetFileIO::kInstrument ? getInstrPath(plugin)
                            : (type == PresetFileIO::kEffect || type == PresetFileIO::kAudioUnitNode)
                                ? getEffectPath(plugin)
                                : Path();
        // The empty path is passed on as it is, because joining "User" to it would give the
        // relative path "User" and the caller would take that for a destination.
        return folder.empty() ? folder : folder / "User";
    }
    case kSynthPreset:
        return synthelleDir_ / "User";
    default:
        if (isAudioFile(file)) return audioDir_ / "User";
        if (isMidiFile(file)) return midiDir_ / "User";
        return {};
    }
}

// Brings each row of factorySteps up to date and returns whether at least one was installed. A
// step that fails does not hold back the ones after it.
bool FileManager::updateFactoryFiles() {
    // The former value is restored at the end, so a caller that had monitoring off finds it still
    // off.
    const bool wasMonitoring = monitoring_;
    monitoring_ = false;
    const Path archives = factoryArchiveDir_.empty() ? platform::Bundle::main().path() : factoryArchiveDir_;
    Settings& settings = Settings::sharedInstance();
    bool sortNeeded = false;
    std::vector<std::string> missing, withoutSpace;
    for (const FactoryStep& step : factorySteps()) {
        // Lets a step run although its version is current: with 9 stored for the instrument
        // previews, a deleted preview folder still brings them back.
        const bool folderMissing = step.requiredFolder && !itemExists(step.requiredFolder(*this));
        // With version 6 in the table, a stored 5 runs the step, while 6 or 7 skips it.
        if (settings.getIntForKey(step.key) >= step.version && !folderMissing) continue;
        for (const char* project : step.replacedProjects)
            deletePath(projectDir_ / project);
        bool succeeded = true;
        // The remaining archives are tried even after one has failed, so the lists below name
        // every archive that did not unpack.
        for (size_t i = 0; i < step.archives.size(); ++i) {
            const FactoryArchive& archive = step.archives[i];
            const Path destination = archive.destination(*this);
            // Replacing also removes files that the new archive no longer contains. Steps that
            // unpack into Documents must use kCreate, or the user's files would be deleted; so
            // must the two that share the MIDI drum preview folder, or one would wipe the other's
            // previews.
            if (archive.prepare == Prepare::kReplace) deletePath(destination);
            createDir(destination);
            const Path file = archives / (std::string(archive.name) + "." + kFactoryArchiveType);
            // Overwriting keeps a repeated run from leaving numbered or renamed copies beside
            // files of the same name.
            const int32_t result = unzipFile(file, destination, true, step.effectPresets);
            const bool unpacked = result == kZipOK;
            if (!unpacked)
                (result == kZipNoSpace ? withoutSpace : missing).push_back(file.filename().string());
            // For the audio drums only archive 0 counts: if the previews fail, succeeded stays
            // true and version 6 is stored. For the Tolvane loops a failed preview archive makes
            // the whole step run again next time.
            if (i == 0 || !step.firstDecides) succeeded = succeeded && unpacked;
        }
        // Without a stored version the next call tries this step again.
        if (!succeeded) continue;
        if (step.effectPresets) installEffectPresets(step.archives[0].destination(*this));
        settings.setObject(platform::PropertyList(step.version), step.key);
        sortNeeded = true;
    }
    if (!missing.empty())
        std::fprintf(stderr, "factory content not installed: %zu archives missing or unreadable in %s: %s\n",
                     missing.size(), archives.c_str(), joinedNames(missing).c_str());
    if (!withoutSpace.empty()) reportFactoryContentWithoutSpace(withoutSpace);
    if (sortNeeded) {
        // Templates and demos lie in Documents until this sort moves them. The settings are
        // written after it.
        autoSortFilesInDocumentsDir();
        settings.writeNow();
    }
    monitoring_ = wasMonitoring;
    return sortNeeded;
}

void FileManager::reportFactoryContentWithoutSpace(const std::vector<std::string>& archives) {
    // availableDiskMb can be negative, which checkArchiveFits treats as no usable figure; the
    // messages then show 0.
    const float freeMb = std::max(availableDiskMb(), 0.0f);
    std::fprintf(
        stderr,
        "factory content not installed: %zu archives need more than the %.0f MB free less the %.0f MB "
        "reserve: %s\n",
        archives.size(), double(freeMb), double(kDiskReserveMb), joinedNames(archives).c_str());
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.0f", double(freeMb));
    std::string text =
        platform::L("The templates, demo songs and presets were not installed: only %@ MB of disk "
                    "space is free. Free up space by deleting e.g. large media files (video, audio) "
                    "and start the app again to install them.");
    replacePlaceholders(text, {megabytes});
    FileRefusalNotice::show(text);
}

// Moves each preset from the unpacked tree into the "Factory" folder of the matching effect:
// "Reverb/Hall" in the tree ends up as "Reverb/Factory/Hall" in the effect folder.
void FileManager::installEffectPresets(const Path& tree) {
    std::error_code ec;
    // Collected first and moved afterwards, because moving files during the walk would change the
    // tree under the iterator.
    std::vector<Path> presets;
    for (stdfs::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec)) {
        const Path relative = it->path().lexically_relative(tree);
        // The test looks at the start of the relative path, so everything below a hidden top-level
        // folder is left out as well.
        if (!relative.string().starts_with(".") && it->is_regular_file(ec) && getTypeOfPath(it->path()) == kPreset)
            presets.push_back(it->path());
    }
    for (const Path& preset : presets) {
        const Path folder = effectDir_ / preset.parent_path().lexically_relative(tree) / "Factory";
        createDir(folder);
        movePath(preset, folder / preset.filename(), true);
    }
}

} // namespace tonaro
