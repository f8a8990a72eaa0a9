// The audio editor's commands: the edit actions of its list, transport, renaming, tempo,
// saving to the media folder, giving a shared file a copy of its own, split, undo and redo,
// scrolling and pinching the waveform.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Both ends are accepted by applyTempoText. The tempo popup spells out the same 20 and 240 in its
// text, so the two have to change together.
constexpr float kLeastTempo = 20, kMostTempo = 240;
// The minus sign makes a positive pinch distance shorten the visible range, which zooms in.
constexpr float kPinchSpeed = -0.005f;
constexpr float kPinchCentreFollow = 0.01f;
// A floor for the step of a pinch, not for the range itself: below 0.1 s the step no longer
// shrinks with the range, while the range may still go down to 0.001 s.
constexpr float kLeastPinchRange = 0.1f;
constexpr float kFlashSeconds = 0.8f;
constexpr const char* kErrorIcon = "popup_icon_error";

// Drops the folder and the last extension, so "/a/take.1.wav" gives "take.1".
std::string stemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

/** The number at the start of the text, or 0. */
float leadingFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof stops at the first character that doesn't fit, so "120 bpm" gives 120. It expects the
    // decimal sign of the current C locale, which is why applyTempoText tries two spellings.
    const float v = std::strtof(begin, &end);
    return end == begin ? 0.0f : v;
}

} // namespace

// Popups

void AudioEditorView::showPopup(std::shared_ptr<PopupView> popup, bool onTop) {
    (popups_ ? *popups_ : PopupController::sharedInstance()).showPopup(std::move(popup), onTop);
}

// The title is translated here, but the text is shown as it comes, so callers pass it already
// translated.
void AudioEditorView::showErrorPopup(const std::string& title, const std::string& text, bool onTop) {
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setTitle(platform::L(title));
    popup->setText(text);
    popup->setIcon(kErrorIcon);
    showPopup(popup, onTop);
}

// Callers drop the edit when this returns true. The refusal's popup is sent through showPopup, so
// it appears in the same controller as the editor's other popups.
bool AudioEditorView::refusedWhileRebuilding() {
    return EditRefusalWhileRebuilding({}, [this](std::shared_ptr<PopupView> popup) {
               showPopup(std::move(popup), true);
           }).refused();
}

// Action list

void AudioEditorView::actionListTouched(int32_t row) {
    if (row < kSelect || row >= kRowCount) return;
    // Selecting leaves the audio alone and saving to media copies it to another place, so these
    // two rows stay usable while edits are refused.
    if (row != kSelect && row != kSaveToMedia && refusedWhileRebuilding()) return;
    const std::shared_ptr<PWListRow> selected = actionList_->getSelectedRow();
    const PWListRow::Id selectedId = selected ? selected->rowId() : PWListRow::Id{};
    const auto* selectedRow = std::get_if<int64_t>(&selectedId);
    // Touching a row that isn't selected yet marks it and runs its action. Touching the selected
    // row again does nothing, except for kSelect, whose second touch stretches the selection over
    // the visible part of the waveform.
    if (!selectedRow || *selectedRow != row) {
        if (selected) selected->setSelected(false);
        if (const auto chosen = actionList_->getRowWithId(PWListRow::Id{int64_t(row)})) chosen->setSelected(true);
        actionList_->setFrameChanged(true);
        // Started before the task is queued, so that its end can't come first. Each way through
        // runAction has to lead to endProcessingAni.
        startProcessingAni();
        actionQueue().async([this, row] { runAction(row); });
        return;
    }
    if (row != kSelect) return;
    // The left edge of the view is x = 0 and the right edge is its width, so a view showing 4 s to
    // 9 s selects exactly those five seconds.
    selectionStartSec_.store(waveform_->getSecFromPx(0));
    selectionEndSec_.store(waveform_->getSecFromPx(float(waveform_->size().width)));
    audioEditor_->setMarkerLeft(selectionStartSec());
    audioEditor_->setMarkerRight(selectionEndSec());
    updateSelectionOverlay();
}

// Does the work on the caller's queue and returns the view update as a closure for the main
// thread. The sound is made independent first, because the edit would otherwise reach the file
// that others share; if that throws, performAction isn't reached.
std::function<void()> AudioEditorView::performEdit(int32_t action, float parameter, bool lengthChanges) {
    makeSoundIndependent();
    audioEditor_->performAction(action, selectionStartSec(), selectionEndSec(), parameter);
    return [this, lengthChanges] { showEditedSound(lengthChanges); };
}

// Trim, erase, undo and redo pass true here; reverse, normalize and the fades keep the length and
// need just the redraw.
void AudioEditorView::showEditedSound(bool lengthChanges) {
    waveform_->refresh();
    minimapWaveform_->refresh();
    if (lengthChanges) soundLengthChanged();
}

void AudioEditorView::runAction(int32_t row) {
    // The edit runs here, on the action queue; what the views show of it follows on the main thread.
    std::function<void()> shown;
    // The text is moved into the closure because that runs later on the main thread, when the
    // caught exception no longer exists.
    const auto showError = [this](std::string text) {
        return [this, text = std::move(text)] { showErrorPopup("Error", text, true); };
    };
    try {
        switch (row) {
        case kTrim:
            // With everything selected there is nothing to cut away, so no copy of a shared file
            // is made and shown stays empty.
            if (!isAllSelected()) shown = performEdit(AudioEditor::kTrim, 0, true);
            break;
        case kErase:
            if (isAllSelected())
                shown = [this] {
                    showErrorPopup("Audio file not erased",
                                   platform::L("To erase the whole audio event, select it in the arranger and tap "
                                               "the Erase tool button."),
                                   true);
                };
            else
                shown = performEdit(AudioEditor::kErase, 0, true);
            break;
        case kReverse: shown = performEdit(AudioEditor::kReverse, 0, false); break;
        case kNormalize: shown = performEdit(AudioEditor::kNormalize, 1.0f, false); break;
        case kFadeIn: shown = performEdit(AudioEditor::kFadeIn, 1.0f, false); break;
        case kFadeOut: shown = performEdit(AudioEditor::kFadeOut, 1.0f, false); break;
        // Returns instead of breaking, because the common end below would stop the processing
        // state while the name popup is still open. saveBtnTouched and its popup's blocks end it
        // instead.
        case kSaveToMedia: afterOnMain(0, [this] { saveBtnTouched(); }); return;
        default: break;
        }
    } catch (const platform::NamedException& e) {
        shown = showError(e.reason());
    } catch (const std::exception& e) {
        // Nothing may leave the queue's task: the panel would stay dimmed and spinning.
        shown = showError(e.what());
    } catch (...) {
        shown = showError(platform::L("The audio file could not be edited."));
    }
    // The views are updated before processing ends, so touches are let in again once the edited
    // sound is on display. An empty shown, as after kSelect, just ends the processing.
    afterOnMain(0, [this, shown = std::move(shown)] {
        if (shown) shown();
        endProcessingAni();
        updateInertia();
    });
}

// Transport

void AudioEditorView::rewindBtnTouched() {
    Settings& settings = Settings::sharedInstance();
    // The preview setting is shared with the rest of the app, so it is switched off just for the
    // jump to 0 and then given back its former value.
    const bool preview = settings.playheadPreview();
    settings.setPlayheadPreview(false);
    btnRewind_->overrideState(1, 0.2);
    playheadMovedTo(0);
    // exchange reads and clears the flag in one step, so one move of the playhead restarts
    // playback at most once.
    if (playheadMovedWhilePlaying_.exchange(false)) audioEditor_->play();
    settings.setPlayheadPreview(preview);
}

void AudioEditorView::loopBtnTouched() {
    audioEditor_->setLooping(!audioEditor_->looping());
    update();
}

void AudioEditorView::playBtnTouched() {
    if (audioEditor_->playing())
        audioEditor_->pause();
    else
        audioEditor_->play();
}

// Rename

void AudioEditorView::renameBtnTouched() {
    const std::shared_ptr<SNSound> sound = waveform_->sound();
    if (!sound) return;
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename"));
    popup->setText("");
    // Shown without folder or extension, since applyRename adds both again.
    popup->setTextfieldText(stemOf(sound->wavName().empty() ? sound->path() : sound->wavName()));
    popup->setOkTextFieldBlock([this](const std::string& text) { applyRename(text); });
    showPopup(popup, false);
}

void AudioEditorView::applyRename(const std::string& text) {
    // A text that yields no valid name ends the rename without a message.
    const std::optional<std::string> name = FileManager::sharedInstance().getValidFileName(text);
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!name || name->empty() || !sound || refusedWhileRebuilding()) return;
    // The file stays in its folder and gets the extension .wav: "intro" typed for /a/take.wav
    // gives /a/intro.wav.
    const std::filesystem::path target = std::filesystem::path(sound->path()).parent_path() / (*name + ".wav");
    if (audioEditor_->renameSound(target.string())) {
        regionNameLabel_->setText(*name);
        return;
    }
    showErrorPopup("Audio file not renamed", platform::L("An audio file with this name already exists."), false);
}

// Tempo

void AudioEditorView::bpmButtonTouched() {
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!sound) return;
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Tempo"));
    popup->setText(platform::L("Beats per minute: (20 - 240)"));
    char placeholder[32];
    std::snprintf(placeholder, sizeof placeholder, "%.1f", double(sound->tempo()));
    // The current tempo is a placeholder, not text. Confirming an empty field therefore reads as
    // 0, which the range check in applyTempoText turns down.
    popup->setTextfieldPlaceholder(placeholder);
    popup->setOkTextFieldBlock([this](const std::string& text) { applyTempoText(text); });
    showPopup(popup, false);
}

void AudioEditorView::applyTempoText(const std::string& text) {
    // Both the point and the decimal comma of the locales that write one.
    std::string commaRead = text;
    std::replace(commaRead.begin(), commaRead.end(), ',', '.');
    // The reading that stops at the decimal sign loses the fraction and is the smaller one. Where
    // the point is the decimal sign, "97,5" reads as 97 and its replaced form as 97.5, so 97.5
    // wins.
    const float v = std::max(leadingFloat(text), leadingFloat(commaRead));
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    // Written as a negated range so that NaN, which strtof accepts as the text "nan", is turned
    // down too. The rebuilding check comes last, so its popup appears just for a tempo that would
    // have been applied.
    if (!sound || !(v >= kLeastTempo && v <= kMostTempo) || refusedWhileRebuilding()) return;
    // Has to come before setTempo, so that the undo step holds the old tempo.
    audioEditor_->saveUndo(true);
    sound->setTempo(v);
    FreezePrint::rewritten(sound->path());
    const std::shared_ptr<AudioRegion> r = region();
    // Automatic stretching depends on the tempo of the take, so it is set up again against the
    // song's tempo and the events of the region's track are recalculated. A region without it is
    // left as it is.
    if (r && r->autoStretch()) {
        Song& song = Project::sharedInstance().song();
        r->setAutoStretch(true, true, true, song.tempo(), song.convertTicksToSeconds(1));
        if (const auto track = song.getTrackOfRegion(r.get())) track->calculateEventsAndNotify(true);
    }
    // A step of its own: the tempo is the take's, kept in the project and in the audio file.
    Project::sharedInstance().saveInBackgroundWithUndoType(AudioEditor::kUndoTypeEdited, 1);
    update();
}

// Save to media

void AudioEditorView::saveBtnTouched() {
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!sound) {
        endProcessingAni();
        return;
    }
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Save to Media"));
    popup->setText(platform::L("Save the audio file as:"));
    popup->setTextfieldText(stemOf(sound->path()));
    popup->setOkTextFieldBlock([this](const std::string& text) {
        const std::string target = saveToMedia(text);
        // Ended before the result is checked, so a failed copy frees the panel as well.
        endProcessingAni();
        if (target.empty()) return;
        platform::post("showTrovaryAudio");
        platform::post("selectFile", {{"path", target}});
    });
    popup->setCancelBlock([this] { endProcessingAni(); });
    showPopup(popup, false);
}

std::string AudioEditorView::saveToMedia(const std::string& text) {
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!sound) return {};
    FileManager& files = FileManager::sharedInstance();
    std::string name = files.getValidFileName(text).value_or("");
    // An unusable name falls back on the sound's own: /a/take.wav is then saved as take.wav in the
    // User folder.
    if (name.empty()) name = stemOf(sound->path());
    const std::filesystem::path folder = files.audioDir() / "User";
    std::filesystem::path target = folder / (name + ".wav");
    // The copy isn't tried when the folder can't be made. Both failures show the same popup and
    // return an empty path, which tells the caller to announce nothing.
    if (!files.createDir(folder) || !FileManager::copyPathToRenameIfExists(sound->path(), target, true)) {
        showErrorPopup("Audio file not saved", platform::L("The audio file could not be copied to the media folder."),
                       true);
        return {};
    }
    return target.string();
}

// Shared files

void AudioEditorView::makeSoundIndependent() {
    // Runs on the action queue ahead of the edit. Without a region, a sound or the shared mark it
    // returns at once and the edit works on the present file. Failures are thrown and become
    // runAction's error popup.
    const std::shared_ptr<AudioRegion> r = region();
    const std::shared_ptr<SNSound> old = r ? r->sound() : nullptr;
    if (!old || !old->sharedAudioFile()) return;
    audioEditor_->stopNow();
    const std::filesystem::path copy = FileManager::getNextDuplicatePathOf(old->path());
    // Both throws come before the region is touched, so after a failure it still plays the shared
    // file.
    if (!FileManager::copyPath(old->path(), copy, true))
        throw platform::NamedException("AudioEditorCopyException", "The shared audio file could not be copied.");
    auto sound = std::make_shared<SNSound>();
    if (!sound->setAudioFile(copy.string()))
        throw platform::NamedException("AudioEditorCopyException", "The copy of the shared audio file cannot be read.");
    // A tempo of 0 in the copy counts as none, and the old sound's is taken over; a tempo read
    // from the file stands.
    if (sound->tempo() == 0) sound->setTempo(old->tempo());
    // The old cache fits because the copy still has the same audio; the edit follows later.
    sound->copyWaveformCacheFromSound(old.get());
    sound->setSaveWaveformCacheToFile(true);
    sound->setCachingRequired(true);
    // With the mark cleared, the next edit returns early above and makes no second copy.
    sound->setSharedAudioFile(false);
    r->setSound(sound);
    r->setName(stemOf(copy.string()), false);
    // Region and editor must hold the same sound: the editor performs the edit, and the region
    // would otherwise keep another one.
    audioEditor_->setSound(sound);
    // Capturing the shared pointer keeps the sound alive until the main thread gets to it.
    afterOnMain(0, [this, sound, name = r->name().value_or("")] {
        showWaveformsOf(sound);
        regionNameLabel_->setText(name);
        showFormat(sound.get());
    });
    // Saved before performAction runs, so the project already refers to the copy when the audio
    // changes.
    Project::sharedInstance().saveWithUndoType(AudioEditor::kUndoTypeEdited, 1);
    platform::post("trackContentChanged");
}

// Split (a background queue of the tool bar), undo and redo (the action queue)

void AudioEditorView::splitBtnTouched() {
    // Doesn't wait: while an edit holds the lock, the split is dropped. The named lock object
    // keeps further edits out until the function returns.
    const auto edit = audioEditor_->tryLockEdits();
    if (!edit.owns_lock()) return;
    const std::shared_ptr<AudioRegion> edited = region();
    Song& song = Project::sharedInstance().song();
    SongRegionEditor regions(song);
    const std::shared_ptr<RegionTemplate> first = regions.getFirstSelectedRegion();
    if (!first || !edited || !edited->sound()) return;
    // The in point counts samples, the cursor seconds from the start of the file. At 48000 Hz an
    // in point of 96000 is 2 s, so a cursor at 5 s lies 3 s into the region; those 3 s become
    // ticks and are added to the region's position.
    const float in = float(edited->inPoint()) / edited->sound()->sampleRate();
    const double tick = double(song.convertSecondsToTicks(audioEditor_->cursor() - in)) + double(first->pos());
    // Must stay ahead of the cast below, since converting a negative double to uint32_t is
    // undefined.
    if (tick < 0) return;
    if (regions.splitSelectedRegionsAt(uint32_t(tick)) == 0) return;
    regions.deselectAllRegions();
    first->setSelected(true);
    flashPlayhead();
}

void AudioEditorView::flashPlayhead() {
    playheadHighlight_->setPosition(playhead_->position());
    playheadHighlight_->setAlpha(1);
    playheadHighlight_->setVisible(true);
    // Clears a flash still running, so a quick second split starts again at full strength.
    // Visibility is set each time because the fade hides the node at its end.
    playheadHighlight_->removeAnimations();
    PWAnimation fade = PWAnimation::fade(kFlashSeconds, 1, 0);
    fade.setHideWhenFinished(true);
    playheadHighlight_->addAnimation(fade);
}

void AudioEditorView::undoRedo(bool undo) {
    // Takes its turn among the edits; the views change on the main thread.
    actionQueue().sync([this, undo] {
        afterOnMain(0, [this] { startProcessingAni(); });
        const bool changed = audioEditor_->undoRedo(undo);
        afterOnMain(0, [this, changed] {
            // Passes true because the step taken back may have been a trim or an erase.
            if (changed) showEditedSound(true);
            endProcessingAni();
            // Tempo changes are undo steps too, so the label is refreshed in any case.
            showBpm("%.0f BPM");
        });
    });
}

// Waveform gestures

void AudioEditorView::waveformTouchedFromX(float a, float b) {
    // Dragging to the right gives a positive shift and shows earlier audio: 2 s to the right from
    // a start of 10 s leads to 8 s.
    const float shift = waveform_->getSecFromPx(b) - waveform_->getSecFromPx(a);
    // Counts from the destination, not from the start shown now, so that moves in quick succession
    // add up while the view is still on its way.
    waveform_->setStartSec(waveform_->secStartDest() - shift, waveform_->secRange(), true);
}

void AudioEditorView::waveformPinchedDistance(float d, float c) {
    const float L = soundLength();
    const float r = waveform_->secRange();
    // With a 10 s range, a screen scale of 2 and d = 20, the change is 10 * -0.0025 * 20 = -0.5 s,
    // leaving 9.5 s.
    const float scaled = r + std::max(r, kLeastPinchRange) * (kPinchSpeed / pixwell_.screenScale()) * d;
    // The inner max keeps the upper bound from falling below the lower one when the sound is
    // empty, where std::clamp would be undefined.
    const float next = std::clamp(scaled, 0.001f, std::max(L, 0.001f));
    const float centre = waveform_->secStart() + r / 2;
    // The centre goes just a hundredth of the way to the time under c: from 5 s towards 9 s it
    // reaches 5.04 s. Repeated calls let the view drift to the fingers without a jump.
    const float m = centre + (waveform_->getSecFromPx(c) - centre) * kPinchCentreFollow;
    const float half = next / 2;
    float start, end;
    if (m + half > L) {
        // A window reaching past the end is pushed back with its length kept: for a 60 s sound, a
        // 10 s window centred on 57 s becomes 50 s to 60 s. The next branch does the same at the
        // start.
        start = std::max(L - next, 0.0f);
        end = L;
    } else if (m - half < 0) {
        start = 0;
        end = std::min(next, L);
    } else {
        start = m - half;
        end = m + half;
    }
    waveform_->setStartSec(start, end - start, false);
    updateInertia();
}

} // namespace tonaro
