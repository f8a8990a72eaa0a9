#pragma once
// The two states in which the views refuse a song edit, and a scope that holds the project in one.

#include <optional>

#include "Model/Project/Project.h"

namespace tonaro::testing {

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
