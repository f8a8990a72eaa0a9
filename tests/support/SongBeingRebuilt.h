#pragma once
// The two states in which the views refuse a song edit, and a scope that holds the project in one.

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/MenuBars/ToolBarView.h"

namespace tonaro::testing {

/** One of the two states, for a table of cases. */
struct RebuildState {
    const char* what;
    bool undoTapped; // else a rebuild runs
};
inline constexpr RebuildState kRebuildStates[] = {{"while an undo or a redo waits for its turn", true},
                                                  {"while a rebuild runs", false}};

/** Test thread (the main one). Holds `project` for its scope with an undo or a redo tapped on a
    tool bar (`undoTapped`), waiting behind an earlier step that is still being written, or with
    a rebuild running; with `rebuilt` false, in neither. The tap is the one of the history's end
    with no step (Redo, else Undo): when its turn comes at the scope's end it is refused plainly
    under the bar and changes nothing. */
class SongBeingRebuilt final {
public:
    SongBeingRebuilt(Project& project, bool undoTapped, bool rebuilt = true) : project_(project) {
        if (rebuilt && undoTapped)
            tapBehindAnEarlierStep();
        else if (rebuilt)
            rebuild_.emplace(project);
    }
    ~SongBeingRebuilt() {
        if (!bar_) return;
        earlierStep_.reset();
        bar_->waitForCommands();                   // its steps on the main queue go with the bar
        bar_->groupUndoInfo()->removeAnimations(); // the scene goes with the bar
    }
    SongBeingRebuilt(const SongBeingRebuilt&) = delete;
    SongBeingRebuilt& operator=(const SongBeingRebuilt&) = delete;

private:
    void tapBehindAnEarlierStep() {
        UndoManager& history = project_.undoManager();
        // The redos an earlier case of the process left go, as a new step would take them: the
        // history's end then has no step.
        if (history.hasUndo() && history.hasRedo()) history.deleteRedos();
        const bool redo = !history.hasRedo();
        if (!redo && history.hasUndo()) {
            ADD_FAILURE() << "no end of the history to tap: both an undo and a redo would change the song";
            return;
        }
        earlierStep_ = project_.takeHistoryTurn();
        bar_ = std::make_unique<ToolBarView>();
        redo ? bar_->redoBtnTouched() : bar_->undoBtnTouched();
    }

    Project& project_;
    std::shared_ptr<HistoryTurns::Turn> earlierStep_; // the step being written when the tap came
    std::unique_ptr<ToolBarView> bar_;
    std::optional<Project::Rebuild> rebuild_;
};

} // namespace tonaro::testing
