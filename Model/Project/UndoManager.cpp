/*
 * Keeps a project's undo history as whole project files, numbered "(n)" in the backup folder, and
 * a cursor that holds the number of the step the next undo takes. saveUndoType links or copies the
 * project file to step cursor + 1 before a save replaces it; undo and redo then exchange the
 * project file with the step at the cursor or the one after it, so one numbered file serves both
 * directions. Small files beside the steps hold the cursor, the action rows that describe the
 * edits and the renamed audio files. After setProjectFileName, recoverInterruptedChange brings
 * cursor, rows and steps into agreement with the disk. Nested calls take historyLock_ again, so it
 * has to be recursive; where both locks are held, actionLock_ comes second.
 */
#include "Model/Project/UndoManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

namespace tonaro {

namespace {

constexpr const char* kActionTableName = ".actiontable.dat";
constexpr const char* kRenameTableName = ".renametable.dat";
constexpr const char* kCursorName = ".cursor.dat";
constexpr const char* kCursorChanged = "undoCursorChanged";
constexpr size_t kMaxNumberSuffixLength = 13; // " (" + 10 digits + ")": every step number
constexpr size_t kMaxCursorTextLength = 16;  // a decimal number and a line end
// 4 MiB, or 4,194,304 bytes, the limit readTable applies to the action table and to the rename
// table.
constexpr size_t kMaxTableBytes = size_t(4) << 20;
// A swap in progress keeps the project file's data under one of these names in the "Backup" folder,
// followed by " (n).parked": the next start finishes the swap that a kill interrupted.
constexpr const char* kParkedForUndo = ".undo";
// The prefix carries the direction and the number the step: ".undo (5).parked" is the project
// file's data during an undo of step 5. finishParkedSwaps needs both to choose between cursor 4
// and cursor 5.
constexpr const char* kParkedForRedo = ".redo";
constexpr const char* kParkedExtension = ".parked";

// The texts are the keys handed to platform::L, and getDescriptionForType puts the track number in
// place of "%u" afterwards. A new entry belongs at the index of its type minus one.
struct UndoText {
    const char* text;
    const char* textForTrack0; // nullptr: the same text
};

// Indexed by UndoType - 1.
constexpr UndoText kUndoTexts[UndoManager::kHighestUndoType] = {
    {"MIDI track %u added", nullptr},
    {"Audio track %u added", nullptr},
    {"MIDI track %u deleted", nullptr},
    {"Audio track %u deleted", nullptr},
    {"Track %u moved", nullptr},
    {"Track %u volume changed", "Stereo out volume changed"},
    {"Track %u pan changed", "Stereo out pan changed"},
    {"Track %u instrument changed", nullptr},
    {"Track %u renamed", nullptr},
    {"Track %u effect toggled", "Effect toggled"},
    {"Track %u effect added", "Effect added"},
    {"Track %u effect changed", "Effect changed"},
    {"Track %u effect removed", "Effect removed"},
    {"Track %u effect modified", "Effect modified"},
    {"Track %u send effect level", nullptr},
    {"Track %u Audio Unit modified", "Audio Unit modified"},
    {"MIDI event drawn", nullptr},
    {"Events deleted", nullptr},
    {"Events split", nullptr},
    {"Events glued", nullptr},
    {"Events muted", nullptr},
    {"Events pasted", nullptr},
    {"Events moved", nullptr},
    {"Event handle moved", nullptr},
    {"Event renamed", nullptr},
    {"Events quantized", nullptr},
    {"Events transposed", nullptr},
    {"Notes edited on track %u", nullptr},
    {"Notes deleted on track %u", nullptr},
    {"MIDI events drawn on track %u", nullptr},
    {"MIDI events edited on track %u", nullptr},
    {"MIDI events deleted on track %u", nullptr},
    {"Recording", nullptr},
    {"Tempo / signature changed", nullptr},
    {"MIDI file imported", nullptr},
    {"Audio file imported", nullptr},
    {"Track %u frozen", nullptr},
    {"Track %u unfrozen", nullptr},
    {"Automation mode changed on track %u", "Automation mode changed"},
    {"Automation recorded", nullptr},
    {"Automation edited on track %u", "Automation edited"},
    {"Automation reduced on track %u", "Automation reduced"},
    {"Automation deleted on track %u", "Automation deleted"},
    {"Pad layout changed on track %u", nullptr},
    {"Audio file renamed", nullptr},
    {"Audio file edited", nullptr},
    {"Audio time stretch", nullptr},
    {"Audio pitch bend", nullptr},
    {"Track %u effects rearranged", "Effects rearranged"},
    {"AutoQuantization", nullptr},
    {"Track %u duplicated", nullptr},
};

/** A decimal text read as a 32-bit integer: leading blanks, a sign, digits; clamped. */
int32_t readInt(const std::string& text) {
    // Text without a leading number gives 0, and reading stops at the first character that is no
    // digit. "99999999999" comes back as 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

/** A single path component, safe to join to a folder. */
bool isPlainFileName(const std::string& name) {
    // A slash or ".." would let the joined path leave the folder it is joined to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

/** The bytes of one of the history's small files; nothing when it is missing. Anything but a
    small regular file (a FIFO, a folder, a link) is set aside with a log line, unopened. */
std::optional<std::string> readHistoryFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return platform::fs::readSmallFileOrSetAside(path, maxBytes, "undo history file");
}

/** The table stored at `path`; none when it is missing or damaged. A damaged table is
    kept beside under another name, logged and reported, so that the history goes on
    without it. */
std::optional<platform::PropertyList> readTable(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = readHistoryFile(path, kMaxTableBytes);
    if (!bytes) return std::nullopt;
    std::optional<platform::PropertyList> table = platform::PropertyList::parse(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    // A readable property list whose root is something other than an array is treated like a
    // damaged one, because both callers go straight to asArray().
    if (table && table->type() == platform::PropertyList::Type::Array) return table;
    // The copy is made before the original is removed further down. With the original gone, the
    // next read finds no table and does not report the same damage again.
    const std::filesystem::path copy = platform::fs::keepDamagedCopy(path);
    std::fprintf(stderr, "undo table refused: %s: no property list array; kept as %s\n", path.c_str(),
                 copy.c_str());
    FileRefusalNotice::showDamaged(path.filename().string());
    platform::fs::removeTree(path);
    return std::nullopt;
}

void postCursorChanged() {
    platform::NotificationCenter::defaultCenter().post(kCursorChanged);
}

} // namespace

UndoManager& UndoManager::sharedInstance() {
    // A local static is initialised once even when several threads arrive together. The object is
    // not deleted, so no destructor runs at exit under a thread that still uses it.
    static UndoManager* instance = new UndoManager(); // lives for the process
    return *instance;
}

UndoManager::UndoManager() {
    actionList_.reserve(kMaxUndoSteps);
}

// Delegates to the default constructor for the reserved rows. The reference is kept as a plain
// pointer, so `files` must outlive this object.
UndoManager::UndoManager(FileManager& files) : UndoManager() {
    files_ = &files;
}

// Without an injected manager the shared one is looked up at each call, not at construction.
FileManager& UndoManager::files() const {
    return files_ ? *files_ : FileManager::sharedInstance();
}

// Changes the name alone: cursor_ and actionList_ still describe the previous project until
// recoverInterruptedChange, or updateCursor and loadActionList, have run. An empty name means no
// project, and the operations on the history then return early.
void UndoManager::setProjectFileName(const std::string& name) {
    std::lock_guard lock(historyLock_);
    projectFileName_ = name;
}

// Steps

UndoManager::Path UndoManager::backupDir() const {
    return files().getProjectBackupPath(projectFileName_);
}

UndoManager::Path UndoManager::projectFilePath() const {
    return files().getProjectFilePath(projectFileName_);
}

UndoManager::Path UndoManager::actionTablePath() const {
    return backupDir() / kActionTableName;
}

UndoManager::Path UndoManager::renameTablePath() const {
    return backupDir() / kRenameTableName;
}

UndoManager::Path UndoManager::cursorPath() const {
    return backupDir() / kCursorName;
}

// Writes the cursor as decimal text, "5\n" for 5, in one atomic replacement. A failure is logged
// and counted in historyFailure_; callers that can still take their change back look at the
// result.
bool UndoManager::keepCursor() const {
    const Path path = cursorPath();
    // Cleared first so that lastWriteError() below tells of this write and not of an earlier one.
    platform::fs::clearWriteError();
    if (platform::fs::writeFileAtomically(path, std::to_string(cursor_.load()) + "\n")) return true;
    const int error = platform::fs::lastWriteError();
    std::fprintf(stderr, "undo cursor not kept: %s: %s\n", path.c_str(),
                 error != 0 ? std::strerror(error) : "cause unknown");
    historyFailure_.failed(error);
    return false;
}

// Three outcomes steer updateCursor: a number that can be used, a file that is there but refused,
// and neither, when the file is missing or outdated. A usable number must have its step file on
// disk, and no step may be newer than the cursor file.
UndoManager::KeptCursor UndoManager::keptCursor(const Path& newestStep) const {
    const Path path = cursorPath();
    std::error_code ec;
    // Asked before the read, because the read sets an unsuitable entry aside and it would then
    // look missing. symlink_status does not follow a link, so a dangling one counts as present
    // too.
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    const std::optional<std::string> text = readHistoryFile(path, kMaxCursorTextLength);
    if (!text) return {std::nullopt, present};
    // Stricter than readInt, which would take blanks and a sign: "12\n" passes, while "-3", "1 2"
    // and an empty file are refused.
    if (text->find_first_of("0123456789") == std::string::npos ||
        text->find_first_not_of("0123456789\n") != std::string::npos) {
        std::fprintf(stderr, "undo cursor refused: %s: no step number\n", path.c_str());
        return {std::nullopt, true};
    }
    const int32_t n = readInt(*text);
    // Zero needs no step file, since it stands for a history with nothing left to undo. Another
    // number without its step is dropped as outdated.
    if (n < 0 || (n != 0 && !platform::fs::exists(getFilePathForCursor(uint32_t(n))))) return {};
    // A step changed later was made or swapped by a build that keeps no cursor.
    if (!newestStep.empty() && files().getModificationDate(newestStep) > files().getModificationDate(path))
        return {};
    return {uint32_t(n), false};
}

// Finds the cursor from modification dates when the cursor file was refused. Say steps 1, 2 and 3
// have dates 1, 2 and 3 and the project file has date 4: the cursor is 3. An undo of step 3
// exchanges the two files with their dates, so the project file has date 3 and step 3 has date 4;
// the steps older than the project file are now 1 and 2, and the cursor is 2.
uint32_t UndoManager::cursorOfTheProjectFile(const Path& newestStep) const {
    const Path project = projectFilePath();
    // With no project file to compare against, the newest step names the cursor.
    if (!platform::fs::exists(project)) return newestStep.empty() ? 0 : getCursorOfFile(newestStep);
    // Steps at or below the cursor hold the states before the project file's, written before it;
    // the steps above hold the states after it, which an undo moved out of the project file.
    const FileManager::Date written = files().getModificationDate(project);
    // Stays 0 when no step is older than the project file. The comparison is strict, so a step
    // that is a hard link to the project file, and shares its date, does not count.
    uint32_t cursor = 0;
    for (const Path& step : listStepFiles())
        if (files().getModificationDate(step) < written) cursor = std::max(cursor, getCursorOfFile(step));
    return cursor;
}

bool UndoManager::hasUndo() const {
    std::lock_guard lock(historyLock_);
    if (projectFileName_.empty() || cursor_ == 0) return false;
    // A step gone from the cursor's place leaves the steps below it to undo.
    return platform::fs::exists(getFilePathForCursor(cursor_)) || highestStepBelow(cursor_) != 0;
}

// Returns 0 when there is none. Files whose name holds no step number also count as 0 and so
// cannot change the result.
uint32_t UndoManager::highestStepBelow(uint32_t n) const {
    uint32_t highest = 0;
    for (const Path& step : listStepFiles()) {
        const uint32_t number = getCursorOfFile(step);
        if (number < n) highest = std::max(highest, number);
    }
    return highest;
}

// Looks at the step right after the cursor alone: a gap there ends the redo even if higher steps
// exist.
bool UndoManager::hasRedo() const {
    std::lock_guard lock(historyLock_);
    return !projectFileName_.empty() && platform::fs::exists(getFilePathForCursor(cursor_ + 1));
}

// For a project named "Song.tqp", step 3 is "Song Backup (3).tqp". Asking for the path also
// creates the backup folder; without a project name the result is an empty path.
UndoManager::Path UndoManager::getFilePathForCursor(uint32_t n) const {
    if (projectFileName_.empty()) return {};
    const Path dir = backupDir();
    files().createDir(dir);
    const std::string base = Path(projectFileName_).stem().string();
    return dir / (base + " Backup (" + std::to_string(n) + ").tqp");
}

// Reads back the number getFilePathForCursor wrote, with 0 for a name that has none. In "Song
// Backup (12).tqp" the stem has 16 characters and " (" starts at 11, so the number is the 16 - 11
// - 3 = 2 characters from 13 on: "12".
uint32_t UndoManager::getCursorOfFile(const Path& path) {
    if (path.native().size() <= 4) return 0;
    const std::string name = path.filename().stem().string();
    if (name.empty() || name.back() != ')') return 0;
    const size_t open = name.rfind(" (");
    if (open == std::string::npos || name.size() - open > kMaxNumberSuffixLength) return 0;
    const int32_t n = readInt(name.substr(open + 2, name.size() - open - 3));
    // The top value is left out so that cursor + 1 still fits a 32-bit integer. It also refuses
    // numbers that readInt clamped: "(9999999999)" becomes INT32_MAX and therefore 0.
    return n >= 1 && n <= INT32_MAX - 1 ? uint32_t(n) : 0;
}

// Selects by file type and not by number, so a project file without "(n)" in its name is listed
// too. Callers sort such entries out through the 0 that getCursorOfFile gives them.
std::vector<UndoManager::Path> UndoManager::listStepFiles() const {
    std::vector<Path> steps;
    const Path dir = backupDir();
    for (const std::string& name : platform::fs::listDirectory(dir)) {
        const Path entry = dir / name;
        if (files().getTypeOfPath(entry) == FileManager::kProjectFile) steps.push_back(entry);
    }
    return steps;
}

UndoManager::Path UndoManager::getNewestUndoFile() const {
    if (projectFileName_.empty()) return {};
    Path newest;
    FileManager::Date newestDate = FileManager::Date::min();
    for (const Path& step : listStepFiles()) {
        const FileManager::Date date = files().getModificationDate(step);
        // On equal dates the entry listed first stays. An empty path comes back when there are no
        // steps.
        if (date > newestDate) {
            newestDate = date;
            newest = step;
        }
    }
    return newest;
}

// Takes the kept number if there is one. A refused cursor file leads to the comparison with the
// project file's date, a missing or outdated one to the number of the newest step, and an empty
// history to 0.
void UndoManager::updateCursor() {
    std::lock_guard lock(historyLock_);
    // An undo leaves its redo step the newest file: the newest step names the cursor only in
    // a history that kept none.
    const Path newest = getNewestUndoFile();
    const KeptCursor kept = keptCursor(newest);
    if (kept.number)
        cursor_ = *kept.number;
    else if (kept.refused)
        cursor_ = cursorOfTheProjectFile(newest);
    else
        cursor_ = newest.empty() ? 0 : getCursorOfFile(newest);
}

// Has to run before the save it belongs to, while the project file still holds the state to go
// back to. With cursor 4 the steps from 5 up are dropped, the cursor becomes 5 and the project
// file's data becomes step 5. If a later part fails, cursor and rows return to 4, but the dropped
// redo steps are gone.
bool UndoManager::saveUndoType(int32_t type, uint16_t trackNumber) {
    bool kept = false;
    {
        std::lock_guard lock(historyLock_);
        if (projectFileName_.empty()) return false;
        const Path project = projectFilePath();
        if (!platform::fs::exists(project)) return false;
        // The new step takes the number of the next redo step, so that file must be gone before
        // the link or copy is made.
        deleteRedos();
        ++cursor_;
        // The step shares the project file's data: the project file stays in place until the
        // save replaces it in one rename. A kill before that rename leaves a step of the project
        // file's own data, which the next start drops (recoverInterruptedChange).
        const Path step = getFilePathForCursor(cursor_);
        platform::fs::clearWriteError();
        kept = platform::fs::linkOrCopyFile(project, step);
        if (!kept) {
            // The helper's own error comes first, errno serves when it recorded none. It is read
            // before fprintf, which may change errno.
            const int error = platform::fs::lastWriteError() != 0 ? platform::fs::lastWriteError() : errno;
            std::fprintf(stderr, "undo step failed: %s: could not keep it as step %u\n", project.c_str(),
                         cursor_.load());
            historyFailure_.failed(error);
            // No row was added yet, so the number is all there is to take back. It is lowered
            // after the log line, which names the step that was tried.
            --cursor_;
        } else {
            // The row takes its number from cursor_, which is why the cursor was raised before.
            addActionType(type, trackNumber);
            kept = keepCursor();
            if (kept) {
                historyFailure_.succeeded();
                deleteOldUndos();
            } else {
                // The order matters: the cursor is lowered first, and deleteActionsAfterCursor
                // then removes the new row as one above it.
                files().deletePath(step);
                --cursor_;
                deleteActionsAfterCursor(cursor_);
            }
        }
    }
    if (kept) postCursorChanged(); // outside the lock: an observer may wait for a thread that asks the history
    return kept;
}

// Takes back a saveUndoType whose edit is not to be kept in the history. The step is deleted and
// not exchanged, so the project file stays as it is: cursor 5 becomes 4, and step 5 and the rows
// above 4 go.
void UndoManager::forgetNewestStep() {
    {
        std::lock_guard lock(historyLock_);
        if (projectFileName_.empty() || cursor_ == 0) return;
        files().deletePath(getFilePathForCursor(cursor_));
        --cursor_;
        deleteActionsAfterCursor(cursor_);
        keepCursor();
    }
    postCursorChanged();
}

// The moves of a swap, its rollback and its recovery go through here, so a move_ that is set
// replaces them together.
bool UndoManager::movePath(const Path& from, const Path& to) const {
    return move_ ? move_(from, to) : FileManager::movePath(from, to, true);
}

UndoManager::Path UndoManager::parkedPath(uint32_t n, bool undo) const {
    return backupDir() / (std::string(undo ? kParkedForUndo : kParkedForRedo) + " (" + std::to_string(n) + ")" +
                          kParkedExtension);
}

// Exchanges the project file with step n, with historyLock_ held by the caller. An undo of step 5
// runs in this order: parked as ".undo (5).parked", cursor file set to 4, step 5 renamed over the
// project file, parked file renamed to step 5. A redo of step 5 makes the same moves but sets the
// cursor from 4 to 5. On failure the cursor goes back to `before`.
bool UndoManager::swapProjectFileWithStep(uint32_t n, bool undo) {
    const Path step = getFilePathForCursor(n);
    const Path project = projectFilePath();
    const uint32_t before = cursor_;
    cursor_ = undo ? n - 1 : n;
    // There is no data to park, so the step simply moves in. No step n remains afterwards, and
    // this swap cannot be reversed.
    if (!platform::fs::exists(project)) {
        if (keepCursor() && placeStep(step, project)) return true;
        cursor_ = before;
        keepCursor();
        return false;
    }
    // The project file's data waits under a second name that names the swap, so that the step
    // replaces the project file in one rename and a project file exists at every moment. The
    // cursor is kept before the step moves: from then on the next start finishes the swap.
    const Path parked = parkedPath(n, undo);
    if (!platform::fs::linkOrCopyFile(project, parked)) {
        std::fprintf(stderr, "undo swap failed: %s: could not keep it aside\n", project.c_str());
        historyFailure_.failed(errno);
        // The cursor file was not written yet, so putting back the number in memory is enough.
        cursor_ = before;
        return false;
    }
    // The short circuit keeps the order: if the cursor cannot be written, the step does not move.
    // In both failures the project file still has its own data, and the parked name is a spare
    // that can go.
    if (!keepCursor() || !placeStep(step, project)) {
        cursor_ = before;
        keepCursor();
        FileManager::deletePath(parked);
        return false;
    }
    if (keepParkedAsStep(parked, step, project)) return true;
    // keepParkedAsStep has already tried to put the files back, so the cursor must follow them in
    // memory and on disk.
    cursor_ = before;
    keepCursor();
    return false;
}

bool UndoManager::placeStep(const Path& step, const Path& project) {
    if (movePath(step, project)) return true;
    std::fprintf(stderr, "undo swap failed: %s: could not move it to %s\n", step.c_str(), project.c_str());
    historyFailure_.failed(errno);
    return false;
}

// Last move of a swap: the former project data becomes step n, which the opposite command will
// take.
bool UndoManager::keepParkedAsStep(const Path& parked, const Path& step, const Path& project) {
    if (movePath(parked, step)) return true;
    std::fprintf(stderr, "undo swap failed: %s: could not move the project file to %s\n", parked.c_str(),
                 step.c_str());
    historyFailure_.failed(errno);
    // At this point the project file holds the step's data. That data needs its step name back
    // before the parked file is moved over the project file, or its last name would be lost.
    if (!platform::fs::linkOrCopyFile(project, step) || !movePath(parked, project))
        std::fprintf(stderr, "undo swap rollback failed: %s, %s, %s\n", project.c_str(), step.c_str(),
                     parked.c_str());
    return false;
}

// Returns true when the files were exchanged. When the history goes on without a bad step the
// result is false, yet the cursor or the steps may have changed, so observers are told in that
// case as well.
bool UndoManager::exchangeStep(bool undo) {
    bool swapped = false;
    {
        std::lock_guard lock(historyLock_);
        stepRefusalTold_ = false;
        // An undo takes the step at the cursor and a redo the one above it: with cursor 5 these
        // are 5 and 6. An undo at cursor 0 has nothing to take.
        const uint32_t n = undo ? cursor_.load() : cursor_ + 1;
        if (n == 0 || projectFileName_.empty()) return false;
        // Read now because goOnWithoutStep deletes the row of step n, and its message still needs
        // the text.
        const std::optional<std::string> description = describeRow(getUndoParamsForCursor(n));
        switch (swappableStep(n)) {
        // A missing step is the normal end for a redo, which returns without a message.
        case StepEntry::Missing:
            // An undo whose step is gone goes on to the steps below it, if there are any.
            if (!undo || highestStepBelow(n) == 0) return false;
            std::fprintf(stderr, "undo not made: %s: the step is missing\n", getFilePathForCursor(n).c_str());
            goOnWithoutStep(n, undo, description, platform::L("was damaged: its file is missing"));
            break;
        case StepEntry::SetAside:
            goOnWithoutStep(n, undo, description, platform::L("was no regular file and was set aside"));
            break;
        case StepEntry::Swappable:
            // A failed swap has put the cursor back, so there is nothing to tell observers.
            if (!swapProjectFileWithStep(n, undo)) return false;
            historyFailure_.succeeded();
            swapped = true;
            break;
        }
    }
    postCursorChanged(); // outside the lock: an observer may wait for a thread that asks the history
    return swapped;
}

UndoManager::StepEntry UndoManager::swappableStep(uint32_t n) const {
    const Path step = getFilePathForCursor(n);
    struct stat status {};
    // lstat looks at the link itself; stat would follow it and report the file behind it as
    // regular.
    if (::lstat(step.c_str(), &status) != 0) return StepEntry::Missing;
    if (S_ISREG(status.st_mode)) return StepEntry::Swappable;
    // A folder or a link would take the project file's place and leave the song in a step.
    setAsideFromTheSwap(step, "not a regular file");
    return StepEntry::SetAside;
}

// Closes the gap that step n leaves, with historyLock_ held and the posting left to the caller.
// Say steps 3, 4 and 5 exist and an undo meets a bad 5: the cursor becomes 4 and what lies above
// is dropped, so the next undo brings in step 4 and takes two edits back at once. For a redo the
// cursor stays and the steps above it go.
void UndoManager::goOnWithoutStep(uint32_t n, bool undo, const std::optional<std::string>& description,
                                  const std::string& whatIsWrong) {
    // The change of an undo's step can only go back with the one before it; no redo reaches past the gap.
    if (undo) cursor_ = highestStepBelow(n);
    // Depends on the cursor set just before, because that number decides what is dropped.
    dropStepsAboveCursor();
    if (undo) keepCursor();
    stepRefusalTold_ = true;
    const std::string what =
        description && !description->empty() ? "\"" + *description + "\"" : platform::L("an edit");
    std::string text = platform::L(undo ? "Undo not made" : "Redo not made") + ": " +
                       platform::L("the undo history's step of") + " " + what + " " + whatIsWrong + ".";
    if (!undo)
        text += " " + platform::L("The edits before it can still be undone.");
    else if (cursor_ > 0)
        text += " " + platform::L("The next Undo takes that edit back together with the one before it.");
    else
        text += " " + platform::L("That edit can no longer be undone.");
    FileRefusalNotice::show(text);
}

// For a step that is a regular file but whose contents proved unusable. It acts while n is still
// the step the command would take: with cursor 5 that is 5 for an undo and 6 for a redo. Another
// number changes nothing.
void UndoManager::setAsideDamagedStep(uint32_t n, bool undo, const std::string& whatIsWrong) {
    bool setAside = false;
    {
        std::lock_guard lock(historyLock_);
        stepRefusalTold_ = false;
        // Only the step the undo or the redo met, while the history stands where it stood then.
        if (projectFileName_.empty() || n == 0 || n != (undo ? cursor_.load() : cursor_ + 1)) return;
        const Path step = getFilePathForCursor(n);
        // Trailing dots and blanks are cut because goOnWithoutStep closes the sentence with its
        // own full stop.
        std::string cause = whatIsWrong.empty() ? platform::L("it cannot be read") : whatIsWrong;
        while (!cause.empty() && (cause.back() == '.' || cause.back() == ' ')) cause.pop_back();
        // Must come before goOnWithoutStep, which deletes the steps above the new cursor. Step n
        // is one of them and would be deleted instead of kept under another name.
        setAsideFromTheSwap(step, ("damaged: " + cause).c_str());
        goOnWithoutStep(n, undo, describeRow(getUndoParamsForCursor(n)),
                        platform::L("was damaged and was set aside:") + " " + cause);
        setAside = true;
    }
    if (setAside) postCursorChanged();
}

// Step 7 with neither a step 6 nor a step 8 is taken for a stray. The test for n >= 1 also keeps n
// - 1 from wrapping around at 0.
bool UndoManager::isStepOfTheHistory(uint32_t n) const {
    // A swapped step is missing: a neighbour of it, or the first step, is left.
    return n == 1 || (n >= 1 && (platform::fs::exists(getFilePathForCursor(n - 1)) ||
                                 platform::fs::exists(getFilePathForCursor(n + 1))));
}

// Moves the entry out of the way and logs the outcome; telling the user is left to the callers.
void UndoManager::setAsideFromTheSwap(const Path& entry, const char* why) const {
    const Path aside = platform::fs::setAside(entry);
    std::fprintf(stderr, "undo swap refused: %s: %s; %s\n", entry.c_str(), why,
                 aside.empty() ? "it could not be set aside" : ("set aside as " + aside.string()).c_str());
}

// Judges an interrupted swap by whether step n is still there. If it is gone, it has replaced the
// project file and the parked data takes its place, which finishes the swap. If it is there, the
// project file was not replaced and the parked file is a spare, so the swap is taken back.
void UndoManager::finishParkedSwaps() {
    const Path dir = backupDir();
    for (const std::string& name : platform::fs::listDirectory(dir, true)) {
        const bool undo = name.starts_with(kParkedForUndo);
        if (!name.ends_with(kParkedExtension) || !(undo || name.starts_with(kParkedForRedo))) continue;
        const Path parked = dir / name;
        struct stat status {};
        if (::lstat(parked.c_str(), &status) != 0) continue;
        if (!S_ISREG(status.st_mode)) {
            setAsideFromTheSwap(parked, "not a regular file");
            continue;
        }
        // getCursorOfFile drops the extension and reads the 5 out of ".undo (5)".
        const uint32_t n = getCursorOfFile(Path(name).replace_extension(".tqp"));
        const Path step = getFilePathForCursor(n);
        // A parked file that fits nowhere is set aside, so that it does not enter the history
        // under a number of its own.
        if (n == 0 || (!platform::fs::exists(step) && !isStepOfTheHistory(n))) {
            setAsideFromTheSwap(parked, "names no step of the history");
            continue;
        }
        // The step gone: it replaced the project file, whose data waits here for its place.
        const bool swapped = !platform::fs::exists(step);
        // After a failed move the parked file stays where it is, and a later start can try again.
        if (swapped && !movePath(parked, step)) {
            std::fprintf(stderr, "undo swap not finished: %s could not become %s\n", parked.c_str(), step.c_str());
            continue;
        }
        if (!swapped) files().deletePath(parked);
        // For step 5, a finished undo and a redo taken back both leave the cursor at 4; a finished
        // redo and an undo taken back leave it at 5.
        cursor_ = swapped == undo ? n - 1 : n;
        keepCursor();
        std::fprintf(stderr, "undo history: an interrupted %s of step %u was %s\n", undo ? "undo" : "redo", n,
                     swapped ? "finished" : "taken back");
    }
}

// A hard link is recognised by its identity without reading the contents. The comparison of the
// contents is for a step that had to be copied.
bool UndoManager::holdsProjectFileData(const Path& step) const {
    const Path project = projectFilePath();
    std::error_code ec;
    if (std::filesystem::equivalent(step, project, ec)) return true;
    return platform::fs::sameContent(step, project);
}

// Looks at the step above the cursor and then at the one on it, since a kill can fall before or
// after saveUndoType writes the cursor. With cursor 5 these are 6 and 5; with cursor 0 it is step
// 1 alone, as n >= 1 ends the loop before n can wrap around.
void UndoManager::dropStepsOfTheProjectFile() {
    const uint32_t kept = cursor_;
    for (uint32_t n = kept + 1; n >= kept && n >= 1; --n) {
        const Path step = getFilePathForCursor(n);
        if (!platform::fs::exists(step) || !holdsProjectFileData(step)) continue;
        // A save killed before its new project file took the place of the old one.
        std::fprintf(stderr, "undo history: step %u of an interrupted save dropped\n", n);
        files().deletePath(step);
        deleteActionsAfterCursor(n - 1);
        // Dropping step 6 leaves cursor 5 alone, while dropping step 5 lowers it to 4.
        if (cursor_ >= n) cursor_ = n - 1;
    }
    if (cursor_ != kept) keepCursor();
}

// Run this before the project's history is used. Parked swaps come before updateCursor because
// they write the cursor file and restore the steps it reads. The rows are loaded before the last
// call, which may delete some of them.
void UndoManager::recoverInterruptedChange() {
    std::lock_guard lock(historyLock_);
    if (projectFileName_.empty()) return;
    cursor_ = 0;
    // The temporary files of writers that a kill stopped.
    platform::fs::removeStaleTempFiles(projectFilePath());
    platform::fs::removeStaleTempFilesIn(backupDir());
    finishParkedSwaps();
    updateCursor();
    loadActionList();
    dropStepsOfTheProjectFile();
}

bool UndoManager::undo() {
    return exchangeStep(true);
}

bool UndoManager::redo() {
    return exchangeStep(false);
}

// Removes steps and rows numbered below cursor - kMaxUndoSteps; the one at exactly that number
// stays.
void UndoManager::deleteOldUndos() {
    std::lock_guard lock(historyLock_);
    if (!hasUndo()) return;
    // Signed 64-bit, so that a small cursor gives a negative limit that no step is below, where
    // unsigned arithmetic would wrap to a huge one.
    const int64_t oldestKept = int64_t(cursor_) - int64_t(kMaxUndoSteps);
    for (const Path& step : listStepFiles()) {
        const uint32_t n = getCursorOfFile(step);
        if (n >= 1 && int64_t(n) < oldestKept) files().deletePath(step);
    }
    std::lock_guard actions(actionLock_);
    const size_t rows = actionList_.size();
    std::erase_if(actionList_, [oldestKept](const ActionRow& r) { return !r.empty() && r[0] < oldestKept; });
    if (actionList_.size() != rows) writeActionListLocked();
}

void UndoManager::deleteRedos() {
    std::lock_guard lock(historyLock_);
    if (!hasRedo()) return;
    dropStepsAboveCursor();
}

// Keeps the three records in step: files, action rows and renamed audio files above the cursor go
// together. The cursor must already have its final value. Files without a number count as 0 and
// stay.
void UndoManager::dropStepsAboveCursor() {
    for (const Path& step : listStepFiles())
        if (getCursorOfFile(step) > cursor_) files().deletePath(step);
    deleteActionsAfterCursor(cursor_);
    trimRenamedAudioFileTableToCursor();
}

// Action table

std::optional<UndoManager::ActionRow> UndoManager::getUndoParamsForCursor(uint32_t n) const {
    std::lock_guard lock(actionLock_);
    // Searches from the end, so that the row added last wins if two carry the same number.
    const auto row = std::find_if(actionList_.rbegin(), actionList_.rend(),
                                  [n](const ActionRow& r) { return !r.empty() && r[0] == int64_t(n); });
    if (row == actionList_.rend()) return std::nullopt;
    return *row;
}

int32_t UndoManager::getUndoTypeForCursor(uint32_t n) const {
    const std::optional<ActionRow> row = getUndoParamsForCursor(n);
    // Rows can come from a file and may be short, so the length is checked before a column is
    // read.
    if (!row || row->size() < 2) return 0;
    const int64_t type = (*row)[1];
    return type >= 0 && type <= kHighestUndoType ? int32_t(type) : 0;
}

uint16_t UndoManager::getTrackNumberForCursor(uint32_t n) const {
    const std::optional<ActionRow> row = getUndoParamsForCursor(n);
    return row && row->size() >= 3 ? uint16_t((*row)[2]) : 0;
}

// No row, or a short one, gives no value; an unknown type gives an empty string. goOnWithoutStep
// handles both and says "an edit" instead.
std::optional<std::string> UndoManager::describeRow(const std::optional<ActionRow>& row) const {
    if (!row || row->size() < 3) return std::nullopt;
    return getDescriptionForType(int32_t((*row)[1]), uint16_t((*row)[2]));
}

// Row n describes the edit between step n and the state after it. An undo leaves the row in place,
// so the same row serves the redo, found there at cursor + 1.
std::optional<std::string> UndoManager::getDescriptionForNextUndo() const {
    return describeRow(getUndoParamsForCursor(cursor_));
}

std::optional<std::string> UndoManager::getDescriptionForNextRedo() const {
    return describeRow(getUndoParamsForCursor(cursor_ + 1));
}

// Type 6 with track 3 reads entry 5, "Track %u volume changed", and gives "Track 3 volume changed"
// before translation; with track 0 it gives "Stereo out volume changed". The number goes in after
// the lookup, because the key must match the one in the translations.
std::string UndoManager::getDescriptionForType(int32_t type, uint16_t trackNumber) {
    if (type < 1 || type > kHighestUndoType) return {};
    const UndoText& entry = kUndoTexts[type - 1];
    const char* key = trackNumber == 0 && entry.textForTrack0 ? entry.textForTrack0 : entry.text;
    std::string text = platform::L(key);
    const size_t placeholder = text.find("%u");
    if (placeholder != std::string::npos) text.replace(placeholder, 2, std::to_string(trackNumber));
    return text;
}

void UndoManager::addActionType(int32_t type, uint16_t trackNumber) {
    std::lock_guard lock(actionLock_);
    actionList_.push_back({int64_t(cursor_), int64_t(type), int64_t(trackNumber)});
    writeActionListLocked();
}

void UndoManager::deleteActionsAfterCursor(uint32_t n) {
    std::lock_guard lock(actionLock_);
    std::erase_if(actionList_, [n](const ActionRow& r) { return !r.empty() && r[0] > int64_t(n); });
    writeActionListLocked();
}

// Replaces the rows in memory with those on disk; a missing table leaves the list empty. Entries
// that are no arrays are skipped, but an empty array becomes an empty row, which is why the
// searches test r.empty() before they read r[0].
void UndoManager::loadActionList() {
    if (projectFileName_.empty()) return;
    std::lock_guard lock(actionLock_);
    actionList_.clear();
    const std::optional<platform::PropertyList> table = readTable(actionTablePath());
    if (!table) return;
    for (const platform::PropertyList& entry : table->asArray()) {
        if (entry.type() != platform::PropertyList::Type::Array) continue;
        ActionRow row;
        for (const platform::PropertyList& value : entry.asArray())
            row.push_back(value.asInteger());
        actionList_.push_back(std::move(row));
    }
}

void UndoManager::writeActionList() {
    std::lock_guard lock(actionLock_);
    writeActionListLocked();
}

// The caller must hold actionLock_. A failed write is logged, and the rows in memory stay in use.
void UndoManager::writeActionListLocked() {
    if (projectFileName_.empty() || actionList_.empty()) return;
    platform::PropertyList::Array rows;
    for (const ActionRow& row : actionList_) {
        platform::PropertyList::Array values(row.begin(), row.end());
        rows.emplace_back(std::move(values));
    }
    const Path path = actionTablePath();
    if (!platform::PropertyList(std::move(rows)).writeAtomically(path))
        std::fprintf(stderr, "action table not written: %s\n", path.c_str());
}

// Renamed-file table

std::vector<UndoManager::RenameRow> UndoManager::readRenamedAudioFileTable() const {
    std::vector<RenameRow> rows;
    if (projectFileName_.empty()) return rows;
    const std::optional<platform::PropertyList> table = readTable(renameTablePath());
    if (!table) return rows;
    for (const platform::PropertyList& entry : table->asArray()) {
        if (entry.type() != platform::PropertyList::Type::Array) continue;
        RenameRow row;
        for (const platform::PropertyList& value : entry.asArray())
            row.push_back(value.asString());
        rows.push_back(std::move(row));
    }
    return rows;
}

void UndoManager::writeRenamedAudioFileTable(const std::vector<RenameRow>& rows) const {
    if (projectFileName_.empty() || rows.empty()) return;
    platform::PropertyList::Array table;
    for (const RenameRow& row : rows)
        table.emplace_back(platform::PropertyList::Array(row.begin(), row.end()));
    const Path path = renameTablePath();
    files().createDir(path.parent_path());
    if (!platform::PropertyList(std::move(table)).writeAtomically(path))
        std::fprintf(stderr, "renamed-file table not written: %s\n", path.c_str());
}

// Records a rename with the current cursor: at cursor 5, a.wav renamed to b.wav adds {"a.wav",
// "b.wav", "5"}. Folders are not stored. Paths that do not end in lowercase "wav" are ignored.
void UndoManager::audioFile(const Path& oldPath, const Path& newPath) {
    if (oldPath.empty() || newPath.empty() || !oldPath.native().ends_with("wav") ||
        !newPath.native().ends_with("wav"))
        return;
    // Held over reading, appending and writing, so that two renames at once cannot overwrite each
    // other's row.
    std::lock_guard lock(historyLock_);
    std::vector<RenameRow> rows = readRenamedAudioFileTable();
    rows.push_back(
        {oldPath.filename().string(), newPath.filename().string(), std::to_string(int32_t(cursor_))});
    writeRenamedAudioFileTable(rows);
}

void UndoManager::trimRenamedAudioFileTableToCursor() {
    std::lock_guard lock(historyLock_);
    if (projectFileName_.empty()) return;
    // At cursor 0 the file goes as a whole, since writeRenamedAudioFileTable writes nothing for an
    // empty list.
    if (cursor_ == 0) {
        files().deletePath(renameTablePath());
        return;
    }
    std::vector<RenameRow> kept;
    uint32_t step = uint32_t(-1); // a short first row exceeds every cursor
    // Rows are appended as the cursor moves on, so the first one above the cursor ends the part to
    // keep: with cursor 4, rows of 3, 4 and 5 leave the first two. A short row further down takes
    // the number of the row before it.
    for (const RenameRow& row : readRenamedAudioFileTable()) {
        if (row.size() >= 3) step = uint32_t(readInt(row[2]));
        if (step > cursor_) break;
        kept.push_back(row);
    }
    writeRenamedAudioFileTable(kept);
}

// Finds the other name of an audio file that a project state may still know by its old or its new
// name. A row {"a.wav", "b.wav", "5"} answers b.wav for a.wav and a.wav for b.wav; without a name
// it gives b.wav. Names come in table order, and repeats are kept.
std::vector<std::string>
UndoManager::getAlternativeAudioFileNamesFor(const std::optional<std::string>& name) const {
    std::vector<std::string> names;
    // Read once, so that the whole search uses one value. In 64 signed bits, cursor - 1 is -1 at
    // cursor 0 instead of wrapping around.
    const int64_t cursor = cursor_;
    for (const RenameRow& row : readRenamedAudioFileTable()) {
        if (row.size() < 2) continue;
        // A row without a number gets -1 and matches at each cursor. A numbered one counts at its
        // own cursor and at the next: a rename recorded at 5 is found at 5 and at 6.
        const int64_t step = row.size() < 3 ? -1 : readInt(row[2]);
        if (!(step < 0 || step == cursor || step == cursor - 1)) continue;
        std::string found;
        if (!name)
            found = row[1];
        else if (row[0] == *name)
            found = row[1];
        else if (row[1] == *name)
            found = row[0];
        else
            continue;
        // Callers join the names to folders: a name from the file that is no plain file name is dropped.
        if (isPlainFileName(found)) names.push_back(std::move(found));
    }
    return names;
}

} // namespace tonaro
