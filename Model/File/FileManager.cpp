/*
 * Looks after the app's folders under Documents and Library: it builds the tree at start, clears
 * leftovers, makes valid and free file names, moves and copies items and duplicates projects.
 * Moves and copies meet in transferPath(), which turns down unusable pairs before it touches the
 * disk. Free names come from counting up a " (n)" suffix, and where two writers could compete the
 * rename itself decides who gets the name. New contents are filled into a temporary file beside
 * the target first. A folder watch schedules a delayed sort through a weak handle, which expires
 * with the manager.
 */
#include "Model/File/FileManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Pixwell/Touch/PWGeometry.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Uuid.h"

namespace tonaro {

namespace stdfs = std::filesystem;

namespace {

// The full stop is among these characters, so a whole file name would lose the one before its
// extension; getValidPath() therefore cleans the stem alone.
constexpr std::string_view kInvalidFileNameCharacters = "/\\?:%*|\"<>[];&^+=,.";
constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";
constexpr double kBytesPerMb = 1048576.0;
constexpr auto kSortDelay = platform::Seconds(4.0);
/** The number of a duplicate suffix has at most three digits: " (" starts at most this
    many characters before the end. */
constexpr size_t kMaxDuplicateSuffix = 6;
constexpr long kMaxDuplicateNumber = 2147483646;
constexpr mode_t kTempFileMode = 0644;
constexpr const char* kFactoryFolders[] = {"Factory Drums", "Tolvane Drums", "RetroRigs", "Factory"};

// Answers the extension without its full stop: "Kick.WAV" gives "wav". A name like ".wav" has no
// extension for std::filesystem and gives an empty string.
std::string lowerExtension(const stdfs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isDirectory(const stdfs::path& path) {
    std::error_code ec;
    return stdfs::is_directory(path, ec);
}

bool itemExists(const stdfs::path& path) {
    std::error_code ec;
    // The status of the link itself is asked for, so a link whose target is gone still counts as
    // existing and its name as taken.
    return stdfs::exists(stdfs::symlink_status(path, ec));
}

/** Splits a file name at its last full stop (a leading one belongs to the base). */
std::pair<std::string, std::string> splitExtension(const std::string& name) {
    // "a.b.wav" gives "a.b" and "wav"; ".cache" stays whole with an empty extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

/** The best entry of a folder by modification date, strictly later than the ones before. */
template <typename Accept, typename Candidate>
stdfs::path mostRecent(const stdfs::path& folder, Accept&& accept, Candidate&& candidate) {
    // Stays empty when no entry qualifies. For entries of the same date, the one listed first
    // wins.
    stdfs::path best;
    auto bestTime = stdfs::file_time_type::min();
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !name.ends_with("tqp") || !accept(it->path())) continue;
        // The file judged may differ from the entry: for a project folder it is the file inside.
        // If that file is missing, reading its date fails and the entry is passed over.
        const stdfs::path file = candidate(it->path());
        std::error_code timeError;
        const auto time = stdfs::last_write_time(file, timeError);
        if (!timeError && time > bestTime) {
            bestTime = time;
            best = file;
        }
    }
    return best;
}

/** Every folder between `home` and `folder` is a real one, no link: `folder` lies inside the
    home (a link at `folder` itself is emptyDir()'s to replace). */
bool reachedWithoutALink(const stdfs::path& home, const stdfs::path& folder) {
    // The comparison is purely textual. For the home "/h" and the folder
    // "/h/Documents/Audio/Samples/Backup", the loop checks Documents, Audio and Samples, but not
    // Backup.
    const stdfs::path inside = folder.lexically_relative(home);
    if (inside.empty() || *inside.begin() == "..") return false;
    stdfs::path walked = home;
    for (const stdfs::path& part : inside.parent_path()) {
        walked /= part;
        struct stat status {};
        // lstat() looks at the link itself, where stat() would follow it and report a folder. A
        // missing folder on the way also answers false.
        if (::lstat(walked.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    }
    return true;
}

// Sixteen UUID bytes become 32 lowercase hex digits, the high half of each byte first.
std::string randomHex() {
    uint8_t bytes[16] = {};
    platform::generateUuid(bytes);
    std::string text;
    for (uint8_t b : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

// Takes the file in threes, as in "MemFree: 2048 kB", so the key must carry its colon. "Inactive:"
// does not match "Inactive(anon):", because whole words are compared. A key that is not found
// gives 0.
float readMeminfoKb(const char* key) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    double kb = 0;
    std::string unit;
    while (in >> name >> kb >> unit)
        if (name == key) return float(kb);
    return 0.0f;
}

} // namespace

namespace {
std::atomic<FileManager*> gTestInstance{nullptr};
} // namespace

FileManager& FileManager::sharedInstance() {
    // The acquire here pairs with the release in setSharedInstanceForTesting(), so a thread that
    // sees the replacement also sees it fully built. With a replacement in place the real manager
    // is not created here, and its constructor does not touch the disk.
    if (FileManager* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    // Built on the first call that gets here; C++ guards the initialisation of a local static, so
    // threads calling together get the same instance.
    static FileManager* instance = new FileManager(); // lives for the process
    return *instance;
}

// The caller keeps ownership of the instance and must keep it alive while it is set; nullptr
// brings the real one back.
void FileManager::setSharedInstanceForTesting(FileManager* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

// Members are initialised in the order the class declares them, so documentsDir_ and libraryDir_
// have to be declared before the folders derived from them, and instrDir_ and deruRidarevDir_
// before theirs. self_ holds just a pointer to this manager, for callbacks to watch through a weak
// reference.
FileManager::FileManager()
    : documentsDir_(platform::documentsFolder()),
      libraryDir_(platform::libraryFolder()),
      tempDir_(platform::temporaryFolder()),
      inboxDir_(documentsDir_ / "Inbox"),
      audioDir_(documentsDir_ / "Audio"),
      midiDir_(documentsDir_ / "Midi"),
      projectDir_(documentsDir_ / "Projects"),
      mixdownDir_(documentsDir_ / "Mixdown"),
      instrDir_(documentsDir_ / "Instruments"),
      effectDir_(documentsDir_ / "Effects"),
      trashDir_(documentsDir_ / "Trash"),
      synthelleDir_(instrDir_ / "Synthelle"),
      deruRidarevDir_(instrDir_ / "DeruRidarev"),
      deruRidarevUserDir_(deruRidarevDir_ / "User"),
      synthellePreviewDir_(libraryDir_ / "synthellePreviews"),
      instrPreviewDir_(libraryDir_ / "instrPreviews"),
      midiDrumsPreviewDir_(libraryDir_ / "midiDrumPreviews"),
      audioDrumsPreviewDir_(libraryDir_ / "audioDrumPreviews"),
      deruRidarevPreviewDir_(libraryDir_ / "deruRidarevPreviews"),
      helpDirEN_(libraryDir_ / "help_en"),
      self_(std::make_shared<FileManager*>(this)) {
    // The tree comes first, so the cleaning steps below work on folders that have already been set
    // up.
    createFolderTree();
    // What lies in these two folders does not outlast a restart, so nothing that must be kept may
    // be stored there.
    for (const Path& folder : {tempDir_, audioDir_ / "Samples/Backup"})
        emptyFolderOfTheStart(folder);
    removeStaleTempFiles();
}

void FileManager::emptyFolderOfTheStart(const Path& folder) const {
    // The parent of Documents is taken as the app's home; a folder outside it is left as it is and
    // reported.
    if (reachedWithoutALink(documentsDir_.parent_path(), folder)) emptyDir(folder);
    else std::fprintf(stderr, "start: %s not emptied: a link on the way leads out of the app's home\n", folder.c_str());
}

void FileManager::removeStaleTempFiles() const {
    platform::fs::removeStaleTempFolders(documentsDir_, kZipStagingName);
    // Saves, uploads, conversions and sample edits leave theirs beside their targets anywhere
    // in Documents; settings, presets and caches theirs in Library. Only the writers' marked
    // names go: a user's hidden file of a like name stays.
    for (const Path& folder : {documentsDir_, libraryDir_})
        platform::fs::removeStaleTempFilesBelow(folder);
}

FileManager::~FileManager() {
    // Ends the watch before the members go. self_ is released afterwards, and timers still pending
    // then find their weak reference expired.
    stopMonitoring();
}

// "Audio", "Midi" and the "Synthelle" folder are not listed themselves; they come into being as
// parents of their subfolders, so createDir() has to create missing parents too.
void FileManager::createFolderTree() const {
    for (const char* sub : {"Factory Drums", "User", "Samples", "Samples/Backup"})
        createDir(audioDir_ / sub);
    for (const char* sub : {"Factory Drums", "Tolvane Drums", "User"})
        createDir(midiDir_ / sub);
    createDir(projectDir_);
    createDir(helpDirEN_);
    createDir(mixdownDir_);
    createDir(instrDir_);
    createDir(effectDir_);
    createDir(synthelleDir_ / "Factory");
    createDir(synthelleDir_ / "User");
    createDir(deruRidarevUserDir_);
    createDir(trashDir_);
}

FileManager::Path FileManager::getUniqueTempPath(const std::string& name) const {
    // Only makes up a path and creates nothing. The random part stands in front, so the name keeps
    // its extension.
    return tempDir_ / (randomHex() + "-" + name);
}

// Names and types

std::optional<std::string> FileManager::getValidFileName(const std::optional<std::string>& name) const {
    // Nothing and an empty name come back as they are, while a name of which nothing remains gives
    // an empty string; callers that need a name must check for both.
    if (!name || name->empty()) return name;
    std::string cleaned;
    cleaned.reserve(name->size());
    for (char c : *name)
        if (kInvalidFileNameCharacters.find(c) == std::string_view::npos) cleaned.push_back(c);
    // Trimming comes after the removal, because removed characters can lay spaces bare: "* Kick?"
    // becomes " Kick" and then "Kick".
    const size_t first = cleaned.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return std::string();
    const size_t last = cleaned.find_last_not_of(kWhiteSpace);
    return cleaned.substr(first, last - first + 1);
}

FileManager::Path FileManager::getValidPath(const Path& path) const {
    if (path.empty()) return path;
    // "Mix: 1.wav" becomes "Mix 1.wav". Full stops inside the stem go as well, so "a.b.wav"
    // becomes "ab.wav".
    const std::string stem = path.stem().string();
    const std::string valid = getValidFileName(stem).value_or("");
    // A name the rules reduce to nothing would leave only the extension: a hidden file.
    if (valid == stem || valid.empty()) return path;
    return path.parent_path() / (valid + path.extension().string());
}

int32_t FileManager::getTypeOfPath(const Path& path) {
    if (path.empty()) return kOther;
    const std::string ext = lowerExtension(path);
    const bool folder = isDirectory(path);
    // Projects and templates can be a folder or a single file under the same extension, so these
    // are told apart before the general folder test.
    if (ext == "tqp") return folder ? kProjectFolder : kProjectFile;
    if (ext == "tqt") return folder ? kTemplateFolder : kTemplateFile;
    // Tested before the table, so that a folder called "Loops.wav" counts as a folder and not as
    // audio. A path that does not exist is judged by its extension alone.
    if (folder) return kFolder;
    struct Extension { const char* ext; FileType type; };
    static constexpr Extension kTypes[] = {
        {"wav", kWav},  {"mid", kMidi},        {"midi", kMidi},     {"m4a", kM4a},
        {"mp3", kMp3},  {"ogg", kOgg},         {"flac", kFlac},     {"zip", kZip},
        {"tqi", kInstrFile}, {"ini", kInstrTextFile}, {"kmxpreset", kSynthPreset}, {"tqpreset", kPreset},
    };
    for (const Extension& e : kTypes)
        if (ext == e.ext) return e.type;
    return kOther;
}

bool FileManager::isAudioFile(const Path& path) const {
    const std::string ext = lowerExtension(path);
    return ext == "wav" || ext == "mp3" || ext == "m4a" || ext == "ogg" || ext == "flac";
}

bool FileManager::isMidiFile(const Path& path) const {
    const std::string ext = lowerExtension(path);
    return ext == "mid" || ext == "midi";
}

// Takes the suffix off the name and answers its number: "Kick (12)" becomes "Kick" and gives 12.
// When the answer is 0 the name is left untouched, so callers can go on using it either way.
uint16_t FileManager::getDuplicateNumberOf(std::string& name) {
    if (name.empty() || name.back() != ')') return 0;
    const size_t open = name.rfind(" (");
    if (open == std::string::npos || open + kMaxDuplicateSuffix < name.size()) return 0;
    // The 3 stands for the space, the opening and the closing bracket: for "Kick (12)" the length
    // is 9 and " (" is at 4, which leaves 9 - 4 - 3 = 2 digits.
    const std::string digits = name.substr(open + 2, name.size() - open - 3);
    long n = 0;
    size_t i = 0;
    while (i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])))
        n = n * 10 + (digits[i++] - '0');
    if (n < 1 || n > kMaxDuplicateNumber) return 0;
    name.erase(open);
    return static_cast<uint16_t>(n);
}

// "Kick.wav" gives "Kick (1).wav" and "Kick (2).wav" gives "Kick (3).wav". The disk is not
// consulted, so the name may be taken.
std::string FileManager::getNextDuplicateNameOf(const std::string& name) const {
    auto [base, ext] = splitExtension(name);
    const uint16_t next = static_cast<uint16_t>(getDuplicateNumberOf(base) + 1);
    return ext.empty() ? base + " (" + std::to_string(next) + ")"
                       : base + " (" + std::to_string(next) + ")." + ext;
}

FileManager::Path FileManager::getDuplicatePath(const Path& path, uint16_t number) {
    const auto [base, ext] = splitExtension(path.filename().string());
    return path.parent_path() / (base + " (" + std::to_string(number) + ")." + ext);
}

FileManager::Path FileManager::getNextDuplicatePathOf(const Path& path) {
    // The old suffix comes off first, so numbers are not stacked: "Take (2).wav" leads to "Take
    // (3).wav", or to "Take (4).wav" if that one exists, and not to "Take (2) (1).wav".
    auto [base, ext] = splitExtension(path.filename().string());
    uint16_t number = getDuplicateNumberOf(base);
    const Path plain = path.parent_path() / (ext.empty() ? base : base + "." + ext);
    Path candidate;
    do {
        // The number is 16 bits wide and turns to 0 after 65535, which ends the loop even if every
        // name is taken. The result was free when looked up; another writer can still take it
        // before it is used.
        candidate = getDuplicatePath(plain, ++number);
    } while (itemExists(candidate) && number != 0);
    return candidate;
}

// Answers the path the file really got, which can carry a number that `to` does not have, or an
// empty path on failure. Callers must go on with the answer.
FileManager::Path FileManager::renameToFreeName(const Path& from, const Path& to) {
    constexpr int kMaxNameTries = 1000;
    Path path = to;
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        // RENAME_NOREPLACE makes the test and the rename one step in the kernel, so a file that
        // appears in between is not overwritten, as it could be after a separate check.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return path;
        // Only a taken name is worth another try; other errors, such as a missing source, would
        // return for each name.
        if (errno != EEXIST) break;
        path = getNextDuplicatePathOf(path);
    }
    std::fprintf(stderr, "rename failed: %s to %s: %s\n", from.c_str(), path.c_str(), std::strerror(errno));
    return {};
}

// With "Take (1).wav" and "Take (2).wav" on disk, "Take.wav" leads to "Take (2).wav". Counting
// stops at the first gap, so a "Take (4).wav" without a "Take (3).wav" is not found. If the next
// number does not exist, the path comes back as given.
FileManager::Path FileManager::getLastExistingDuplicatePathOf(const Path& path) const {
    auto [base, ext] = splitExtension(path.filename().string());
    uint16_t k = static_cast<uint16_t>(getDuplicateNumberOf(base) + 1);
    const Path plain = path.parent_path() / (ext.empty() ? base : base + "." + ext);
    if (!itemExists(getDuplicatePath(plain, k))) return path;
    // The bound stops the count before k + 1 would wrap round to 0.
    while (k < UINT16_MAX && itemExists(getDuplicatePath(plain, static_cast<uint16_t>(k + 1))))
        ++k;
    return getDuplicatePath(plain, k);
}

// Looks the name up without regard to case and can change the disk: an entry "kick.WAV" is renamed
// to the "Kick.wav" asked for, so that later calls find it under the exact name. A path without a
// parent folder answers false.
bool FileManager::pathExists(const Path& path) {
    const Path parent = path.parent_path();
    if (parent.empty()) return false;
    const std::string wanted = path.filename().string();
    std::error_code ec;
    for (stdfs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!equalsIgnoringCase(entry, wanted)) continue;
        // An exact match may come later in the listing. Asking for it here keeps the rename below,
        // which replaces its target, from overwriting it with the variant.
        if (entry == wanted || itemExists(path)) return true;
        Path target = path;
        return movePathToRenameIfExists(it->path(), target, false);
    }
    return false;
}

std::optional<std::string> FileManager::getSafeFileName(const std::string& name) {
    // "a/b.wav" gives "b.wav". A trailing slash leaves no name, and "." and ".." would point to a
    // folder, so they give nothing.
    const std::string last = Path(name).filename().string();
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    return last;
}

bool FileManager::isPath(const Path& a, const Path& b) {
    // Compares the text as written: "a//b" and "a/b" count as different, although
    // std::filesystem::path itself would call them equal.
    return a.native() == b.native();
}

FileManager::Path FileManager::getCachePathForFilePath(const Path& path) const {
    // "Audio/Kick.wav" gives "Audio/.Kick.cache". The extension plays no part, so "Kick.mp3" in
    // the same folder shares that cache file.
    return path.parent_path() / ("." + path.stem().string() + ".cache");
}

bool FileManager::isFactoryFile(const Path& path) const {
    // Only the folder directly above the file counts; a file in a subfolder of "Factory" is not
    // recognised.
    const std::string folder = path.parent_path().filename().string();
    return std::any_of(std::begin(kFactoryFolders), std::end(kFactoryFolders),
                       [&](const char* name) { return folder == name; });
}

// Sizes and dates

void FileManager::getFile(const Path& path, float* sizeMb, Date* modificationDate) const {
    std::error_code ec;
    const auto bytes = stdfs::file_size(path, ec);
    // Either pointer may be null when the caller does not want that value. An unreadable size is
    // given as 0.
    if (sizeMb) *sizeMb = ec ? 0.0f : float(double(bytes) / kBytesPerMb);
    if (modificationDate) *modificationDate = getModificationDate(path);
}

FileManager::Date FileManager::getModificationDate(const Path& path) const {
    std::error_code ec;
    const auto time = stdfs::last_write_time(path, ec);
    // A date that cannot be read becomes the present moment, so such a file looks brand new to the
    // caller.
    if (ec) return std::chrono::system_clock::now();
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time));
}

std::string FileManager::getStringFromModificationDate(Date date) const {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    // Hours for a 12-hour clock: 0 and 12 both show as 12, and 15 shows as 3 with "PM".
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%02d, %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

// The unit depends on the size: 0.00005 gives "50 B", 0.0005 gives "0.5 KB", 0.25 gives "250 KB"
// and 1 gives "1.0 MB". Steps between units are of 1000 here. Rounding up keeps a tiny size from
// showing as "0 B".
std::string FileManager::getStringFromSizeMb(float sizeMb) const {
    char text[48];
    const double x = sizeMb;
    if (x == 0) return "0 KB";
    if (x < 0.0001)
        std::snprintf(text, sizeof text, "%.0f B", std::ceil(x * 1000000.0));
    else if (x < 0.001)
        std::snprintf(text, sizeof text, "%.1f KB", x * 1000.0);
    else if (x < 1)
        std::snprintf(text, sizeof text, "%.0f KB", std::ceil(x * 1000.0));
    else
        std::snprintf(text, sizeof text, "%.1f MB", x);
    return text;
}

float FileManager::getPathSizeMb(const Path& path) {
    std::error_code ec;
    if (!isDirectory(path)) {
        const auto bytes = stdfs::file_size(path, ec);
        return ec ? 0.0f : float(double(bytes) / kBytesPerMb);
    }
    // Summed in double and narrowed once at the end, since a float would lose small files added to
    // a large total. Folders behind links are not entered, and files whose size cannot be read are
    // left out.
    double total = 0;
    for (stdfs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto bytes = it->file_size(sizeError);
            if (!sizeError) total += double(bytes);
        }
    }
    return float(total / kBytesPerMb);
}

bool FileManager::isSameFileSize(const Path& a, const Path& b) const {
    // Compares sizes, not contents; a folder counts with the sum of its files. The same path
    // answers true without a look at the disk.
    if (a.empty() || b.empty()) return false;
    if (isPath(a, b)) return true;
    return getPathSizeMb(a) == getPathSizeMb(b);
}

// Moving, copying, deleting

bool FileManager::transferPath(const Path& from, const Path& to, bool overwrite, bool copy) {
    // A path onto itself must be turned down here, because making room for the target would
    // otherwise delete the source.
    if (from.empty() || to.empty() || isPath(from, to) || !itemExists(from)) return false;
    if (itemExists(to)) {
        if (!overwrite) return false;
        // A file moved over a file is replaced by the rename, so the target never goes missing.
        if ((copy || isDirectory(from) || isDirectory(to)) && !deletePath(to)) return false;
    }
    if (!copy) return platform::fs::moveItem(from, to, overwrite);
    std::error_code ec;
    // Links are copied as links, so the copy does not pull in what they lead to. After an error,
    // part of the copy can be left at the target.
    stdfs::copy(from, to, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, ec);
    return !ec;
}

bool FileManager::movePath(const Path& from, const Path& to, bool overwrite) {
    return transferPath(from, to, overwrite, false);
}

bool FileManager::copyPath(const Path& from, const Path& to, bool overwrite) {
    return transferPath(from, to, overwrite, true);
}

bool FileManager::transferPathRenameIfExists(const Path& from, Path& to, bool renameIfExists, bool copy) {
    if (from.empty() || to.empty() || !itemExists(from)) return false;
    // A copy onto itself is allowed only when a new name may be chosen: "A.wav" copied to "A.wav"
    // becomes "A (1).wav".
    if (isPath(from, to) && !(copy && renameIfExists)) return false;
    // `to` is changed for the caller, who learns from it which name was used.
    if (renameIfExists && itemExists(to)) to = getNextDuplicatePathOf(to);
    // Overwriting is on, so with renameIfExists false an existing target is replaced.
    return transferPath(from, to, true, copy);
}

bool FileManager::movePathToRenameIfExists(const Path& from, Path& to, bool renameIfExists) {
    return transferPathRenameIfExists(from, to, renameIfExists, false);
}

bool FileManager::copyPathToRenameIfExists(const Path& from, Path& to, bool renameIfExists) {
    return transferPathRenameIfExists(from, to, renameIfExists, true);
}

bool FileManager::deletePath(const Path& path) {
    if (path.empty()) return false;
    return platform::fs::removeTree(path);
}

// The caller's function fills a temporary file, which gets its name only when complete. The answer
// is the name taken, which can carry a number if the target exists, or an empty path when
// creating, writing, syncing or renaming failed.
FileManager::Path FileManager::writeThroughTemp(const Path& target, const std::function<bool(const Path&)>& write) {
    const Path temp = platform::fs::createTempFileBeside(target);
    if (temp.empty()) return {};
    bool written;
    try {
        written = write(temp);
    } catch (...) {
        // An exception from the writer goes on to the caller, but the temporary file must not stay
        // behind.
        deletePath(temp);
        throw;
    }
    Path taken;
    // Synced before the rename, so that the final name does not appear for data that is not yet on
    // the disk.
    if (written && platform::fs::syncFile(temp)) taken = renameToFreeName(temp, target);
    if (taken.empty()) deletePath(temp);
    return taken;
}

std::FILE* FileManager::createTempFileBeside(const Path& target, Path& tempPath) {
    std::string temp = platform::fs::tempFileTemplate(target);
    // mkstemp() writes the chosen name into the buffer, which is why the template is a string of
    // its own and not a constant. It also creates and opens the file in one step.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        platform::fs::noteWriteError(errno);
        return nullptr;
    }
    // mkstemp() opens the file for its owner alone; the mode is widened here because the file
    // keeps it after the rename to its final name. From fdopen() on, the stream owns the
    // descriptor and fclose() closes it.
    std::FILE* file = ::fchmod(fd, kTempFileMode) == 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    // Set only on success; after a failure the caller's path is as it was before.
    tempPath = temp;
    return file;
}

bool FileManager::createDir(const Path& path) const {
    if (path.empty()) return false;
    return platform::fs::createDirectories(path);
}

bool FileManager::emptyDir(const Path& path) const {
    if (path.empty()) return false;
    // A path that does not exist passes this test; the loop below then finds nothing and the
    // answer is true, without a folder being made.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
        // Never followed: a link leads out of the app's folders, and only the link goes. Anything
        // else there is set aside, so that a real folder takes the place.
        const bool freed =
            S_ISLNK(status.st_mode) ? ::unlink(path.c_str()) == 0 : !platform::fs::setAside(path).empty();
        return freed && createDir(path);
    }
    std::error_code ec;
    for (stdfs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        // An entry that cannot be removed is passed over and does not change the answer.
        stdfs::remove_all(it->path(), removeError); // removes a link, never what it leads to
    }
    return true;
}

// Projects

FileManager::Path FileManager::createProjectFolderStructure(const std::string& folderName) const {
    Path folder = projectDir_ / folderName;
    // An existing project is not touched: a second "Song.tqp" gets the folder "Song (1).tqp".
    // Callers must use the folder answered, not the name they gave.
    if (itemExists(folder)) folder = getNextDuplicatePathOf(folder);
    createDir(folder);
    createDir(folder / "Audio");
    createDir(folder / "Backup");
    createDir(folder / "Audio/Backup");
    return folder;
}

FileManager::Path FileManager::checkProjectFolderStructure(const std::string& folderName) const {
    // Unlike createProjectFolderStructure() this keeps the name and only fills in subfolders, for
    // a project that is already there.
    const Path folder = projectDir_ / folderName;
    createDir(folder / "Audio");
    createDir(folder / "Backup");
    createDir(folder / "Audio/Backup");
    return folder;
}

std::optional<std::string> FileManager::duplicateProject(const std::string& oldName,
                                                         const std::string& newName, bool copyBackups,
                                                         bool considerUnRedos) const {
    const std::optional<std::string> oldSafe = getSafeFileName(oldName);
    const std::optional<std::string> newSafe = getSafeFileName(newName);
    // Both names must be plain file names: one like "../Song" differs from its last part and is
    // turned down before a path is built from it.
    if (!oldSafe || !newSafe || *oldSafe != oldName || *newSafe != newName) return std::nullopt;
    const Path oldFolder = projectDir_ / oldName;
    Path newFolder = projectDir_ / newName;
    if (itemExists(newFolder)) newFolder = getNextDuplicatePathOf(newFolder);
    createDir(newFolder);
    // A project file has the name of its folder, including an added number: "Song (1).tqp/Song
    // (1).tqp".
    const Path newFile = newFolder / newFolder.filename();
    Path temp;
    std::FILE* tempFile = createTempFileBeside(newFile, temp);
    // The stream is not needed; the file only yields a unique name, and copyPath() replaces it.
    if (tempFile) std::fclose(tempFile);
    // The copy is made under the temporary name and then moved, so a half-copied project does not
    // appear under the final one.
    if (!tempFile || !copyPath(oldFolder / oldName, temp, true) || !movePath(temp, newFile, true)) {
        std::fprintf(stderr, "project not duplicated: %s: could not copy it to %s\n",
                     (oldFolder / oldName).c_str(), newFile.c_str());
        deletePath(temp);
        return std::nullopt;
    }
    // "Audio" is copied with its "Backup" folder.
    if (itemExists(oldFolder / "Audio") && !copyPath(oldFolder / "Audio", newFolder / "Audio", true))
        std::fprintf(stderr, "project duplicate incomplete: %s: could not copy its Audio folder\n",
                     newFolder.c_str());
    // Needed when the old project had no "Audio" or no "Audio/Backup" to copy.
    createDir(newFolder / "Audio/Backup");
    createDir(newFolder / "Backup");
    const std::string oldBase = Path(oldName).stem().string();
    // Taken from the folder and not from newName, because the folder may have been given a number.
    const std::string newBase = newFolder.stem().string();
    // renameEntries() moves the matching files, so they leave the old project's "Backup" folder.
    // With the bases "Song" and "Demo", "Song 3.tqp" arrives as "Demo 3.tqp".
    if (copyBackups)
        renameEntries(
            oldFolder / "Backup", newFolder / "Backup", [&](const std::string& name) { return name.starts_with(oldBase); },
            [&](const std::string& name) { return newBase + name.substr(oldBase.size()); }, false);
    if (considerUnRedos) {
        // Only this project's own trashed files: "O - " must begin the name, so that a project
        // whose name ends in O's name keeps its files.
        const std::string oldPrefix = oldBase + " - ";
        const auto isTrashed = [&](const std::string& name) {
            return name.starts_with(oldPrefix) && name.find("deleted") != std::string::npos;
        };
        // "Song - Take 1 - deleted (1).wav" becomes "Demo - Take 1 - deleted (1).wav", the form
        // that getTrashedAudioFilePath() builds. The files stay in their folder and from then on
        // belong to the new project by name.
        const auto renamed = [&](const std::string& name) { return newBase + " - " + name.substr(oldPrefix.size()); };
        renameEntries(trashDir_, trashDir_, isTrashed, renamed, true);
        renameEntries(audioDir_ / "User", audioDir_ / "User", isTrashed, renamed, true);
    }
    // Can differ from newName by a number, so the caller has to open the name answered.
    return newFolder.filename().string();
}

void FileManager::renameEntries(const Path& folder, const Path& targetFolder,
                                const std::function<bool(const std::string&)>& matches,
                                const std::function<std::string(const std::string&)>& rename, bool overwrite) {
    // The names are gathered before anything is moved; source and target can be the same folder,
    // and changing it during the listing could make the iterator skip entries or meet renamed
    // ones.
    std::vector<std::string> names;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (matches(it->path().filename().string())) names.push_back(it->path().filename().string());
    for (const std::string& name : names) {
        Path to = targetFolder / rename(name);
        if (overwrite)
            movePath(folder / name, to, true);
        else
            movePathToRenameIfExists(folder / name, to, false);
    }
}

FileManager::Path FileManager::getProjectFilePath(const std::string& folderName) const {
    return projectDir_ / folderName / folderName;
}

FileManager::Path FileManager::getProjectAudioPath(const std::string& folderName) const {
    return projectDir_ / folderName / "Audio";
}

FileManager::Path FileManager::getProjectAudioBackupPath(const std::string& folderName) const {
    return projectDir_ / folderName / "Audio/Backup";
}

FileManager::Path FileManager::getProjectBackupPath(const std::string& folderName) const {
    return projectDir_ / folderName / "Backup";
}

std::vector<FileManager::Path> FileManager::getProjectAudioFilePaths(const std::string& folderName) const {
    std::vector<Path> paths;
    // Lists only what lies directly in "Audio", so the WAV files in its "Backup" folder are left
    // out. The ending is compared with its case.
    const Path audio = getProjectAudioPath(folderName);
    std::error_code ec;
    for (stdfs::directory_iterator it(audio, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().ends_with("wav")) paths.push_back(it->path());
    return paths;
}

bool FileManager::areAudioFilesInProject(const std::string& folderName) const {
    std::error_code ec;
    // Stops at the first hit. The extension is compared in lower case, so "WAV" counts too.
    for (stdfs::directory_iterator it(getProjectAudioPath(folderName), ec), end; !ec && it != end; it.increment(ec))
        if (lowerExtension(it->path()) == "wav") return true;
    return false;
}

FileManager::Path FileManager::getMostRecentProjectFilePath() const {
    // The date is that of the project file inside each folder; a folder's own date changes when
    // entries come or go, not when the file in it is written to.
    return mostRecent(
        projectDir_, [](const Path& entry) { return isDirectory(entry); },
        [](const Path& entry) { return entry / entry.filename(); });
}

FileManager::Path FileManager::getMostRecentProjectBackupFilePath(const std::string& folderName) const {
    return mostRecent(
        getProjectBackupPath(folderName), [](const Path&) { return true; }, [](const Path& entry) { return entry; });
}

FileManager::Path FileManager::getTrashedAudioFilePath(const Path& audioPath, const std::string& projectName) const {
    const std::string project = Path(projectName).stem().string();
    const std::string ext = audioPath.extension().string();
    // "Song.tqp" and "Take 1.wav" give "Song - Take 1 - deleted (1).wav" in the trash. The number
    // is fixed at 1, so a caller has to look for a free one if that name exists.
    return trashDir_ / (project + " - " + audioPath.stem().string() + " - deleted (1)" + ext);
}

FileManager::Path FileManager::getEffectPath(const std::string& name) const {
    const std::string valid = getValidFileName(name).value_or("");
    // Without this check an empty name would give the path of the effects folder itself.
    return valid.empty() ? Path() : effectDir_ / valid;
}

FileManager::Path FileManager::getInstrPath(const std::string& name) const {
    const std::string valid = getValidFileName(name).value_or("");
    return valid.empty() ? Path() : instrDir_ / valid;
}

// System figures

float FileManager::getAvailableDiskMB() {
    std::error_code ec;
    const auto space = stdfs::space(platform::documentsFolder(), ec);
    // -1 tells a failed query from a full disk, which gives 0.
    if (ec) return -1.0f;
    // Counts the space open to ordinary processes, which can be less than what is free on the
    // disk.
    return float(double(space.available) / kBytesPerMb);
}

float FileManager::getFreeMemoryMbPlusInactive(bool plusInactive) {
    float kb = readMeminfoKb("MemFree:");
    // The figures are in kB, so 2048 gives 2 MB; a key that is missing adds 0.
    if (plusInactive) kb += readMeminfoKb("Inactive:");
    return kb / 1024.0f;
}

// Documents watch

void FileManager::monitorPath(const Path& folder) {
    // The block refers to the caller's `folder` and `this`, so it has to finish before
    // monitorPath() returns.
    runOnMainQueueWithoutDeadlocking([&] {
        // Assigning the new watch lets go of one started earlier; this manager holds one at a
        // time.
        watch_ = platform::FolderWatch::start(folder, platform::RunLoop::current(), [this] { monitorFired(); });
        if (!watch_) return;
        monitoredPath_ = folder;
        monitoring_ = true;
    });
}

void FileManager::stopMonitoring() {
    // The watch goes first, then the state it belongs to. A sort already scheduled by
    // monitorFired() is not cancelled by this.
    watch_.reset();
    monitoredPath_.clear();
    monitoring_ = false;
}

void FileManager::monitorFired() {
    // Catches a notification that arrives after stopMonitoring().
    if (!monitoring_) return;
    // A run-loop timer keeps to the host clock; the sort itself runs on the low-priority queue.
    std::weak_ptr<FileManager*> self = self_;
    // Each notification adds its own one-off timer, so several changes in a row lead to several
    // sorts, each about 4 seconds after its change.
    platform::RunLoop::current().addTimer(kSortDelay, platform::Seconds(0), [self] {
        platform::DispatchQueue::global(platform::QueuePriority::Low).async([self] {
            // Once the manager has released self_, lock() gives nothing and the late call does no
            // work; a captured `this` could not tell.
            if (auto manager = self.lock()) (*manager)->autoSortFilesInDocumentsDir();
        });
    });
}

} // namespace tonaro
