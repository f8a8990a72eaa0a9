// The MIDI editor's previews, region memory, selection, erasing and renaming.

#include <algorithm>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// Carries out the editor's changes to the shown region and lets the user hear and see them.
// Previews are built as events and go through send to the region's track, while the keyboard node
// mirrors which keys are down. Selecting and erasing act on the region first, then refresh the
// nodes or the track's events and post midiEditorModeChanged. Erasing and renaming end by saving
// with an undo type. The region memory keeps numbers instead of a pointer, so that recallRegion
// can look the region up again in the song.
constexpr double kPreviewSeconds = 0.2;
constexpr uint8_t kKeyboardVelocity = 100;
constexpr uint8_t kSustainController = 64;
constexpr uint32_t kFallingNoteColor = 0x555555;
constexpr float kFallingNoteAlpha = 0.7f;
constexpr float kFallingSeconds = 1.0f;
// Slightly longer than the fade and the fall, so the node is removed only after both have run out.
constexpr double kFallingRemovalSeconds = 1.1;
constexpr float kFallingRows = 3.5f;

std::shared_ptr<MidiEvent> previewEvent(int32_t type, uint8_t key, uint16_t value) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setKey(key);
    event->setValue(value);
    event->setPos(0);
    event->setIdNumber(0);
    return event;
}

constexpr int32_t kNoteOn = 0, kNoteOff = 1;

/** The name without its extension: the part after the last dot of the last path component. */
std::string withoutPathExtension(const std::string& name) {
    // Only a dot after the last slash counts, and not one that begins the name: "take.1.mid" gives
    // "take.1", while ".mid" and "a.b/c" come back whole.
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

} // namespace

// Previews

void MidiEditorView::send(const std::shared_ptr<MidiEvent>& event) const {
    // Without a track for the region, the event is dropped.
    if (const std::shared_ptr<MidiTrack> track = regionTrack()) services_.sendEvent(track.get(), event);
}

// A short preview that needs no release from the caller: the key-up is requested together with the
// note, with a time of 0.2 seconds.
void MidiEditorView::playKey(uint8_t key, uint8_t velocity) {
    if (!previewEnabled_.load()) return;
    send(previewEvent(kNoteOn, key, velocity));
    if (const std::shared_ptr<MidiTrack> track = regionTrack()) services_.sendKeyUp(track.get(), key, kPreviewSeconds);
}

void MidiEditorView::playPianorollKey(uint8_t key) {
    if (!previewEnabled_.load()) return;
    // One keyboard key is held at a time. The old one must be released before the new one is
    // stored, because releasePianorollKey reads the key to end from the same field.
    if (pianorollPlayedKey_.load() >= 0) releasePianorollKey();
    pianorollPlayedKey_.store(int8_t(key));
    pianoroll_->setKey(key, true);
    send(previewEvent(kNoteOn, key, kKeyboardVelocity));
}

// Does not ask previewEnabled_: a key that was started must still be ended if previews have been
// switched off meanwhile. A negative value means no key is held, so repeated calls do nothing.
void MidiEditorView::releasePianorollKey() {
    const int8_t key = pianorollPlayedKey_.load();
    if (key < 0) return;
    send(previewEvent(kNoteOff, uint8_t(key), 0));
    pianoroll_->setKey(uint8_t(key), false);
    pianorollPlayedKey_.store(kNoKey);
}

void MidiEditorView::drawKeyNotification(const platform::Notification& notification) {
    const std::shared_ptr<MidiTrack> track = regionTrack();
    // Only keys of the shown region's track are drawn. A notification without a track number reads
    // as -1.
    if (!track || notification.userInfo.intValue("trackNumber", -1) != track->trackNumber()) return;
    pianoroll_->setKey(uint8_t(notification.userInfo.intValue("key") & 0xFF),
                       notification.userInfo.boolValue("down"));
}

// Region memory

void MidiEditorView::rememberRegion() {
    // Stores track number and index, to be resolved again by recallRegion. With no region or no
    // track, all values become -1, which recallRegion takes as nothing to recall.
    const std::shared_ptr<MidiRegion> shown = region();
    Song& song = Project::sharedInstance().song();
    // The tracks lock is taken before the regions lock, here and in recallRegion. Taking them in
    // opposite orders could deadlock.
    std::lock_guard tracksGuard(song.tracksLock());
    const auto track = shown ? song.getTrackOfRegion(shown.get()) : nullptr;
    if (!track) {
        previousRegionTrackNumber_ = -1;
        previousRegionIndex_ = -1;
        previousRegionPos_ = -1;
        return;
    }
    previousRegionTrackNumber_ = track->trackNumber();
    previousRegionPos_ = int32_t(shown->pos());
    std::lock_guard regionsGuard(track->regionsLock());
    const auto& regions = track->regions();
    const auto at = std::find_if(regions.begin(), regions.end(), [&](const auto& r) { return r == shown; });
    previousRegionIndex_ = at == regions.end() ? -1 : int32_t(at - regions.begin());
}

void MidiEditorView::recallRegion() {
    const int32_t number = previousRegionTrackNumber_, index = previousRegionIndex_;
    // With nothing remembered the editor stays as it is. It is hidden only if a remembered place
    // no longer exists.
    if (number < 1 || index < 0) return;
    Song& song = Project::sharedInstance().song();
    {
        std::lock_guard tracksGuard(song.tracksLock());
        const auto track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(uint16_t(number)));
        if (track) {
            std::lock_guard regionsGuard(track->regionsLock());
            // The track may hold fewer regions by now, so the remembered index is checked under
            // the lock before it is used.
            if (size_t(index) < track->regions().size()) {
                setRegion(std::dynamic_pointer_cast<MidiRegion>(track->regions()[size_t(index)]), false);
                return;
            }
        }
    }
    // Reached after the inner block has ended, so both locks are released before the view is
    // hidden.
    if (visible()) setVisible(false);
}

// Selection

void MidiEditorView::selectTouchedNote(bool exclusively, bool toggle) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown || !touchedNote_) return;
    if (exclusively) {
        // Clearing comes before the touched note is set, otherwise it would wipe out the new
        // selection.
        shown->selectAllNotes(false);
        pianoroll_->setAllKeysUp();
    }
    touchedNote_->setSelected(toggle ? !touchedNote_->selected() : true);
    // The keyboard key follows the note's new state, so toggling a note off lifts its key. Only a
    // note that ends up selected is played.
    pianoroll_->setKey(touchedNote_->key(), touchedNote_->selected());
    if (touchedNote_->selected()) playKey(touchedNote_->key(), touchedNote_->velocity());
    regionNode_->setFrameChanged(true);
    velocityNode_->setFrameChanged(true);
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::selectAllNotes(bool selected) {
    if (const std::shared_ptr<MidiRegion> shown = region()) shown->selectAllNotes(selected);
    // Selecting all leaves the keyboard alone; only deselecting lifts the keys.
    if (!selected) pianoroll_->setAllKeysUp();
    regionNode_->setFrameChanged(true);
    velocityNode_->setFrameChanged(true);
    platform::post("midiEditorModeChanged");
}

// Erasing

void MidiEditorView::eraseSelectionAnimated(bool animated) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    const std::shared_ptr<MidiTrack> track = regionTrack();
    int32_t undoType = kUndoTypeEventsDeleted;
    bool deleted = false;
    if (paramMode_.load()) {
        if (shown->areEventsSelected()) {
            shown->deleteSelectedEvents();
            rebuildParamList();
            deleted = true;
            // Once the last sustain event is gone, no later event would lift a pedal that is still
            // down, so a value of 0 is sent by hand.
            if (parameter_.load() == kController && parameterCC_.load() == kSustainController &&
                !shown->hasEventsOfType(kController, kSustainController))
                send(previewEvent(kController, kSustainController, 0));
        }
    } else if (shown->areNotesSelected()) {
        if (animated) {
            uint32_t count = 0;
            // Has to run before the deletion, while the notes are still selected in the region.
            // The count limits how many nodes a large selection creates.
            for (const auto& note : shown->getSelectedNotes()) {
                animateDeletedNote(*note);
                if (++count > kMaxAnimatedDeletions) break;
            }
        }
        // Drops the editor's hold on the touched note, so that it is not used after it has left
        // the region.
        touchedNote_.reset();
        shown->deleteSelectedNotes();
        pianoroll_->setAllKeysUp();
        undoType = kUndoTypeNotesDeleted;
        deleted = true;
    }
    if (track) track->calculateEventsAndNotify(true);
    platform::post("midiEditorModeChanged");
    // Nothing deleted, nothing to undo.
    if (deleted) Project::sharedInstance().saveInBackgroundWithUndoType(undoType, track ? track->trackNumber() : 0);
}

// Puts a copy of the note's rectangle on the root node, where it fades and falls. Position and
// size are read from the note before returning, so the caller may delete it right afterwards.
void MidiEditorView::animateDeletedNote(const MidiNote& note) {
    PWNodeGroup* root = rootGroup();
    const float keyRange = regionNode_->keyRange();
    const double row = keyRange > 0 ? regionNode_->size().height / keyRange : 0;
    // The ruler gives x within its own group; adding the group's offset turns it into root
    // coordinates.
    const double rulerX = groupRuler_->position().x;
    const double left = rulerX + ruler_->getXfromTick(float(note.pos()));
    const double right = rulerX + ruler_->getXfromTick(float(note.pos() + note.length()));
    const double bottom = regionNode_->position().y + regionNode_->getYFromKey(note.key());
    PWNode* node = root->addNodeWithBlankTextureAtZ(99);
    node->setAutoSetSize(false);
    node->setAlignment(0);
    node->setColor(PWColor::colorWithHex(kFallingNoteColor));
    node->setAlpha(kFallingNoteAlpha);
    node->setSize({right - left, row});
    node->setPosition({left, bottom});
    PWAnimation fade = PWAnimation::fade(kFallingSeconds, kFallingNoteAlpha, 0);
    fade.setHideWhenFinished(true);
    node->addAnimation(fade);
    // The fall is measured in key rows, so it scales with the zoom: at 400 pixels for 40 keys a
    // row is 10 high and the node sinks by 35.
    node->addAnimation(PWAnimation::move(kFallingSeconds, {left, bottom}, {left, bottom - kFallingRows * row}));
    afterOnMain(kFallingRemovalSeconds, [root, node] { root->removeNode(node); });
}

// Refusal while the song is rebuilt

bool MidiEditorView::refusedWhileRebuilding() const {
    return editRefusal().refused();
}

EditRefusalWhileRebuilding MidiEditorView::editRefusal() const {
    // The callback captures this view, so the returned object must not outlive it. Popups go to
    // the view's own controller if it has one, else to the shared one.
    return EditRefusalWhileRebuilding({}, [this](std::shared_ptr<PopupView> popup) {
        (popups_ ? *popups_ : PopupController::sharedInstance()).showPopup(std::move(popup), true);
    });
}

bool MidiEditorView::touchRefusedWhileRebuilding() {
    return touchEdits_.refused(editRefusal());
}

// Renaming

void MidiEditorView::renameBtnTouched() {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename"));
    popup->setText("");
    popup->setTextfieldText(withoutPathExtension(shown->name().value_or("")));
    // A weak reference, so an open popup does not keep the region alive. If the region is gone
    // when the user confirms, the text is ignored.
    std::weak_ptr<MidiRegion> renamed = shown;
    popup->setOkTextFieldBlock([this, renamed](const std::string& text) {
        if (const auto target = renamed.lock()) applyRename(*target, text);
    });
    (popups_ ? *popups_ : PopupController::sharedInstance()).showPopup(popup, false);
}

void MidiEditorView::applyRename(MidiRegion& target, const std::string& text) {
    const std::optional<std::string> name = FileManager::sharedInstance().getValidFileName(text);
    // The refusal is checked on confirming, as a rebuild may have begun while the popup was open.
    // It stands last so that an invalid or empty name ends silently, without a refusal.
    if (!name || name->empty() || refusedWhileRebuilding()) return;
    target.setName(*name, true);
    regionNameLabel_->setText(*name);
    const auto track = Project::sharedInstance().song().getTrackOfRegion(&target);
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeRenamed, track ? track->trackNumber() : 0);
}

} // namespace tonaro
