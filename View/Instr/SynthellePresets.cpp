// The synth panel's presets, compare mode, automation buttons and step tools.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/WriteFailureNotice.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "View/Instr/SynthelleView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Serves both as the folder savePresetToFile writes into and as the parent folder name by which
// saveBtnTouched recognises a preset it may overwrite, so both uses must keep the same spelling.
constexpr const char* kSynthUserFolder = "User";
constexpr const char* kPresetExtension = ".kmxpreset";
constexpr double kSaveFlashSeconds = 0.4;
constexpr double kToolFlashSeconds = 0.2;
constexpr const char* kSaveFailedText = "The preset could not be saved.";

std::string lower(std::string text) {
    for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

/** The preset file in `folder` whose name matches `file`'s regardless of case. */
std::optional<fs::path> existingPreset(const fs::path& folder, const fs::path& file) {
    // On a file system that ignores case this already succeeds for a differently cased name and
    // returns the spelling asked for; the scan below finds such names where case counts.
    if (fs::exists(file)) return file;
    std::error_code error;
    const std::string wanted = lower(file.filename().string());
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (lower(it->path().filename().string()) == wanted) return it->path();
    return std::nullopt;
}

} // namespace

void SynthelleView::reportError(const std::string& text) const {
    if (errorReporter_) {
        errorReporter_(text);
        return;
    }
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setTitle(platform::L("Error"));
    popup->setText(platform::L(text));
    popup->setIcon("popup_icon_error");
    PopupController::sharedInstance().showPopup(popup, false);
}

// Saving

void SynthelleView::saveBtnTouched() {
    const Target t = target();
    if (!t) return;
    const std::optional<std::string>& path = t.synth->presetPath();
    // Overwrites in place only when the preset's file lies directly in a "User" folder, such as
    // User/Bass.kmxpreset; a synth without a path or with a preset from elsewhere goes to the
    // save-as popup.
    if (path && fs::path(*path).parent_path().filename() == kSynthUserFolder) {
        if (savePresetToFile(t.synth->presetName().value_or(""))) btnSave_->overrideState(1, kSaveFlashSeconds);
        return;
    }
    saveAsBtnTouched();
}

std::string SynthelleView::saveAsPrefill() const {
    const Target t = target();
    return t ? t.synth->presetName().value_or("") : std::string();
}

void SynthelleView::saveAsBtnTouched() {
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Save preset"));
    popup->setText("");
    popup->setTextfieldText(saveAsPrefill());
    // The block goes through savePresetToFile, which looks the target up again, so the preset
    // comes from the synth that is current on confirmation, not the one current when the popup
    // opened. Text that leaves no valid name saves nothing.
    popup->setOkTextFieldBlock([this](const std::string& text) {
        const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
        if (name.empty()) return;
        savePresetToFile(name);
        update();
    });
    PopupController::sharedInstance().showPopup(popup, false);
}

bool SynthelleView::savePresetToFile(const std::string& name) {
    const Target t = target();
    if (!t || name.empty()) return false;
    Synthelle& synth = *t.synth;
    const fs::path folder = FileManager::sharedInstance().synthelleDir() / kSynthUserFolder;
    const fs::path path = folder / (name + kPresetExtension);
    std::error_code error;
    fs::create_directories(folder, error);
    // Must run before the write: afterwards the new file would itself be the exact match and hide
    // an older one spelled in different case.
    const std::optional<fs::path> existing = existingPreset(folder, path);
    // Copies, so that the failure branch can restore them whatever the writer has done to the
    // synth by then.
    const std::optional<std::string> oldPath = synth.presetPath(), oldName = synth.presetName();
    // The new file replaces the old one only once it is written whole: a failed write
    // keeps the old preset, the synth's current preset and compare mode.
    platform::fs::clearWriteError();
    if (!presetWriter_ || !presetWriter_(synth, path.string())) {
        synth.setPresetPath(oldPath);
        synth.setPresetName(oldName);
        reportError(WriteFailureNotice::textUnlessOutOfSpace(kSaveFailedText, platform::L("The preset could not be saved"),
                                                             platform::fs::lastWriteError()));
        return false;
    }
    // Saving "Bass" over an existing "bass.kmxpreset" leaves two files where case counts, so the
    // older is removed. If the lookup returned the requested path itself, nothing may be removed,
    // as that is the file just written.
    const bool renamedCase = existing && *existing != path;
    if (renamedCase) fs::remove(*existing, error);
    // The saved state becomes the new reference for comparing: the edit set aside is dropped, then
    // the original is retaken from the synth.
    exitCompareMode();
    savePresetToOriginalClipboard();
    // Overwriting a file under the same name leaves the folder's listing as it was, so the tree
    // rebuild and notification are skipped.
    if (existing && !renamedCase) return true;
    InstrLibrary::sharedInstance().updateSynthelleUserTreeAndNotify(true);
    platform::post("instrFolderChanged");
    return true;
}

void SynthelleView::savePresetToOriginalClipboard() {
    const Target t = target();
    if (t) t.track->setPresetOriginal(t.synth->savePresetToData());
}

// Compare

void SynthelleView::compareBtnTouched() {
    const Target t = target();
    if (!t) return;
    const float tempo = Project::sharedInstance().song().tempo();
    // A stored edited preset doubles as the sign that compare mode is on. One press sets the edit
    // aside and loads the original, the next loads the edit back and clears it; with neither
    // stored, only the view is updated.
    if (t.track->presetEdited()) {
        t.synth->loadPresetFromData(*t.track->presetEdited());
        t.synth->setTempo(tempo);
        t.track->setPresetEdited(std::nullopt);
    } else if (t.track->presetOriginal()) {
        t.track->setPresetEdited(t.synth->savePresetToData());
        t.synth->loadPresetFromData(*t.track->presetOriginal());
        t.synth->setTempo(tempo);
    }
    update();
}

// Leaves the synth as it sounds now and discards the edit set aside, so that edit can't be
// returned to afterwards.
void SynthelleView::exitCompareMode() {
    const Target t = target();
    if (!t || !t.track->presetEdited()) return;
    t.track->setPresetEdited(std::nullopt);
    update();
}

// Automation

void SynthelleView::readWriteBtnTouched(bool write) {
    const std::shared_ptr<MidiTrack> track = exactMidiTrack();
    if (!track || editRefused()) return;
    const uint16_t number = track->trackNumber();
    const int32_t mode = Automator::sharedInstance().getModeForTarget(TrackMediator::trackTarget(number));
    // The write button switches write to read and other modes to write. The read button switches
    // off to read and other modes, write included, to off.
    const int32_t next = write ? (mode == Automator::kModeWrite ? Automator::kModeRead : Automator::kModeWrite)
                               : (mode == Automator::kModeOff ? Automator::kModeRead : Automator::kModeOff);
    TrackMediator::setTrackNumberAutomationModeEffects(number, next, true);
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeAutomationMode, number);
}

void SynthelleView::automatorBtnTouched() {
    const std::shared_ptr<MidiTrack> track = exactMidiTrack();
    if (!track) return;
    platform::post("showAutomationEditor",
                   {{"type", int64_t(kAutomationEditorType)},
                    {"target", int64_t(TrackMediator::trackTarget(track->trackNumber()))}});
}

// Step tools

void SynthelleView::copyStepsBtnTouched() {
    const Target t = target();
    if (!t) return;
    // Held by the view, not the track, so a later paste goes into whichever synth is the target at
    // that time.
    arpClipboard_ = t.synth->saveArpParams();
    btnArpCopy_->overrideState(1, kToolFlashSeconds);
}

void SynthelleView::pasteStepsBtnTouched() {
    const Target t = target();
    if (!t || !arpClipboard_) return;
    t.synth->loadArpParams(*arpClipboard_);
    btnArpPaste_->overrideState(1, kToolFlashSeconds);
    update();
}

void SynthelleView::resetStepsBtnTouched() {
    const Target t = target();
    if (!t) return;
    // Writes on, pitch, velocity and length for each step; the legato switches keep their state.
    for (int step = 0; step < kStepCount; ++step) {
        t.synth->setParameter(stepParam(kStepOn, step), 1.0);
        t.synth->setParameter(stepParam(kStepPitch, step), 0.5);
        t.synth->setParameter(stepParam(kStepVelocity, step), 1.0);
        t.synth->setParameter(stepParam(kStepLength, step), kOneStepLength);
    }
    btnArpReset_->overrideState(1, kToolFlashSeconds);
    update();
}

} // namespace tonaro
