/*
 * Forwards the effect panels' requests to the model's mediators and singletons, holding no state
 * of its own besides one atomic pointer to a replacement instance. Callers go through shared(), so
 * an installed subclass answers in place of the forwarding instance. Starting and stopping a
 * preview each look up the selected track when called and branch on its exact type: a MIDI track
 * is sent a note event, while a sound lane goes through region playback and is stopped by its
 * track id.
 */
#include "View/Effects/EffectViewServices.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Trigger.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro {
namespace {

// Not owning. Null means that shared() falls back to its own static instance.
std::atomic<EffectViewServices*> gInstalledEffectViewServices{nullptr};

/** The preview's note and the source that marks it as the panels'. */
constexpr uint8_t kPreviewKey = 48;
constexpr uint16_t kPreviewVelocity = 100;
constexpr int32_t kPreviewSource = 7;
constexpr int32_t kNoteOn = 0;
constexpr int32_t kNoteOff = 1;
constexpr int kReleaseRamp = 1;

// Both events use the same key and position, so the off event matches the on event. Only type and
// value differ: kNoteOn gives type 0 with value 100, kNoteOff gives type 1 with value 0.
std::shared_ptr<MidiEvent> previewNote(int32_t type) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setPos(0);
    event->setKey(kPreviewKey);
    event->setValue(type == kNoteOn ? kPreviewVelocity : 0);
    event->setIdNumber(0);
    return event;
}

} // namespace

EffectViewServices& EffectViewServices::shared() {
    static EffectViewServices app;
    // Loaded once into a local, so that an install(nullptr) on another thread cannot come between
    // the null test and the dereference.
    EffectViewServices* installed = gInstalledEffectViewServices.load();
    return installed ? *installed : app;
}

// Ownership stays with the caller: the object has to outlive its installation and any reference
// already obtained from shared().
void EffectViewServices::install(EffectViewServices* services) {
    gInstalledEffectViewServices.store(services);
}

std::shared_ptr<SNEffectTemplate> EffectViewServices::getEffectWithTargetId(int32_t targetId) {
    return EffectMediator::getEffectWithTargetId(targetId);
}

int32_t EffectViewServices::getTargetId(const SNEffectTemplate* effect) {
    return EffectMediator::getTargetId(effect);
}

std::string EffectViewServices::getNameOfEffect(const SNEffectTemplate& effect) {
    return EffectMediator::getNameOfEffect(effect);
}

void EffectViewServices::setEffectEnabled(SNEffectTemplate* effect, bool enabled) {
    EffectMediator::setEffect(effect, enabled);
}

void EffectViewServices::setEffectId(int32_t targetId, uint32_t param, float value, bool write,
                                     bool onlyIfEnabled) {
    EffectMediator::setEffectId(targetId, param, value, write, onlyIfEnabled);
}

void EffectViewServices::writeCurrentValueOfEffectId(int32_t targetId, uint32_t param) {
    EffectMediator::writeCurrentValueOfEffectId(targetId, param);
}

uint32_t EffectViewServices::getAutomationTypeForParam(uint32_t param) {
    return EffectMediator::getAutomationTypeForParam(param);
}

void EffectViewServices::touchEndedForEffectId(int32_t targetId, uint32_t automationType) {
    EffectMediator::touchEndedForEffectId(targetId, automationType);
}

int32_t EffectViewServices::getModeForTarget(int32_t targetId) {
    return Automator::sharedInstance().getModeForTarget(targetId);
}

void EffectViewServices::setModeForTarget(int32_t mode, int32_t targetId) {
    Automator::sharedInstance().setMode(mode, targetId);
}

void EffectViewServices::saveInBackground(int32_t undoType, uint16_t trackNumber) {
    Project::sharedInstance().saveInBackgroundWithUndoType(undoType, trackNumber);
}

bool EffectViewServices::projectLoading() {
    return Project::sharedInstance().loading();
}

bool EffectViewServices::undoRedoActive() {
    return Project::sharedInstance().undoRedoActive();
}

void EffectViewServices::showPopup(std::shared_ptr<PopupView> popup) {
    PopupController::sharedInstance().showPopup(std::move(popup), true);
}

bool EffectViewServices::songBeingRebuilt() {
    // The two flags are read one after the other through the virtual calls, so the answer holds
    // for this moment only and follows an override of either.
    return EditRefusalWhileRebuilding::rebuilding(projectLoading(), undoRedoActive());
}

bool EffectViewServices::refusedWhileRebuilding() {
    // Both lambdas go back through this object, so a subclass that overrides showPopup() receives
    // the refusal popup itself.
    return EditRefusalWhileRebuilding(
               [this] { return songBeingRebuilt(); },
               [this](std::shared_ptr<PopupView> popup) { showPopup(std::move(popup)); })
        .refused();
}

void EffectViewServices::startPreview() {
    const std::shared_ptr<TrackTemplate> track = Project::sharedInstance().song().selectedTrack();
    if (!track) return;
    // An exact type match, which makes the static_cast valid; a class derived from MidiTrack would
    // not match. The null check has to come first, because typeid on a dereferenced null pointer
    // throws.
    if (typeid(*track) == typeid(MidiTrack)) {
        TrackMediator::triggerMidiTrack(static_cast<MidiTrack*>(track.get()), previewNote(kNoteOn),
                                        kPreviewSource);
        return;
    }
    if (typeid(*track) != typeid(SoundLane)) return;
    // Held until the function returns, because region is a raw pointer into the track's list and
    // has to stay valid through playSoundLane().
    std::lock_guard lock(track->regionsLock());
    // front() on an empty list is undefined, so a lane without regions leaves here and plays
    // nothing.
    if (track->regions().empty()) return;
    // Yields null when the first region is of another kind; later regions are not tried.
    auto* region = dynamic_cast<AudioRegion*>(track->regions().front().get());
    if (region)
        Trigger::sharedInstance().playSoundLane(static_cast<SoundLane*>(track.get()), region, 0, 0, 0.0f,
                                                0.0f, true);
}

void EffectViewServices::stopPreview() {
    const std::shared_ptr<TrackTemplate> track = Project::sharedInstance().song().selectedTrack();
    if (!track) return;
    if (typeid(*track) == typeid(MidiTrack)) {
        // Passes the same source as startPreview().
        TrackMediator::triggerMidiTrack(static_cast<MidiTrack*>(track.get()), previewNote(kNoteOff),
                                        kPreviewSource);
        return;
    }
    // Needs no regions lock, since the sources are found by track id and no region is touched.
    // Other track types are left alone, as in startPreview().
    if (typeid(*track) == typeid(SoundLane))
        Sonnery::sharedInstance().player().stopSourcesWithTrackId(int32_t(track->trackId()), -1, 0, 0,
                                                                  kReleaseRamp);
}

} // namespace tonaro
