/*
 * Forwards the effect rack's questions and requests to the project, the sequencer, the popups and
 * the engine. Callers reach it through shared(), which gives the installed object or, with none
 * installed, a built-in one.
 */
#include "View/Effects/MidiEffectServices.h"

#include <atomic>
#include <utility>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Sonnery/Sonnery.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro {
namespace {

// Not owned: whoever installs an object must keep it alive until another one or nullptr replaces
// it.
std::atomic<MidiEffectServices*> installedMidiEffectServices{nullptr};

} // namespace

MidiEffectServices& MidiEffectServices::shared() {
    static MidiEffectServices app;
    MidiEffectServices* installed = installedMidiEffectServices.load();
    return installed ? *installed : app;
}

void MidiEffectServices::install(MidiEffectServices* services) {
    installedMidiEffectServices.store(services);
}

std::shared_ptr<MidiTrack> MidiEffectServices::selectedMidiTrack() {
    return Project::sharedInstance().song().selectedMidiTrack();
}

void MidiEffectServices::saveInBackground(int32_t undoType, uint16_t trackNumber) {
    Project::sharedInstance().saveInBackgroundWithUndoType(undoType, trackNumber);
}

bool MidiEffectServices::projectLoading() {
    return Project::sharedInstance().loading();
}

bool MidiEffectServices::undoRedoActive() {
    return Project::sharedInstance().undoRedoActive();
}

void MidiEffectServices::showPopup(std::shared_ptr<PopupView> popup) {
    PopupController::sharedInstance().showPopup(std::move(popup), true);
}

bool MidiEffectServices::refusedWhileRebuilding() {
    // Asks through the virtual methods, so an installed object that overrides the loading state,
    // the undo state or the popup also decides this answer.
    return EditRefusalWhileRebuilding(
               [this] { return EditRefusalWhileRebuilding::rebuilding(projectLoading(), undoRedoActive()); },
               [this](std::shared_ptr<PopupView> popup) { showPopup(std::move(popup)); })
        .refused();
}

bool MidiEffectServices::sequencerPlaying() {
    return Sequencer::sharedInstance().playing();
}

void MidiEffectServices::setEngineIdleAllowed(bool allowed) {
    Sonnery& engine = Sonnery::sharedInstance();
    // The permission is withdrawn before the engine is woken; the other way round it could go idle
    // again in between. Allowing idle only gives permission and does not change the present state.
    engine.setIdleAllowed(allowed);
    if (!allowed) engine.setIdle(false);
}

bool MidiEffectServices::audioUnitExtAvailable() {
    return Sonnery::sharedInstance().isAudioUnitExtAvailable();
}

} // namespace tonaro
