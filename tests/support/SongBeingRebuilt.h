#pragma once
// The two states in which the views refuse a song edit, and a scope that holds the project in one.

#include <optional>

#include "Model/Project/Project.h"

namespace tonaro::testing {

/** One of the two states, for a table of cases. */
struct RebuildState {
    const char* what;
    bool undoTapped; // else a rebuild runs
};
inline constexpr RebuildState kRebuildStates[] = {{"while an undo or a redo waits for its turn", true},
                                                  {"while a rebuild runs", false}};

/** Test thread. Holds `project` for its scope with an undo or a redo under way (`undoTapped`) or a
    rebuild running; with `rebuilt` false, in neither. */
class SongBeingRebuilt final {
public:
    SongBeingRebuilt(Project& project, bool undoTapped, bool rebuilt = true) : project_(project) {
        if (rebuilt && undoTapped)
            project.setUndoRedoActive(true);
        else if (rebuilt)
            rebuild_.emplace(project);
    }
    ~SongBeingRebuilt() { project_.setUndoRedoActive(false); }
    SongBeingRebuilt(const SongBeingRebuilt&) = delete;
    SongBeingRebuilt& operator=(const SongBeingRebuilt&) = delete;

private:
    Project& project_;
    std::optional<Project::Rebuild> rebuild_; // ends after the undo mark is cleared
};

} // namespace tonaro::testing
