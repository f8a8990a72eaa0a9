/*
 * Notes that an edit was let through and, when the editor closes, hands the project one background
 * save, edited or not, unless the song is being rebuilt.
 */
#include "View/Input/PadEditStep.h"

#include "Model/Project/Project.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

bool PadEditStep::editRefused() {
    if (EditRefusalWhileRebuilding().refused()) return true;
    edited_.store(true);
    return false;
}

void PadEditStep::closed(int32_t undoType, uint16_t trackNumber) {
    Project& project = Project::sharedInstance();
    const bool edited = edited_.exchange(false);
    // Only a close that loses edits tells the user; an unedited one just checks quietly.
    if (edited ? EditRefusalWhileRebuilding().refused() : EditRefusalWhileRebuilding::rebuilding(project))
        return;
    project.saveInBackgroundWithUndoType(undoType, trackNumber);
}

} // namespace tonaro
