/*
 * Turns down a hosted unit's change while the project's undo or redo is active.
 */
#include "Model/Project/HostedEditRefusal.h"

#include "Model/Project/Project.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"

namespace tonaro {

bool HostedEditRefusal::refused(SNAudioUnitExtNode& node) {
    Project& project = Project::sharedInstance();
    if (!project.undoRedoActive()) return false;
    node.takeParamChangeFlag();
    const uint64_t asked = project.undoRedoAsks();
    // The exchange stores the new count at once, so of several threads reporting during one undo
    // only the first tells.
    if (toldFor_.exchange(asked) != asked) Project::tellEditRefusedWhileRebuilding();
    return true;
}

} // namespace tonaro
