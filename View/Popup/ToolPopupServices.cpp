/*
 * Chooses for each service between the one given in the struct and the shared one, at every call,
 * so a member set later is used from the next call on. The song and the default save go through
 * theProject() and so follow a given project.
 */
#include "View/Popup/ToolPopupServices.h"

#include <utility>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Settings.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

Project& ToolPopupServices::theProject() const {
    return project ? *project : Project::sharedInstance();
}

Song& ToolPopupServices::song() const {
    return theProject().song();
}

Settings& ToolPopupServices::theSettings() const {
    return settings ? *settings : Settings::sharedInstance();
}

Metronome& ToolPopupServices::theMetronome() const {
    return metronome ? *metronome : InstrLibrary::sharedInstance().metronome();
}

bool ToolPopupServices::isPlaying() const {
    return playing ? playing() : Sequencer::sharedInstance().playing();
}

void ToolPopupServices::play(bool on) const {
    if (setPlaying)
        setPlaying(on);
    else
        Sequencer::sharedInstance().setPlaying(on);
}

void ToolPopupServices::save(int32_t undoType, uint16_t trackNumber) const {
    if (saveWithUndoType)
        saveWithUndoType(undoType, trackNumber);
    else
        theProject().saveInBackgroundWithUndoType(undoType, trackNumber);
}

bool ToolPopupServices::refusedWhileRebuilding() const {
    return editRefusal().refused();
}

EditRefusalWhileRebuilding ToolPopupServices::editRefusal() const {
    // A copy, and the default below captures the project instead of this struct, so the function
    // handed on does not refer back to these services. The project itself must outlive it.
    EditRefusalWhileRebuilding::Rebuilding asked = rebuilding;
    if (!asked) asked = [&p = theProject()] { return EditRefusalWhileRebuilding::rebuilding(p); };
    return EditRefusalWhileRebuilding(std::move(asked), showPopup);
}

} // namespace tonaro
