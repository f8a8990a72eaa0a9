// The sampler instrument panel's controls: handles, sliders, buttons, saving and renaming.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/SamplerInstrView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

// touchBegan and the drag methods turn points into times with the same two layout entries that
// update() draws the handles from. Both sides must use the same entries, or a dragged handle would
// jump away from the finger.
constexpr uint32_t kAttackEntry = 358, kReleaseEntry = 359;
// Appended to the valid name for both the path on disk and the stored source file name, so a name
// of Bass gives Bass.tqi in both places.
constexpr const char* kInstrExtension = ".tqi";


} // namespace

// Scene points go to panel points, then to body points by taking off the body group's origin.
// Frames of nodes in groupGui_ can be compared only with the result; the close button hangs on the
// root group and needs panelPoint() instead.
CGPoint SamplerInstrView::bodyPoint(CGPoint scene) const {
    return platform::CGPointMinus(panelPoint(scene), groupGui_->frame().origin);
}

// One step further than bodyPoint(): the result is relative to the envelope group, where the
// attack and release layout points are given.
CGPoint SamplerInstrView::envelopePoint(CGPoint scene) const {
    return platform::CGPointMinus(bodyPoint(scene), groupEnvelope_->frame().origin);
}

// The handle's frame is relative to the envelope group, so the group's origin is added to get body
// coordinates. The rect is then doubled around the same centre to be easier to hit: a 20 by 20
// handle at (100, 50) in a group at (10, 5) gives a 40 by 40 rect at (100, 45).
CGRect SamplerInstrView::handlePickRect(const PWNode& handle) const {
    CGRect f = const_cast<PWNode&>(handle).frame();
    f.origin = {f.origin.x + groupEnvelope_->frame().origin.x - f.size.width / 2,
                f.origin.y + groupEnvelope_->frame().origin.y - f.size.height / 2};
    f.size = {f.size.width * 2, f.size.height * 2};
    return f;
}

// Both ends of the touch must lie in the frame, so a drag that merely finishes on a button doesn't
// press it. The frame is in body coordinates.
bool SamplerInstrView::tapped(const CGRect& frame, const PWTouch& touch) const {
    return platform::CGRectContainsPoint(frame, bodyPoint(touch.posStart())) &&
           platform::CGRectContainsPoint(frame, bodyPoint(touch.pos()));
}

// Touches

void SamplerInstrView::touchBegan(const PWTouch& touch) {
    // The touch is registered before the edit mode check, since touchEnded() removes the id in
    // either mode.
    addTouchId(touch.touchId());
    editGestureBegan();
    if (editMode_.load()) return;
    const CGPoint p = bodyPoint(touch.pos());
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    // The handles come first, so their enlarged rects win over the name label and the save button
    // where they overlap. A refused gesture leaves the handle untouched, and touchMoved() then
    // won't drag it.
    if (platform::CGRectContainsPoint(handlePickRect(*attackHandle_), p)) {
        if (gestureRefused()) return;
        attackHandle_->setTouched(true);
        // Kept for touchEnded(), which saves an undo step only if the drag really changed the
        // value. One field serves both handles.
        handleValueAtStart_ = track ? track->attackDuration() : 0;
    } else if (platform::CGRectContainsPoint(handlePickRect(*releaseHandle_), p)) {
        if (gestureRefused()) return;
        releaseHandle_->setTouched(true);
        handleValueAtStart_ = track ? track->releaseDuration() : 0;
    } else if (platform::CGRectContainsPoint(instrNameLabel_->frame(), p)) {
        instrNameLabelTouched();
    } else if (btnSaveDefault_->visible() && platform::CGRectContainsPoint(btnSaveDefault_->frame(), p)) {
        saveEnvelopeAsDefault();
    }
}

void SamplerInstrView::touchMoved(const PWTouch& touch) {
    if (!editMode_.load()) {
        // A touched handle keeps the drag even when the finger leaves its rect, and the return
        // stops the sliders from moving as the finger passes over them.
        if (attackHandle_->touched()) {
            if (!gestureRefused()) attackHandleTouched(envelopePoint(touch.pos()));
            return;
        }
        if (releaseHandle_->touched()) {
            if (!gestureRefused()) releaseHandleTouched(envelopePoint(touch.pos()));
            return;
        }
    }
    // The sliders work in edit mode too. They react to moves and not to the start of a touch,
    // which leaves a plain tap free for the double tap in touchEnded().
    const CGPoint p = bodyPoint(touch.pos());
    if (platform::CGRectContainsPoint(volumeSlider_->getFrameIncludingHandle(), p)) {
        if (!gestureRefused()) volumeSliderTouched(p);
    } else if (platform::CGRectContainsPoint(pitchBendSlider_->getFrameIncludingHandle(), p)) {
        if (!gestureRefused()) pitchbendSliderTouched(p);
    }
}

void SamplerInstrView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint rootStart = panelPoint(touch.posStart()), rootEnd = panelPoint(touch.pos());
    const CGRect close = btnClose_->frame();
    if (platform::CGRectContainsPoint(close, rootStart) && platform::CGRectContainsPoint(close, rootEnd)) {
        platform::post("toggleInstrRack");
    } else {
        // A handle drag that changed the envelope is one undo step of the track's settings.
        const std::shared_ptr<MidiTrack> track = samplerTrack();
        // The flags are read before they are cleared, because the undo check below needs to know
        // which handle was held.
        const bool attack = attackHandle_->touched(), release = releaseHandle_->touched();
        attackHandle_->setTouched(false);
        releaseHandle_->setTouched(false);
        if (track &&
            ((attack && track->attackDuration() != handleValueAtStart_) ||
             (release && track->releaseDuration() != handleValueAtStart_)) &&
            !gestureRefused())
            saveUndo();
        if (tapped(btnPrevRect_, touch)) {
            platform::post("prevInstr");
        } else if (tapped(btnNextRect_, touch)) {
            platform::post("nextInstr");
        } else if (tapped(editInstrBtn_->frame(), touch)) {
            editInstrBtnTouched();
        } else if (tapped(btnInstruments_->frame(), touch)) {
            platform::post("toggleInstrBrowser");
        } else if (platform::CGRectContainsPoint(volumeSlider_->getFrameIncludingHandle(), bodyPoint(touch.pos()))) {
            // The time of the first tap is stored when it ends; zero means there was none yet. A
            // second tap ending on the slider within kDoubleTapSeconds resets the gain instead of
            // storing a new time.
            PWThread& clock = pixwell_.renderThread();
            if (clock.getElapsedSecondsSince(lastTouchTime_.load()) < kDoubleTapSeconds &&
                lastTouchTime_.load() != 0) {
                if (!gestureRefused()) resetVolume();
            } else {
                lastTouchTime_.store(clock.getMachTime());
            }
        }
    }
    // Volume moves only raise the edited flag. The save is called here, when the touch ends, and
    // not at every move of a drag.
    if (instrEdited_.load()) Sampler::sharedInstance().saveInstrument(false);
}

// Envelope

void SamplerInstrView::attackHandleTouched(CGPoint point) {
    // Attack grows to the left of its zero point, hence the negated width. With x = 200 and w =
    // 100, a touch at 150 gives -50 / -100, half of kMaxAttack; a touch right of 200 is clamped to
    // 0. update() does the inverse.
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    if (!track) return;
    const double x = constants_.getPoint(kAttackEntry).x, w = constants_.getSize(kAttackEntry).width;
    track->setAttackDuration(float(std::clamp((point.x - x) / -w * kMaxAttack, 0.0, double(kMaxAttack))));
}

void SamplerInstrView::releaseHandleTouched(CGPoint point) {
    // Release grows to the right. With x = 300 and w = 100, a touch at 325 gives a quarter of
    // kMaxRelease; a touch left of 300 ends at kMinRelease, not at zero.
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    if (!track) return;
    const double x = constants_.getPoint(kReleaseEntry).x, w = constants_.getSize(kReleaseEntry).width;
    track->setReleaseDuration(
        float(std::clamp((point.x - x) / w * kMaxRelease, double(kMinRelease), double(kMaxRelease))));
}

void SamplerInstrView::saveEnvelopeAsDefault() {
    // The envelope is read from the track and written to the instrument held by the Sampler;
    // update() keeps that one equal to the track's instrument.
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    const std::shared_ptr<Instrument> instr = Sampler::sharedInstance().instrument();
    if (!track || !instr) return;
    instr->setDefaultAttack(track->attackDuration());
    instr->setDefaultRelease(track->releaseDuration());
    instr->setSaveMe(true);
    Sampler::sharedInstance().dispatchSavingInstrument(instr);
    // State 1 is the confirmation picture; the main queue puts state 0 back after
    // kSavedFlashSeconds.
    btnSaveDefault_->setState(1);
    PWNode* button = btnSaveDefault_;
    platform::DispatchQueue::main().after(std::chrono::duration<double>(kSavedFlashSeconds),
                                          [button] { button->setState(0); });
}

// Sliders

void SamplerInstrView::pitchbendSliderTouched(CGPoint point) {
    const std::shared_ptr<MidiTrack> track = samplerTrack();
    if (!track) return;
    // The slider converts the point first, and its value() is then what the track gets. The bend
    // range belongs to the track, so the change ends in an undo step.
    pitchBendSlider_->touchedAt(point);
    track->setPitchbendRange(pitchBendSlider_->value());
    refreshValueLabels();
    saveUndo();
}

void SamplerInstrView::volumeSliderTouched(CGPoint point) {
    // Gain belongs to the instrument and not to the track, so the change marks the instrument as
    // edited instead of saving an undo step.
    const std::shared_ptr<Instrument> instr = Sampler::sharedInstance().instrument();
    if (!instr) return;
    volumeSlider_->touchedAt(point);
    refreshValueLabels();
    instr->setGain(volumeSlider_->value());
    setInstrEdited(true);
}

void SamplerInstrView::resetVolume() {
    // A linear gain of 1 is 0 dB, the value the slider is also built with.
    volumeSlider_->setValue(1);
    if (const std::shared_ptr<Instrument> instr = Sampler::sharedInstance().instrument())
        instr->setGain(volumeSlider_->value());
    refreshValueLabels();
    setInstrEdited(true);
}

void SamplerInstrView::saveUndo() const {
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    if (track) Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeInstrument, track->trackNumber());
}

// The sampler editor

void SamplerInstrView::editInstrBtnTouched() {
    // The editor's observers take the library lock themselves: post without holding it.
    platform::DispatchQueue::global().async([] { platform::post("toggleSamplerEditor"); });
}

// Renaming

void SamplerInstrView::instrNameLabelTouched() {
    const std::shared_ptr<Instrument> instr = Sampler::sharedInstance().instrument();
    // Only an editable sampler instrument can be renamed; for others the tap on the name does
    // nothing.
    if (!instr || !instr->isSamplerInstr() || !instr->isEditable()) return;
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename Instrument"));
    popup->setText("");
    popup->setTextfieldText(instr->name().value_or(""));
    popup->setOkTextFieldBlock([this](const std::string& text) { renameInstrument(text); });
    PopupController::sharedInstance().showPopup(popup, false);
}

// Used in both directions: renameInstrument() moves the file to its new name and moves it back
// when a later step fails.
bool SamplerInstrView::moveInstrFile(const std::string& from, const std::string& to) const {
    return FileManager::movePath(from, to, false);
}

bool SamplerInstrView::renameInstrument(const std::string& text) {
    FileManager& files = FileManager::sharedInstance();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    Sampler& sampler = Sampler::sharedInstance();
    // Held until the end of the method, so the pointer comparison with the tracks' instruments
    // below stays valid after the library has let go of the object.
    const std::shared_ptr<Instrument> old = sampler.instrument();
    const std::optional<std::string> name = files.getValidFileName(text);
    if (!old || !old->isSamplerInstr() || !old->isEditable() || !name || name->empty()) return false;
    const fs::path dir = files.deruRidarevUserDir();
    const std::string from = (dir / old->sourceFileName()).string();
    const std::string to = (dir / (*name + kInstrExtension)).string();
    // An empty source name is caught before the move, because dir / "" would name the whole
    // folder. No library or track state has changed yet, so a refresh of the panel is enough.
    if (old->sourceFileName().empty() || !moveInstrFile(from, to)) {
        update();
        return false;
    }
    // Undoes the file move, redraws the old name and returns false, so that a failing step can
    // return its result directly.
    const auto giveBack = [&] {
        moveInstrFile(to, from);
        update();
        return false;
    };
    // The old entry leaves the library before the moved file is read in. If reading fails, the old
    // entry is added again and the file gets its old name back.
    if (!library.removeInstr(old)) return giveBack();
    const std::shared_ptr<Instrument> renamed = library.addInstrumentFromFile(to);
    if (!renamed) {
        library.addInstr(old);
        return giveBack();
    }
    // Saving is not requested while the Sampler changes its instrument and file path; it is
    // requested again once the two belong together.
    sampler.setRequireSaving(false);
    // The renamed instrument is a new object, so its flags are set here. Without them
    // samplerTrack() would return null for its tracks and the next rename would be refused.
    renamed->setIsSamplerInstr(true);
    renamed->setIsEditable(true);
    renamed->setName(*name);
    renamed->setSourceFileName(*name + kInstrExtension);
    sampler.setInstrument(renamed);
    sampler.updateInstrFilePath();
    sampler.setRequireSaving(true);
    library.updateDeruRidarevUserTreeAndNotify(true);
    Project& project = Project::sharedInstance();
    project.selectInstrAtPath(to);
    {
        // The tracks that played the old object itself, not another instrument of its name.
        Song& song = project.song();
        // The lock covers only the loop over the tracks. It is released at the end of the block,
        // before the notices are posted, so observers don't run under it.
        platform::MonitorGuard guard(song.tracksLock());
        for (const auto& track : song.tracks())
            if (auto* midi = dynamic_cast<MidiTrack*>(track.get()); midi && midi->instr() == old)
                midi->setInstr(renamed, true);
    }
    platform::post("instrChanged");
    platform::post("instrFolderChanged");
    update();
    return true;
}

} // namespace tonaro
