#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Model/File/WriteFailureNotice.h"

namespace tonaro {

class FileManager;

/** The undo history of the current project as whole project files in its "Backup" folder:
    step file n ("base Backup (n).tqp") holds the project before change n while the cursor
    is at n or above, after it otherwise. Beside the steps it keeps the action table
    (".actiontable.dat": step, UndoType, track) and the renamed-file table
    (".renametable.dat": old name, new name, step) and the cursor (".cursor.dat"), so that
    the next start goes on where the history was left. Without a project name every
    operation does nothing.
    Any thread: the cursor moves and the step files change under one lock. */
class UndoManager final {
public:
    using Path = std::filesystem::path;
    /** Step number, UndoType, track number; rows read from disk may be shorter. */
    using ActionRow = std::vector<int64_t>;
    /** Old file name, new file name, step number as a decimal text. */
    using RenameRow = std::vector<std::string>;

    static constexpr uint32_t kMaxUndoSteps = 200;
    static constexpr int32_t kHighestUndoType = 51;

    /** The one instance, on the shared file manager. */
    static UndoManager& sharedInstance();
    /** Tests make their own instances. */
    explicit UndoManager(FileManager& files);
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    /** File name of the project with its extension; empty = no project. */
    const std::string& projectFileName() const { return projectFileName_; }
    /** Waits for a change of the history that runs: no step moves under a changing name. */
    void setProjectFileName(const std::string& name);
    /** Number of the step that the next undo restores; 0 = nothing to undo. */
    uint32_t cursor() const { return cursor_.load(); }

    // Steps

    /** A step at the cursor or below it is left. */
    bool hasUndo() const;
    bool hasRedo() const;
    /** Path of step file n; creates the "Backup" folder; empty without a project name. */
    Path getFilePathForCursor(uint32_t n) const;
    /** The n of a name "… (n).ext", 1..2147483646; else 0. */
    static uint32_t getCursorOfFile(const Path& path);
    /** The step file modified last; empty when there is none. */
    Path getNewestUndoFile() const;
    /** The cursor becomes the one kept beside the steps; a history without a kept cursor that
        fits its steps (one from before the cursor was kept) takes the number of the newest
        step file (0 without one); a kept cursor that cannot be read gives way to the state
        the project file holds. */
    void updateCursor();
    /** Keeps the project file as the next step of the history (a hard link or a copy: the
        project file stays until the save renames its new file over it) and records the
        action; false when there is no project file or the step or the cursor could not be
        kept, which tells the user. Drops the steps more than kMaxUndoSteps below. Posts
        "undoCursorChanged" when kept. */
    bool saveUndoType(int32_t type, uint16_t trackNumber);
    /** The last change of the history failed or was refused, and the user was told why. */
    bool lastChangeFailed() const { return historyFailure_.pending() || stepRefusalTold_.load(); }
    /** Deletes the newest step again: the save it was kept for failed. */
    void forgetNewestStep();
    /** Before the project file is read: finishes or takes back a swap that a kill interrupted
        (a parked entry that no swap can finish, not a regular file or naming no step of the
        history, is set aside), reads the cursor and drops a step that holds the project file's
        own data (a save killed before its rename), so that every step changes the project. */
    void recoverInterruptedChange();
    /** Swaps the project file with step `cursor` and moves the cursor down. false when
        there is nothing to undo or a move failed: then every file is back in its place,
        the cursor stays and nothing is posted. A step that is no regular file is set aside and
        told: the cursor moves below it, so that the next undo takes its change back with the
        one before, and the redo steps beyond it, which no redo reaches now, are deleted. A
        missing step with steps below it is told likewise. Posts "undoCursorChanged". */
    bool undo();
    /** The same with step `cursor` + 1, moving the cursor up; a step set aside leaves the cursor. */
    bool redo();
    /** Step n, which the last undo (or redo) met and could not load for `whatIsWrong`, is set
        aside and told, naming the cause, as a step that is no regular file is: an undo moves the
        cursor below it, so that the steps below stay usable. Nothing when the history has moved
        since. Posts "undoCursorChanged". */
    void setAsideDamagedStep(uint32_t n, bool undo, const std::string& whatIsWrong);
    /** Deletes the step files more than kMaxUndoSteps below the cursor. */
    void deleteOldUndos();
    /** Deletes the step files above the cursor, their actions and their renamings. */
    void deleteRedos();

    // Action table (guarded by actionLock_)

    /** The last row recorded for step n. */
    std::optional<ActionRow> getUndoParamsForCursor(uint32_t n) const;
    /** The row's type when in 0..51, else 0. */
    int32_t getUndoTypeForCursor(uint32_t n) const;
    uint16_t getTrackNumberForCursor(uint32_t n) const;
    /** Description of the step the next undo restores; nullopt without a full row. */
    std::optional<std::string> getDescriptionForNextUndo() const;
    std::optional<std::string> getDescriptionForNextRedo() const;
    /** The localised text of the UndoType, with the track number; empty for unknown types. */
    static std::string getDescriptionForType(int32_t type, uint16_t trackNumber);
    /** Appends (cursor, type, track) and writes the table. */
    void addActionType(int32_t type, uint16_t trackNumber);
    /** Removes the rows of steps above n and writes the table. */
    void deleteActionsAfterCursor(uint32_t n);
    /** Replaces the rows with those on disk (none when the file is missing). */
    void loadActionList();
    /** Writes the rows when there is at least one. */
    void writeActionList();

    // Renamed-file table

    std::vector<RenameRow> readRenamedAudioFileTable() const;
    /** Writes the rows when there is at least one. */
    void writeRenamedAudioFileTable(const std::vector<RenameRow>& rows) const;
    /** Records the renaming of a "wav" file at the current step. */
    void audioFile(const Path& oldPath, const Path& newPath);
    /** Drops the renamings recorded after the current step; deletes the table at step 0. */
    void trimRenamedAudioFileTableToCursor();
    /** Other plain file names of `name` at the current step (or the step before); without
        a name the new names of all such renamings. */
    std::vector<std::string> getAlternativeAudioFileNamesFor(const std::optional<std::string>& name) const;

    /** Tests: every move of a step or project file goes through `move` (empty: the file
        manager's move that replaces the target). */
    using MoveFunction = std::function<bool(const Path& from, const Path& to)>;
    void setMovePathForTesting(MoveFunction move) { move_ = std::move(move); }

private:
    bool movePath(const Path& from, const Path& to) const;
    Path backupDir() const;
    Path projectFilePath() const;
    Path actionTablePath() const;
    Path renameTablePath() const;
    Path cursorPath() const;
    /** Writes the cursor beside the steps; false (told to the user) when it could not. */
    bool keepCursor() const;
    /** What keptCursor() found beside the steps. */
    struct KeptCursor {
        std::optional<uint32_t> number; // the kept cursor, when it fits the steps
        bool refused = false;           // a cursor file that could not be read (set aside or damaged)
    };
    /** The kept cursor when it fits the steps: a step file of its number exists (or it is 0)
        and no step file changed after it was kept. */
    KeptCursor keptCursor(const Path& newestStep) const;
    /** The step number of the state the project file holds, told by the steps written before
        it; the newest step's without a project file. For a cursor that could not be read. */
    uint32_t cursorOfTheProjectFile(const Path& newestStep) const;
    /** Swaps the project file with step `cursor` (undo) or `cursor` + 1 and moves the cursor. */
    bool exchangeStep(bool undo);
    /** Step files of the "Backup" folder in listing order. */
    std::vector<Path> listStepFiles() const;
    /** Exchanges the project file with step file n through a second name of the project
        file's data in the "Backup" folder, replacing each file in one rename; a failed move
        undoes the moves before it. */
    bool swapProjectFileWithStep(uint32_t n, bool undo);
    /** Where the project file's data waits during the swap with step n. */
    Path parkedPath(uint32_t n, bool undo) const;
    void finishParkedSwaps();
    /** Step n is in the history or is the one a swap took out of it. */
    bool isStepOfTheHistory(uint32_t n) const;
    /** Sets aside an entry that no swap may move (a parked one no swap can finish, a step that
        is no regular file), with a log line. */
    void setAsideFromTheSwap(const Path& entry, const char* why) const;
    enum class StepEntry { Missing, Swappable, SetAside };
    /** Step n can take the project file's place: a regular file (not through a link); anything
        else there is set aside. */
    StepEntry swappableStep(uint32_t n) const;
    /** Step n of an undo (or a redo) was set aside or is missing (`whatIsWrong` tells which):
        the history goes on without it, an undo's cursor at the highest step below it, and the
        user is told. Under historyLock_. */
    void goOnWithoutStep(uint32_t n, bool undo, const std::optional<std::string>& description,
                         const std::string& whatIsWrong);
    /** The number of the highest step file below n; 0 when there is none. */
    uint32_t highestStepBelow(uint32_t n) const;
    /** Deletes the step files above the cursor, their actions and their renamings. Under historyLock_. */
    void dropStepsAboveCursor();
    /** The step is the project file under a second name, or a copy of it. */
    bool holdsProjectFileData(const Path& step) const;
    void dropStepsOfTheProjectFile();
    /** Moves the step into place; a missing project file (nothing to keep) leaves no step. */
    bool placeStep(const Path& step, const Path& project);
    /** Moves the parked project data to the step; else puts both files back. */
    bool keepParkedAsStep(const Path& parked, const Path& step, const Path& project);
    std::optional<std::string> describeRow(const std::optional<ActionRow>& row) const;
    void writeActionListLocked();

    /** The shared one: its file manager is the shared one of each moment. */
    UndoManager();
    /** The given file manager, or the shared one of the moment (tests replace it). */
    FileManager& files() const;

    FileManager* files_ = nullptr;
    MoveFunction move_;
    std::string projectFileName_;
    mutable std::recursive_mutex historyLock_; // guards the moves of the cursor and the step files
    std::atomic<uint32_t> cursor_{0};          // written under historyLock_; read by the bars without it
    mutable std::mutex actionLock_;
    std::vector<ActionRow> actionList_; // guarded by actionLock_
    mutable WriteFailureNotice historyFailure_{"The undo history could not keep this change"};
    std::atomic<bool> stepRefusalTold_{false}; // the last undo or redo set its step aside and told so
};

} // namespace tonaro
