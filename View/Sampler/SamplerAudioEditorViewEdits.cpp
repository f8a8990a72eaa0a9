// The sample editor's action list, the version history of edited samples with undo and
// redo, saving to the media folder, deleting and renaming the sample. An edit runs on the
// touch queue between makeSoundIndependent() and makeSoundDependent(); a failure on the way
// is caught, puts the editor, the sound, the sequencer and the history back as they were
// and shows an "Error" popup.

#include <algorithm>
#include <filesystem>

#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerAudioEditorLayout.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/Sampler/SamplerLoopOverlayView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace fs = std::filesystem;
using namespace sampler_editor_layout;

namespace {

constexpr float kCoverAlpha = 0.7f;
// Share of the sound's length that counts as everything, which leaves room for rounding: in a 10 s
// sound a selection of 9.9995 s is all, one of 9.99 s is not.
constexpr float kAllSelected = 0.9999f;
// Above this size undoRedo() shows the waveform cover while the version is opened.
constexpr double kLargeVersionMb = 10;

// The history holds bare file names, which are joined to this folder whenever a path is needed.
fs::path backupDir() {
    return FileManager::sharedInstance().audioDir() / "Samples" / "Backup";
}

// Takes a bare name from the history and deletes the WAV together with the cache file beside it.
void deleteVersion(const std::string& name) {
    const fs::path file = backupDir() / name;
    FileManager::deletePath(SamplerAudioEditorView::getCachePathForFilePath(file.string()));
    FileManager::deletePath(file);
}

// Starts at the cover's present alpha, so a fade-in cut short turns round without a jump; the
// cover is hidden once the fade is done.
void fadeOut(PWNode* cover) {
    const float alpha = cover->getAlpha();
    cover->removeAnimations();
    PWAnimation fade = PWAnimation::fade(0.2f, alpha, 0);
    fade.setHideWhenFinished(true);
    cover->addAnimation(fade);
}

/** The sound reads `file` and keeps its stored name; a sound held in memory reloads, so that
    what plays and what the instrument file gets is that version. False when it fails. */
bool openVersion(SNSound& sound, const std::string& file) {
    // Read before the file changes, because it decides whether the samples have to be loaded again
    // afterwards.
    const bool inMemory = sound.loaded();
    const std::string wavName = sound.wavName();
    if (!sound.setAudioFile(file)) return false;
    sound.setWavName(wavName);
    if (!inMemory) return true;
    try {
        // A load that throws becomes a false result, so undoRedo() can report it without a handler
        // of its own.
        sound.load();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void fadeIn(PWNode* cover) {
    cover->removeAnimations();
    cover->addAnimation(PWAnimation::fade(0.2f, 0, kCoverAlpha));
    cover->setVisible(true);
}

} // namespace

// The cache is a hidden file in the same folder: "Backup/ab.wav" gives "Backup/.ab.cache".
std::string SamplerAudioEditorView::getCachePathForFilePath(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / ("." + p.stem().string() + ".cache")).string();
}

// A sound of length 0 counts as all selected, so Trim does nothing on it and Erase shows its
// popup.
bool SamplerAudioEditorView::isAllSelected() const {
    return selectionEndSec() - selectionStartSec() >= kAllSelected * soundLength();
}

// Returns a copy made under historyLock_, empty for a sample with no history. The mutex is not
// recursive, so this must not be called while the lock is held.
std::vector<std::string> SamplerAudioEditorView::versionFiles(const std::string& sampleId) const {
    std::lock_guard guard(historyLock_);
    std::vector<std::string> paths;
    if (const auto it = wavFileHistory_.find(sampleId); it != wavFileHistory_.end())
        for (const std::string& name : it->second) paths.push_back((backupDir() / name).string());
    return paths;
}

void SamplerAudioEditorView::showError(const std::string& text) {
    PopupContent content;
    content.title = platform::L("Error");
    content.text = text;
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, true);
}

// Processing state

void SamplerAudioEditorView::startProcessingAni() {
    fadeIn(waveformCover_);
    const float rowH = actionList_->rowHeight();
    // With no row selected the index is negative and the spinner goes to the first row.
    const int32_t selected = std::max(actionList_->getSelectedRowIndex(), 0);
    const platform::CGRect list = actionList_->frame();
    // Rows are counted down from the list's upper edge, with y growing upwards: origin 100, height
    // 320, row height 40 and row 1 give 100 + 320 - 60 = 360, the middle of the second row.
    spinner_->setPosition({gc_.getPoint(kEntrySpinner).x,
                           list.origin.y + list.size.height - rowH * (float(selected) + 0.5f)});
    spinner_->setRotationVelocity(360);
    spinner_->setVisible(true);
}

// Leaves the first row, Select, as the chosen one. actionListTouched() ignores a tap on a row that
// is already selected, so without this the same action could not be run twice in a row.
void SamplerAudioEditorView::endProcessingAni() {
    spinner_->setRotationVelocity(0);
    spinner_->setVisible(false);
    fadeOut(waveformCover_);
    actionList_->setAllRowsSelected(false);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(true);
    actionList_->setFrameChanged(true);
}

// The spinner's visibility is the state itself. It stays true while the save popup is open, not
// just during an edit.
bool SamplerAudioEditorView::processing() const {
    return spinner_->visible();
}

// Actions

void SamplerAudioEditorView::actionListTouched(int32_t row) {
    if (!sample()) return;
    if (row == actionList_->getSelectedRowIndex()) {
        // Tapping Select while it is already selected selects the part of the waveform now in
        // view, from its left edge to its right.
        if (row == kSelect) {
            setSelection(waveform_->getSecFromPx(0), waveform_->getSecFromPx(float(waveform_->size().width)));
            updateSelectionOverlay();
        }
        return;
    }
    // The row is marked before startProcessingAni(), which reads the selected row to place the
    // spinner.
    actionList_->setAllRowsSelected(false);
    if (const auto r = actionList_->getRowAtIndex(row)) r->setSelected(true);
    startProcessingAni();
    switch (row) {
    case kTrim:
        if (!isAllSelected()) runEdit(AudioEditor::kTrim, 0, true);
        break;
    case kErase:
        if (isAllSelected()) {
            PopupContent content;
            content.title = platform::L("Selection not erased");
            content.text = platform::L("To erase the whole Sample, tap the delete button.");
            content.icon = "popup_icon_error";
            content.hasOkBtn = true;
            PopupPresenter::shared().showMessage(content, true);
        } else {
            runEdit(AudioEditor::kErase, 0, true);
        }
        break;
    case kReverse: runEdit(AudioEditor::kReverse, 0, false); break;
    case kNormalize: runEdit(AudioEditor::kNormalize, 1.0f, false); break;
    case kFadeIn: runEdit(AudioEditor::kFadeIn, 1.0f, false); break;
    case kFadeOut: runEdit(AudioEditor::kFadeOut, 1.0f, false); break;
    // Returns without ending the animation, because the popup is still open; saveBtnTouched() and
    // its callbacks end it.
    case kSaveToMedia: return saveBtnTouched();
    default: break;
    }
    endProcessingAni();
    updateInertia();
}

// Runs one edit on a fresh version file of the sound. lengthChanges is set for Trim and Erase,
// after which the selection, zoom and cursor may lie beyond the new end.
void SamplerAudioEditorView::runEdit(int32_t action, float parameter, bool lengthChanges) {
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s ? s->sound() : nullptr;
    if (!sound) return;
    // What a failure puts back.
    const bool hadHistory = !versionFiles(s->sampleID()).empty();
    // Index, path and source flag are read here because makeSoundIndependent() changes the
    // sample's index and the sound's source before the edit itself can fail.
    const int32_t index = s->wavFileIndex();
    const std::string path = sound->path();
    const bool fromInstrFile = sound->sourceIsInstrFile();
    try {
        makeSoundIndependent();
        model_->performAction(action, selectionStartSec(), selectionEndSec(), parameter);
        makeSoundDependent();
        if (lengthChanges) soundLengthChanged();
    } catch (const std::exception& e) {
        std::vector<std::string> dropped;
        std::string previous;
        {
            // The lock covers just the change to the list; files are reopened and deleted after it
            // is released.
            std::lock_guard guard(historyLock_);
            auto it = wavFileHistory_.find(s->sampleID());
            if (it != wavFileHistory_.end()) {
                auto& versions = it->second;
                // Keeps the versions up to the one current before the edit. With index 1 the new
                // version sits at 2, so keep is 2 and version 2 is dropped. A first edit keeps
                // nothing, and its copy of the untouched sound goes too.
                const size_t keep = hadHistory ? size_t(index) + 1 : 0;
                if (keep > 0 && keep <= versions.size()) previous = versions[keep - 1];
                for (size_t i = keep; i < versions.size(); ++i) dropped.push_back(versions[i]);
                versions.resize(std::min(keep, versions.size()));
                if (versions.empty()) wavFileHistory_.erase(it);
            }
        }
        // The sound goes back to the state before the edit: its last version, or the file
        // it came from (a first edit's copy of it is being dropped).
        const fs::path restore = !previous.empty() ? backupDir() / previous : fs::path();
        // An empty dropped list means that no new version was recorded, so the sound was never
        // switched to one and needs no reopening.
        if (!dropped.empty() && hadHistory && !restore.empty()) {
            openVersion(*sound, restore.string());
        } else if (!dropped.empty()) {
            // On a first edit the front entry is the copy made before any change, so its content
            // is the unedited sound.
            openVersion(*sound, (backupDir() / dropped.front()).string());
        }
        // Deleted after the reopening above, which may read from one of these very files.
        for (const std::string& name : dropped) deleteVersion(name);
        s->setWavFileIndex(hadHistory ? index : 0);
        // Comes after openVersion(), which points the sound at a version file.
        sound->setPath(path);
        sound->setSourceIsInstrFile(fromInstrFile);
        sound->setUnderEditing(false);
        // The exchange clears the flag, so playback resumes once: if makeSoundDependent() has
        // already restarted it, a later failure does not start it again.
        if (sequencerIsPlaying_.exchange(false)) Sequencer::sharedInstance().setPlaying(true);
        working_.store(false);
        updateUnRedoBtns();
        showError(e.what());
    }
}

// The caller holds historyLock_, since versions is the list inside the map. The name is added
// after the save has succeeded, so a failed save leaves no entry. An error in creating the folder
// is not reported here but shows up as a failed save.
std::string SamplerAudioEditorView::newVersionFile(SNSound& sound, std::vector<std::string>& versions) {
    const std::string name = Sample::createID() + ".wav";
    std::error_code ec;
    fs::create_directories(backupDir(), ec);
    const fs::path file = backupDir() / name;
    if (!sound.saveToFile(file.string()))
        throw std::runtime_error("The sample could not be saved as a version to " + file.string() + ".");
    versions.push_back(name);
    return file.string();
}

// Gives the edit a version file of its own and makes it current. The caller has checked that the
// sample has a sound, and pairs this with makeSoundDependent() or the handler in runEdit().
void SamplerAudioEditorView::makeSoundIndependent() {
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s->sound();
    working_.store(true);
    sound->setUnderEditing(true);
    Sequencer& sequencer = Sequencer::sharedInstance();
    // Remembered across the edit, so that playback restarts only if it was running before.
    sequencerIsPlaying_.store(sequencer.playing());
    if (sequencer.playing()) sequencer.setPlaying(false);
    sound->setSourceIsInstrFile(false);
    std::vector<std::string> dropped;
    std::string current;
    {
        std::lock_guard guard(historyLock_);
        auto [it, fresh] = wavFileHistory_.try_emplace(s->sampleID());
        std::vector<std::string>& versions = it->second;
        // A first edit writes two files: the untouched sound as version 0, which undo returns to,
        // and below it version 1, which the edit changes.
        if (fresh || versions.empty()) {
            newVersionFile(*sound, versions);
            s->setWavFileIndex(0);
        }
        const size_t index = size_t(std::max(s->wavFileIndex(), 0));
        // A new edit ends the redo branch: with versions 0 to 3 and index 1, versions 2 and 3 are
        // dropped and the new file becomes version 2.
        for (size_t i = index + 1; i < versions.size(); ++i) dropped.push_back(versions[i]);
        versions.resize(std::min(index + 1, versions.size()));
        current = newVersionFile(*sound, versions);
        s->setWavFileIndex(int32_t(versions.size() - 1));
    }
    for (const std::string& name : dropped) deleteVersion(name);
    // The new name is already in the history, so the handler in runEdit() finds it there and
    // removes the file.
    if (!openVersion(*sound, current)) throw std::runtime_error("The sample's version " + current + " could not be opened.");
}

// Ends the edit: the sound takes in the edited file, is tied to the instrument file again, and the
// sequencer and the working flag go back.
void SamplerAudioEditorView::makeSoundDependent() {
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s->sound();
    const std::string wavName = sound->wavName();
    // Opens the edited file anew. The path is passed as a copy, so the argument does not alias a
    // string held by the sound.
    sound->setAudioFile(std::string(sound->path()));
    sound->setWavName(wavName);
    sound->setSourceIsInstrFile(true);
    // Without an instrument file the sound keeps the path of its version file.
    if (sampler_.instrFilePath()) sound->setPath(*sampler_.instrFilePath());
    sound->calculateWaveformCache();
    sampler_.setRequireSaving(true);
    if (sequencerIsPlaying_.exchange(false)) Sequencer::sharedInstance().setPlaying(true);
    platform::post("samplerInstrSaved");
    sound->setUnderEditing(false);
    working_.store(false);
    // The edit blocked the main thread, so touches that were down before it are dropped instead of
    // carrying on.
    touches().removeAllTouches();
    platform::post("releaseAllKeys");
}

// Versions

bool SamplerAudioEditorView::isUndoRedoAvailable(bool undo) const {
    const std::shared_ptr<Sample> s = sample();
    if (!s) return false;
    const size_t count = versionFiles(s->sampleID()).size();
    if (count == 0) return false;
    // With three versions, index 0 allows redo only, index 1 both, and index 2 undo only.
    return undo ? s->wavFileIndex() > 0 : size_t(s->wavFileIndex()) + 1 < count;
}

// Moves one step along the existing versions without writing or deleting any, so the way back
// stays open until the next edit cuts off the later ones.
void SamplerAudioEditorView::undoRedo(bool undo) {
    if (!isUndoRedoAvailable(undo)) return;
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s->sound();
    sound->setUnderEditing(true);
    Sequencer& sequencer = Sequencer::sharedInstance();
    const bool wasPlaying = sequencer.playing();
    if (wasPlaying) sequencer.setPlaying(false);
    PWNode* button = undo ? btnUndo_ : btnRedo_;
    button->setState(1);
    const int32_t before = s->wavFileIndex();
    const int32_t index = before + (undo ? -1 : 1);
    // The index is in range because isUndoRedoAvailable() has just checked this direction: from 2,
    // undo reads version 1.
    const std::string file = versionFiles(s->sampleID())[size_t(index)];
    if (FileManager::getPathSizeMb(file) > kLargeVersionMb) fadeIn(waveformCover_);
    const std::string path = sound->path();
    sound->setSourceIsInstrFile(false);
    if (openVersion(*sound, file)) {
        // Set once the version is open, so after a failure the index still names the version in
        // use.
        s->setWavFileIndex(index);
        sound->setSourceIsInstrFile(true);
        if (sampler_.instrFilePath()) sound->setPath(*sampler_.instrFilePath());
        sound->calculateWaveformCache();
        sampler_.setRequireSaving(true);
        // Neighbouring versions can differ in length, as after a trim.
        soundLengthChanged();
        updateInertia();
        platform::post("samplerInstrSaved");
    } else {
        // The sound keeps what it had; the step is not taken.
        sound->setPath(path);
        sound->setSourceIsInstrFile(true);
        showError(platform::L("The version of the sample could not be loaded."));
    }
    afterOnMain(0.3, [this, undo] { (undo ? btnUndo_ : btnRedo_)->setState(0); });
    if (wasPlaying) sequencer.setPlaying(true);
    sound->setUnderEditing(false);
    if (waveformCover_->visible()) fadeOut(waveformCover_);
    actionList_->setAllRowsSelected(false);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(true);
    updateUnRedoBtns();
}

// The alpha is a hint and blocks nothing; undoRedo() checks for itself whether the step exists.
void SamplerAudioEditorView::updateUnRedoBtns() {
    btnUndo_->setAlpha(isUndoRedoAvailable(true) ? 1.0f : 0.8f);
    btnRedo_->setAlpha(isUndoRedoAvailable(false) ? 1.0f : 0.8f);
}

// Needs the current sample for its ID. The names are moved out under the lock and the files
// deleted after it, so file work does not hold up other users of the history.
void SamplerAudioEditorView::deleteUnRedos() {
    const std::shared_ptr<Sample> s = sample();
    if (!s) return;
    std::vector<std::string> names;
    {
        std::lock_guard guard(historyLock_);
        const auto it = wavFileHistory_.find(s->sampleID());
        if (it == wavFileHistory_.end()) return;
        names = std::move(it->second);
        wavFileHistory_.erase(it);
    }
    for (const std::string& name : names) deleteVersion(name);
}

void SamplerAudioEditorView::soundLengthChanged() {
    // The 1 ms margin makes a selection that reaches the end count as past it. Cut from 8 s to 3
    // s, c is 2.999: a selection of 2 to 5 s becomes 0 to 3 s, while one of 1 to 2 s stays.
    const float len = soundLength(), c = len - 0.001f;
    if (selectionStartSec() > c || selectionEndSec() > c) {
        setSelection(0, len);
        currentMarkerStartSec_.store(model_->markerLeft());
        currentMarkerEndSec_.store(model_->markerRight());
        resetSelection();
        if (const std::shared_ptr<Sample> s = sample()) s->createFallBackLoop();
        loopOverlay_->updateAll();
    }
    const float start = waveform_->secStart();
    // The same test for the view: one starting at 1 s with a range of 4 s ends at 5 s, past 2.999,
    // and is zoomed out to the whole sound.
    if (start > c || start + waveform_->secRange() > c) waveform_->zoomAll();
    if (model_->cursor() > len) {
        model_->setCursor(0);
        updatePlayhead();
    }
    updateInertia();
}

// Saving, deleting, renaming

std::string SamplerAudioEditorView::saveToMedia(const std::string& name) {
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s ? s->sound() : nullptr;
    FileManager& files = FileManager::sharedInstance();
    const std::optional<std::string> valid = files.getValidFileName(name);
    // No sound or no usable name gives the empty path before any folder is created.
    if (!sound || !valid || valid->empty()) return {};
    const fs::path folder = files.audioDir() / "User";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Written whole under a temporary name, then renamed to the name or its next free duplicate.
    const fs::path path =
        FileManager::writeThroughTemp(folder / (*valid + ".wav"), [&sound](const fs::path& temp) {
            return sound->writeWavFile(temp.string());
        });
    if (path.empty()) return {};
    // Sent after the file has its final name, so the path in the second notice is the one really
    // used, including a duplicate's.
    platform::post("showTrovaryAudio");
    platform::post("selectFile", {{"path", path.string()}});
    return path.string();
}

// Entered with the processing animation running, so each way out has to end it: cancel, OK, and a
// popup that could not be shown.
void SamplerAudioEditorView::saveBtnTouched() {
    const std::shared_ptr<Sample> s = sample();
    PopupContent content;
    content.title = platform::L("Save to Media");
    content.text = platform::L("Save the audio file as:");
    content.hasOkBtn = content.hasCancelBtn = true;
    // Holds the shared Life and not the view, so a popup that outlives the view finds a null
    // pointer and does nothing.
    content.cancelBlock = [life = life_] {
        std::lock_guard guard(life->lock);
        if (life->view) life->view->endProcessingAni();
    };
    const auto popup = PopupPresenter::shared().showTextInput(content, s ? s->name() : std::string(),
                                                              [life = life_](const std::string& text) {
                                                                  std::lock_guard guard(life->lock);
                                                                  if (!life->view) return;
                                                                  life->view->saveToMedia(text);
                                                                  life->view->endProcessingAni();
                                                              });
    if (!popup) endProcessingAni();
}

void SamplerAudioEditorView::deleteBtnTouched() {
    // An empty label is taken as no sample to delete.
    const std::string name = labelSampleName_->getText();
    if (name.empty()) return;
    PopupContent content;
    content.title = platform::L("Delete Sample");
    std::string text = platform::L("Do you want to delete\n%@ ?\nThe original audio file will\nremain in the Trovary.");
    // A translation without the placeholder is shown as it is, without the name.
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    content.text = text;
    content.icon = "popup_icon_warning";
    content.hasOkBtn = content.hasCancelBtn = true;
    content.okButtonText = platform::L("Delete");
    content.cancelButtonText = platform::L("Keep");
    content.okBlock = [life = life_] {
        std::lock_guard guard(life->lock);
        SamplerAudioEditorView* view = life->view;
        if (!view) return;
        // Goes before the range is deleted, because the history is looked up through the editor's
        // current sample.
        view->deleteUnRedos();
        if (view->keyboard_) view->keyboard_->deleteTouchedRange();
        view->sampler_.saveInstrument(true);
    };
    PopupPresenter::shared().showMessage(content, true);
}

// The keyboard does the renaming; here the instrument is marked for saving and the change is
// announced.
void SamplerAudioEditorView::instrNameLabelTouched() {
    if (keyboard_) keyboard_->renameTouchedSample();
    sampler_.setRequireSaving(true);
    platform::post("sampleChanged");
}

} // namespace tonaro
