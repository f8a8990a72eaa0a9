// What the media browser does with a file: taps and double taps per folder, loading projects
// and templates, adding audio and MIDI files, renaming, trash, restore, share, snapshots.

#include "View/Trovary/TrovaryView.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Popup/PopupView.h"
#include "View/Trovary/ImportView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/ShareView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace fs = std::filesystem;
using Row = std::shared_ptr<PWListRow>;

namespace {

// Kinds of undo step. 35 goes to keepStepAtEnd for an added MIDI file, 36 to
// saveInBackgroundWithUndoType for an added audio file, each along with a track number (0 for
// MIDI).
constexpr int32_t kMidiAddedUndoType = 35, kAudioAddedUndoType = 36;
/** Above these a load shows its progress popup. */
constexpr float kLargeFileMb = 0.02f, kLargeTemplateFolderMb = 5, kLargeProjectFolderMb = 20;
/** Above this the audio of a project being renamed shows a progress popup. */
constexpr float kLargeProjectAudioMb = 30;
constexpr const char* kDemoMark = " [Demo].tqt";
// Must stay the length of kDemoMark without its extension. loadTemplate subtracts it from the
// stem's size, so "Groove [Demo]" with 13 characters is cut to the first 6, "Groove".
constexpr size_t kDemoMarkLength = 7; // " [Demo]"

// Row ids are a variant: nothing, a number or a string. Only a string that starts with '/' counts
// as a path, so special rows such as the one for a new mixdown or a new sampler instrument yield
// nullopt, and callers must test for it before touching a file.
std::optional<std::string> pathOfRow(const PWListRow& row) {
    const PWListRow::Id id = row.rowId();
    const auto* text = std::get_if<std::string>(&id);
    if (!text || text->empty() || (*text)[0] != '/') return std::nullopt;
    return *text;
}

// The size test comes first because the subtraction is unsigned: with an end longer than s it
// would wrap round to a huge offset and compare would throw.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Fills in only the first "%@" and returns a pattern without one unchanged. The value is pasted in
// as plain text and never used as a format string, so a file name with a percent sign comes out as
// it is.
std::string format(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    if (const size_t at = out.find("%@"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

/** The pattern with its "%.1f" replaced by kHz, to one decimal. */
std::string formatKhz(const std::string& pattern, float rate) {
    // 44100 gives "44.1" and 48000 gives "48.0". The number is printed with a fixed format into a
    // bounded buffer and then pasted over the four characters of the placeholder, so the
    // translated pattern itself is never handed to snprintf.
    char khz[32];
    std::snprintf(khz, sizeof khz, "%.1f", double(rate) / 1000);
    std::string out = pattern;
    if (const size_t at = out.find("%.1f"); at != std::string::npos) out.replace(at, 4, khz);
    return out;
}

/** A conversion refused for want of room keeps its reason; any other failure means the
    file could not be read as audio. */
std::string conversionFailureText(const std::string& fileName, const std::exception& failure) {
    // The cast yields null for any exception that is not a NamedException, and such a failure
    // falls through to the general text. Only this one name has its own reason appended to the
    // message.
    const auto* named = dynamic_cast<const platform::NamedException*>(&failure);
    if (named && named->name() == "NSDestinationInvalidException")
        return format(platform::L("%@ could not be imported."), fileName) + " " + named->reason();
    return FileRefusalNotice::importFaultText(fileName, FileRefusalNotice::ImportFault::NotAudio);
}

} // namespace

// Can be called from any thread: off the main thread the call is handed over with copies of both
// strings and this one returns at once. The title is localized here while the text is shown as
// given, so callers pass a raw key as title and an already localized text.
void TrovaryView::showError(const std::string& title, const std::string& text) {
    if (handedToMain(*this, [this, title, text] { showError(title, text); })) return;
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setTitle(platform::L(title));
    popup->setText(text);
    popup->setIcon("popup_icon_error");
    popups_.showPopup(popup, true);
}

// Returns a popup that is built but not yet shown, with neither OK nor Cancel, so the caller has
// to close it on every way out. The title is localized here and the text is not.
std::shared_ptr<PopupView> TrovaryView::buttonlessPopup(const std::string& title, const std::string& text) {
    // A background load asks for its progress popup too: the popup is built on the main thread.
    std::shared_ptr<PopupView> popup;
    // The block captures popup by reference and the function returns it right afterwards, so this
    // call has to finish the block before it comes back. A plain post to the main thread would
    // return null here.
    platform::runOnMainWithoutDeadlocking([&] {
        popup = std::make_shared<PopupView>(pixwell_);
        popup->setHasOkBtn(false);
        popup->setHasCancelBtn(false);
        popup->setTitle(platform::L(title));
        popup->setText(text);
        popup->setIcon("popup_icon_progress");
    });
    return popup;
}

namespace {

// Looks only at the name of the folder that directly holds the file: "/x/Factory Drums/a.mid"
// matches, a file one level deeper does not.
bool isDrumLoopFolder(const fs::path& path) {
    const std::string folder = path.parent_path().filename().string();
    return folder == "Factory Drums" || folder == "Tolvane Drums" || folder == "RetroRigs";
}

// 0 stands for no selected track. Callers pass it on unchanged to append, addAudioFile and
// getTrackNumber.
uint16_t selectedTrackNumber() {
    const auto track = Project::sharedInstance().song().selectedTrack();
    return track ? track->trackNumber() : 0;
}

std::string snapshotStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a struct of our own, unlike localtime, whose shared static result another thread could
    // overwrite before it is formatted.
    localtime_r(&now, &local);
    char text[32];
    // Local time down to the minute, without seconds, so calls within the same minute give the
    // same text. snapshotBtnTouched puts it in brackets behind the project's name.
    std::strftime(text, sizeof text, "%Y-%m-%d %H%M", &local);
    return text;
}

} // namespace

// Taps

void TrovaryView::fileListRowTapped(const Row& row) {
    // A folder row is only opened or closed. For a file the tap selects the row, and two cases do
    // more: the row without an id in the mixdown folder opens the mixdown popup, and a template in
    // the projects folder asks for the name of a new project.
    if (!row) return;
    if (row->folder()) {
        // A tap's action runs in the background; the list is laid out on the main thread.
        onMainThread(*this, [this, row] { toggleFolderRow(*row); });
        return;
    }
    const int32_t folder = getCurrentFolder();
    const std::optional<std::string> path = pathOfRow(*row);
    const bool createMixdown =
        folder == kMixdownFolder && std::holds_alternative<std::monostate>(row->rowId());
    const bool isTemplate = !createMixdown && folder == kProjectsFolder && path &&
                            FileManager::getTypeOfPath(*path) == FileManager::kTemplateFile;
    // The open project is written before the template's name popup can appear, because loading the
    // template replaces it. It stays outside the main-thread block so that the write does not hold
    // up the interface.
    if (isTemplate) Project::sharedInstance().save();
    // The save above on the tap's thread; the view's part on the main thread.
    onMainThread(*this, [this, row, path, createMixdown, isTemplate] {
        if (createMixdown) {
            mixdownPopup_->setVisible(true);
            stopPreview();
        } else if (isTemplate) {
            loadTemplate(*path);
            flagCurrentProject();
        }
        // Runs for the special rows too. The old row is deselected before the new one is marked,
        // so that one row stays selected, and a tap on a row that is already selected skips the
        // redraw and the button update.
        if (!row->selected()) {
            if (const Row old = fileList_->getSelectedRow()) old->setSelected(false);
            row->setSelected(true);
            pixwell_.renderThread().setRequireRendering(true);
            updateBtns();
        }
    });
}

// The folder being shown decides what a double tap does, not the file alone. Folders without a
// case of their own, the trash among them, end in default, which tries to restore the file;
// restoreBtnTouched relies on that.
void TrovaryView::fileListRowDoubleTapped(const Row& row) {
    if (!row || row->folder()) return;
    const std::optional<std::string> path = pathOfRow(*row);
    Project& project = Project::sharedInstance();
    switch (getCurrentFolder()) {
    case kAudioFolder:
        // The cursor is signed and the tick is not. A cursor of -5 is clamped to 0, where a bare
        // cast would turn it into 4294967291 and place the region far beyond the song.
        if (path) loadAudioFile(*path, uint32_t(std::max(0, project.song().cursor())), selectedTrackNumber());
        platform::post("centerPlayhead");
        return;
    case kMidiFolder:
        if (path) appendMidiFile(*path, true);
        return;
    case kInstrumentsFolder:
        doubleTapInstrument(*row);
        return;
    case kProjectsFolder: {
        if (row->disabled() || !path) return;
        FileManager& files = FileManager::sharedInstance();
        if (FileManager::getTypeOfPath(*path) != FileManager::kProjectFile ||
            !FileManager::pathExists(*path)) {
            // The path does not lead to an existing project file, so the most recent backup for
            // the same file name is looked up. It is copied to the row's path, and the load below
            // then goes on as if the file had been there; with no backup the user gets an error
            // and the open project stays untouched.
            const fs::path backup =
                files.getMostRecentProjectBackupFilePath(fs::path(*path).filename().string());
            if (backup.empty()) {
                showError("Error loading project", platform::L("The project file could not be found."));
                return;
            }
            FileManager::copyPath(backup, *path, false);
        }
        // Writes the open project before another takes its place. It also comes before loadProject
        // asks about edits that could not be saved.
        project.save();
        loadProject(*path);
        updateBtns();
        flagCurrentProject();
        return;
    }
    case kMixdownFolder:
        if (!path) {
            mixdownPopup_->setVisible(true);
            stopPreview();
        } else if (FileManager::sharedInstance().isMidiFile(*path)) {
            appendMidiFile(*path, false);
        } else {
            loadAudioFile(*path, uint32_t(std::max(0, project.song().cursor())), selectedTrackNumber());
            platform::post("centerPlayhead");
        }
        return;
    default:
        if (path) tryRestoreFile(*path);
    }
}

// Imports at the cursor, beside the selected track. foldDrumTrack is set for files from the MIDI
// folder and not for those from the mixdown folder; even then the fold happens only for files in
// the drum loop folders.
void TrovaryView::appendMidiFile(const std::string& path, bool foldDrumTrack) {
    Project& project = Project::sharedInstance();
    const uint16_t track = selectedTrackNumber();
    const uint32_t cursor = uint32_t(std::max(0, project.song().cursor()));
    {
        // The fold joins the import's rebuild, whose end keeps both as one step.
        Project::Rebuild rebuild(project);
        // Declared after rebuild and therefore destroyed before it: rendering goes on again first,
        // then the rebuild ends. The pause is taken only when a fold may follow, so that no frame
        // is drawn while a track is merged and deleted.
        std::optional<RenderPause> pause;
        if (foldDrumTrack) pause.emplace(pixwell_.renderThread());
        // If the rebuild could not begin or the file could not be appended, the function leaves
        // without a kept step and without the posts below. Both guards are still released by their
        // destructors.
        if (!rebuild.began() || !project.append(path, cursor, track, false)) return;
        if (foldDrumTrack && isDrumLoopFolder(path)) foldNextDrumTrack(track);
        rebuild.keepStepAtEnd(kMidiAddedUndoType, 0);
    }
    // Posted after the block has closed, so the listeners act on a song whose rebuild is over.
    platform::post("centerPlayhead");
    platform::post("scrollToSelectedTrack");
}

// Merges the track just below the given one into it: for track 3, the region and instrument of
// track 4 move over and track 4 is deleted. Nothing happens unless both are MIDI tracks and the
// lower one holds exactly one region.
void TrovaryView::foldNextDrumTrack(uint16_t trackNumber) {
    Song& song = Project::sharedInstance().song();
    const auto target = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(trackNumber));
    const auto next = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(uint16_t(trackNumber + 1)));
    if (!target || !next) return;
    std::shared_ptr<RegionTemplate> region;
    {
        // The lock covers only the count and the copy of the shared pointer. It is released before
        // the target is changed, and the pointer keeps the region alive when its old track is
        // deleted.
        std::lock_guard guard(next->regionsLock());
        if (next->regions().size() != 1) return;
        region = next->regions().front();
    }
    target->addRegion(region);
    target->calculateEventsAndNotify(true);
    // The instrument is taken from the next track, so this has to come before that track is
    // deleted.
    target->setInstr(next->instr(), true);
    TrackMediator::deleteTrack(next);
}

// The row's id and its parent's id together tell what to load. A number below "IAA" or "AU" is a
// node id in that host, and the string for a new sampler creates an instrument and returns early,
// leaving the rack and browser as they are. Rows without a number are selected by path.
void TrovaryView::doubleTapInstrument(const PWListRow& row) {
    Project& project = Project::sharedInstance();
    const PWListRow::Id id = row.rowId();
    const auto* text = std::get_if<std::string>(&id);
    const auto* number = std::get_if<int64_t>(&id);
    const PWListRow* parent = row.parentFolder().get();
    const PWListRow::Id parentId = parent ? parent->rowId() : PWListRow::Id{};
    const auto* parentText = std::get_if<std::string>(&parentId);
    if (text && *text == kNewSamplerInstrumentId) {
        Sampler::sharedInstance().createNewInstrument();
        return;
    }
    Sonnery& sonnery = Sonnery::sharedInstance();
    if (number && parentText && *parentText == "IAA") {
        if (SNInterAppAudio* host = sonnery.interAppAudio())
            if (auto node = host->getNodeWithId(uint32_t(*number))) {
                InterAppAudioLoader::sharedInstance().openAppAfterLoading(node->nodeId());
                project.selectInstrIAA(node);
            }
    } else if (number && parentText && *parentText == "AU") {
        SNAudioUnitExt* host = sonnery.audioUnitExt();
        auto node = host ? host->getBlueprintNodeWithId(uint32_t(*number)) : nullptr;
        if (node) {
            auto track = std::dynamic_pointer_cast<MidiTrack>(project.song().selectedTrack());
            // An audio unit instrument is created for a particular MIDI track. With an audio track
            // or nothing selected, the cast gives null, so a new MIDI track is added and selected
            // first, and the instrument is then made for it.
            if (!track) {
                track = SongTrackList(project.song()).addMidiTrackWithInstr(nullptr, true);
                TrackMediator::selectTrack(std::static_pointer_cast<TrackTemplate>(track));
            }
            if (track)
                project.selectInstr(
                    InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(node, track.get()));
        }
    } else if (!number) {
        project.selectInstrAtPath(text ? *text : std::string());
    }
    // Reached by every row but the new sampler one, even when the node was not found: the mark in
    // the list is refreshed, then the rack and browser are told.
    flagCurrentInstr();
    platform::post("toggleInstrRack");
    platform::post("closeInstrBrowser");
}

// Templates and projects

std::shared_ptr<PopupView> TrovaryView::showLoadingPopup(const std::string& name) {
    // Reset before the popup exists, since its progress block reads this same value. Otherwise the
    // bar would start where the previous load ended.
    Project::sharedInstance().projectFileIO().setProgress(0);
    // A load in the background asks for it too: the popup is built on the main thread.
    std::shared_ptr<PopupProgressView> popup;
    platform::runOnMainWithoutDeadlocking([&] {
        popup = std::make_shared<PopupProgressView>(pixwell_);
        popup->setHasOkBtn(false);
        popup->setTitle(platform::L("Loading"));
        popup->setText(format(platform::L("Loading the project\n%@"), name));
        popup->setIcon("popup_icon_progress");
        popup->setProgressBlock([] { return Project::sharedInstance().projectFileIO().progress(); });
    });
    popups_.showPopup(popup, true);
    return popup;
}

// Only asks for a name; the project is created when the user confirms. For a demo the field is
// filled with the template's name without its mark, for other templates it starts empty.
void TrovaryView::loadTemplate(const std::string& path) {
    const bool demo = endsWith(path, kDemoMark);
    std::string proposal;
    if (demo) {
        const std::string stem = fs::path(path).stem().string();
        proposal = stem.substr(0, stem.size() - kDemoMarkLength);
    }
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L(demo ? "New project from demo" : "New project"));
    popup->setText("");
    popup->setTextfieldPlaceholder(platform::L("Enter a project name"));
    popup->setTextfieldText(proposal);
    popup->setOkTextFieldBlock([this, path](const std::string& text) {
        const std::optional<std::string> name = FileManager::sharedInstance().getValidFileName(text);
        // A name that cannot be made valid, or is empty afterwards, ends here: no project is
        // created and the open one stays.
        if (!name || name->empty()) return;
        // The name is captured by value because opening may wait for the user's answer, long after
        // this block has returned.
        openOnceRefusedEditsAreSettled([this, path, name = *name] {
            std::shared_ptr<PopupView> progress;
            // The popup appears if either the template itself or the folder around it is large, so
            // a tiny template with 6 MB of audio beside it still shows progress.
            if (FileManager::getPathSizeMb(path) > kLargeFileMb ||
                FileManager::getPathSizeMb(fs::path(path).parent_path()) > kLargeTemplateFolderMb)
                progress = showLoadingPopup(fs::path(path).stem().string());
            Project::sharedInstance().loadTemplate(path, name);
            rebuildFileList();
            if (progress) popups_.closePopup(progress);
        });
    });
    popups_.showPopup(popup, false);
}

void TrovaryView::loadProject(const std::string& path) {
    openOnceRefusedEditsAreSettled([this, path] { loadProjectFile(path); });
}

// Gate for every load that replaces the open project through this view. With no refused edits,
// open runs at once on the calling thread. Otherwise it runs later, or not at all if the user
// keeps the edits, so a caller must not assume on return that the new project is open.
void TrovaryView::openOnceRefusedEditsAreSettled(std::function<void()> open) {
    Project& project = Project::sharedInstance();
    project.keepRefusedSteps(); // they become steps of this project when there is room now
    // Read after keepRefusedSteps, so it counts only the steps that still could not be stored.
    const size_t refused = project.refusedStepCount();
    if (refused == 0) {
        open();
        return;
    }
    onMainThread(*this, [this, refused, open = std::move(open)] {
        auto question = std::make_shared<PopupView>(pixwell_);
        question->setHasCancelBtn(true);
        question->setTitle(platform::L("Edits not saved"));
        char text[512];
        // Singular and plural are separate texts for the sake of translation. Only the plural
        // takes the count, as a size_t through %zu, and a translation has to keep that
        // placeholder. Text beyond 511 bytes is cut off by the buffer.
        if (refused == 1)
            std::snprintf(text, sizeof text, "%s",
                          platform::L("An edit of this project could not be saved: not enough free disk space. Free "
                                      "up space and open the other project then, or open it now and lose the edit.")
                              .c_str());
        else
            std::snprintf(text, sizeof text,
                          platform::L("%zu edits of this project could not be saved: not enough free disk space. "
                                      "Free up space and open the other project then, or open it now and lose "
                                      "these edits.")
                              .c_str(),
                          refused);
        question->setText(text);
        question->setIcon("popup_icon_warning");
        question->setOkButtonText(platform::L("Discard Edits"));
        question->setCancelButtonText(platform::L("Keep Edits"));
        // The answer runs on the main thread; the project opens in the background.
        question->setOkBlock([this, open] {
            runInBackground([this, open] {
                open();
                // The callers refresh buttons and the project mark right after asking, which is
                // too early when a question was shown. It is done again here, once open has really
                // run.
                onMainThread(*this, [this] {
                    updateBtns();
                    flagCurrentProject();
                });
            });
        });
        popups_.showPopup(question, true);
    });
}

void TrovaryView::loadProjectFile(const std::string& path) {
    std::shared_ptr<PopupView> progress;
    if (FileManager::getPathSizeMb(path) > kLargeFileMb ||
        FileManager::getPathSizeMb(fs::path(path).parent_path()) > kLargeProjectFolderMb)
        progress = showLoadingPopup(fs::path(path).stem().string());
    std::string target = path;
    const std::string name = fs::path(path).stem().string();
    // A snapshot is never opened itself. It is duplicated under the name without its suffix, and
    // that copy is loaded, so later edits go to the copy and the snapshot can be opened again.
    if (isSnapshot(name)) {
        FileManager& files = FileManager::sharedInstance();
        const std::optional<std::string> copy = files.duplicateProject(
            fs::path(path).filename().string(), removeSnapshotSuffix(name) + ".tqp", false, false);
        if (!copy) {
            if (progress) popups_.closePopup(progress);
            showError("Error",
                      platform::L("The snapshot could not be loaded. Make sure that there is enough free "
                                  "disk space and restart the app."));
            return;
        }
        // Uses the name that duplicateProject returned, not the one asked for, as the copy may
        // have been given another.
        target = files.getProjectFilePath(*copy).string();
    }
    Project::sharedInstance().load(target);
    rebuildFileList();
    if (progress) popups_.closePopup(progress);
}

// Audio files

bool TrovaryView::loadAudioFile(const std::string& path, uint32_t tick, uint16_t trackNumber) {
    FileManager& files = FileManager::sharedInstance();
    // Remembered in a member since the import may go on in the background. loadAudioFileConverting
    // takes the flag and clears it when the file is added.
    wasFactoryFile_.store(files.isFactoryFile(path));
    const float engineRate = Sonnery::sharedInstance().engine().sampleRate();
    if (FileManager::getTypeOfPath(path) == FileManager::kWav) {
        float rate = 0, bits = 0;
        uint8_t channels = 0;
        AudioFileConverter::sharedInstance().getSampleRate(rate, bits, channels, path);
        // A wav of another depth, 8 bits for example, skips both branches and reaches the
        // unconditional conversion below.
        if (bits == 16 || bits == 24 || bits == 32) {
            // A last argument of 0 means no conversion. With an engine at 48000, a wav at 48000
            // goes straight in, while one at 44100 leads to the question, where YES passes 48000
            // and NO passes 0.
            if (rate == engineRate) {
                loadAudioFileConverting(path, tick, trackNumber, 0);
                return true;
            }
            // A double tap asks in the background: the question is built on the main thread.
            onMainThread(*this, [this, path, tick, trackNumber, engineRate] {
                auto question = std::make_shared<PopupView>(pixwell_);
                question->setHasCancelBtn(true);
                question->setTitle(platform::L("Convert audio file?"));
                question->setText(
                    formatKhz(platform::L("It is recommended to convert it to %.1fkHz for better sound "
                                          "quality and playback performance. Conversion can take up to a "
                                          "few minutes."),
                              engineRate));
                question->setOkButtonText(platform::L("YES"));
                question->setCancelButtonText(platform::L("NO"));
                // The answers run on the main thread; the load and its conversion go on in the background.
                question->setOkBlock([this, path, tick, trackNumber, engineRate] {
                    runInBackground([this, path, tick, trackNumber, engineRate] {
                        loadAudioFileConverting(path, tick, trackNumber, engineRate);
                    });
                });
                question->setCancelBlock([this, path, tick, trackNumber] {
                    runInBackground(
                        [this, path, tick, trackNumber] { loadAudioFileConverting(path, tick, trackNumber, 0); });
                });
                popups_.showPopup(question, true);
            });
            return true;
        }
    }
    if (!files.isAudioFile(path)) return false;
    runInBackground([this, path, tick, trackNumber, engineRate] {
        loadAudioFileConverting(path, tick, trackNumber, engineRate);
    });
    return true;
}

// Writes a wav into the open project's audio folder and returns its path. It returns nullopt when
// the conversion failed or was cancelled, and by then the popup is closed and the output deleted.
// On success the popup stays open for the caller to close.
std::optional<std::string> TrovaryView::convertForProject(const std::string& path, float rate,
                                                          const std::shared_ptr<PopupView>& popup) {
    FileManager& files = FileManager::sharedInstance();
    AudioFileConverter& converter = AudioFileConverter::sharedInstance();
    // Read from the source before converting and written into the new wav at the end, so the tempo
    // is not lost with the old format. 0 means that none was found, and nothing is stored.
    const float tempo = SNAudioFileTempo().getTempoFromFile(path);
    fs::path target = files.getProjectAudioPath(Project::sharedInstance().projectFileName()) /
                      fs::path(path).filename().replace_extension("wav");
    // "loop.mp3" becomes "loop.wav". If the project already has a file of that name a free one is
    // chosen, because regions may be using the existing file.
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    // The converter is shared, so a cancel or a progress value from an earlier import must be
    // cleared before the popup with its Cancel button shows. Clearing it later could swallow a
    // cancel by the user.
    converter.setCancelled(false);
    converter.resetProgress();
    popup->setHasCancelBtn(true);
    popup->setCancelBlock([] { AudioFileConverter::sharedInstance().setCancelled(true); });
    // The rate goes in first and the file name last, so a name that happens to contain a
    // placeholder is not filled in itself.
    popup->setText(format(formatKhz(platform::L("Converting %@\nto %.1fkHz wav format..."), rate),
                          fs::path(path).filename().string()));
    popups_.showPopup(popup, true);
    fs::path written;
    try {
        written = converter.convertFile(path, target, Sonnery::sharedInstance().engine().sampleRate());
    } catch (const std::exception& e) {
        // Nothing half-written stays, nothing is added, and the user learns why.
        FileManager::deletePath(target);
        popups_.closePopup(popup);
        if (!converter.cancelled()) {
            std::fprintf(stderr, "audio import failed: %s: %s\n", path.c_str(), e.what());
            showError("Error", conversionFailureText(fs::path(path).filename().string(), e));
        }
        converter.setCancelled(false);
        return std::nullopt;
    }
    // A cancel need not arrive as an exception, so the flag, the returned path and the file on
    // disk are all checked. No error is shown here.
    if (written.empty() || converter.cancelled() || !FileManager::pathExists(written)) {
        if (!written.empty()) FileManager::deletePath(written);
        popups_.closePopup(popup);
        converter.setCancelled(false);
        return std::nullopt;
    }
    if (tempo != 0) SNAudioFileTempo().saveTempo(tempo, written.string());
    return written.string();
}

// Shared end of every audio import. A rate above 0 converts first and adds the new wav, 0 adds the
// file at its own path. It blocks until the song has been changed, and returns true only if a
// track came back from addAudioFile.
bool TrovaryView::loadAudioFileConverting(const std::string& path, uint32_t tick, uint16_t trackNumber,
                                          float rate) {
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    // True when the given number already belongs to a sound lane, which the file can then join. A
    // MIDI track or an unknown number gives false.
    const bool merge = std::dynamic_pointer_cast<SoundLane>(song.getTrackNumber(trackNumber)) != nullptr;
    std::shared_ptr<PopupView> popup = buttonlessPopup("Importing", "");
    std::string source = path;
    if (rate > 0) {
        const std::optional<std::string> converted = convertForProject(path, rate, popup);
        if (!converted) {
            // The flag is normally taken further down, where the file is added. This early exit
            // has to clear it, or the next import would count as a factory file.
            wasFactoryFile_.store(false);
            return false;
        }
        source = *converted;
    } else {
        popup->setText(
            format(platform::L("Adding %@\nto the project..."), fs::path(path).filename().string()));
        popups_.showPopup(popup, true);
    }
    // The conversion runs here in the background; the song changes on the main thread, which
    // lays the regions out from it.
    std::shared_ptr<TrackTemplate> track;
    uint16_t undoTrack = 0; // the lane the file joined or the track made for it
    bool refused = false;
    platform::runOnMainWithoutDeadlocking([&] {
        // A rebuild may have begun while the file was read or converted.
        refused = EditRefusalWhileRebuilding({}, [this](std::shared_ptr<PopupView> shown) {
                      popups_.showPopup(std::move(shown), true);
                  }).refused();
        // Read and cleared in one step, and before the refusal is tested, so a refused import
        // leaves no flag behind either.
        const bool factory = wasFactoryFile_.exchange(false);
        if (!refused) track = project.addAudioFile(source, tick, trackNumber, merge, factory);
        if (track) undoTrack = track->trackNumber();
    });
    popups_.closePopup(popup);
    // source differs from path only after a conversion. The comparison keeps a refusal from
    // deleting the user's own file.
    if (refused && source != path) FileManager::deletePath(source); // the conversion made for it
    if (!track) return false;
    platform::post("scrollToSelectedTrack");
    project.saveInBackgroundWithUndoType(kAudioAddedUndoType, undoTrack);
    return true;
}

// Renaming

void TrovaryView::renameFileListRow(const Row& row) {
    // Folders, items in the trash, rows without a path and factory files cannot be renamed. Nor
    // can snapshots, since loadProjectFile recognizes them by the suffix in their name.
    if (!row || row->folder()) return;
    const int32_t folder = getCurrentFolder();
    const std::optional<std::string> path = pathOfRow(*row);
    if (folder == kTrashFolder || !path || FileManager::sharedInstance().isFactoryFile(*path)) return;
    if (folder == kProjectsFolder && isSnapshot(fs::path(*path).stem().string())) return;
    if (folder != kInstrumentsFolder) fileListRowTapped(row);
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename"));
    popup->setText("");
    popup->setTextfieldText(fs::path(*path).stem().string());
    popup->setOkTextFieldBlock([this, row](const std::string& text) { renameFileListRowTo(row, text); });
    popups_.showPopup(popup, false);
}

void TrovaryView::renameFileListRowTo(const Row& row, const std::string& text) {
    const std::optional<std::string> path = row ? pathOfRow(*row) : std::nullopt;
    // The field was filled with the stem, so confirming it unchanged lands here and nothing is
    // touched. Without this, the file would be found in its own way and reported as already
    // existing.
    if (!path || text == fs::path(*path).stem().string()) return;
    const std::optional<std::string> name = FileManager::sharedInstance().getValidFileName(text);
    if (!name || name->empty()) return;
    if (getCurrentFolder() == kProjectsFolder)
        renameProject(fs::path(*path).filename().string(), *name);
    else
        renameFile(*path, *name);
}

// Renames by copying: the project folder is duplicated under the new name, the copy is opened if
// the project was open, and the old folder is deleted last. Until that last step every failure
// leaves the old project on disk. oldName is a file name with its extension, and newName may come
// without.
void TrovaryView::renameProject(const std::string& oldName, std::string newName) {
    FileManager& files = FileManager::sharedInstance();
    Project& project = Project::sharedInstance();
    if (!endsWith(newName, ".tqp")) newName += ".tqp";
    if (FileManager::pathExists(files.getProjectFilePath(newName))) {
        showError("Error", format(platform::L("The project\n%@\nalready exists."), newName));
        return;
    }
    const bool isOpen = FileManager::isPath(oldName, project.projectFileName());
    if (isOpen) {
        // Only for the open project, which is about to be loaded again from its copy. The units
        // are put aside for that load, and each way out afterwards clears them again. The save
        // makes the copy include the latest edits.
        AudioUnitLoader::sharedInstance().cacheAudioUnits();
        project.save();
    }
    std::shared_ptr<PopupView> progress;
    float audioMb = 0;
    {
        // Held for the whole walk, so that no track is added or removed while the sizes are
        // summed.
        platform::MonitorGuard lock(project.song().tracksLock());
        for (const auto& track : project.song().tracks())
            if (auto lane = std::dynamic_pointer_cast<SoundLane>(track))
                for (const auto& region : lane->regions())
                    if (auto audio = std::dynamic_pointer_cast<AudioRegion>(region); audio && audio->sound())
                        audioMb += FileManager::getPathSizeMb(audio->sound()->path());
    }
    if (audioMb > kLargeProjectAudioMb) {
        auto popup = std::make_shared<PopupProgressView>(pixwell_);
        popup->setHasOkBtn(false);
        popup->setHasSpinner(true);
        popup->setTitle(platform::L("Renaming"));
        popup->setText(platform::L("Renaming project..."));
        popup->setIcon("popup_icon_progress");
        popups_.showPopup(popup, true);
        progress = popup;
    }
    const std::optional<std::string> copy = files.duplicateProject(oldName, newName, true, true);
    if (progress) popups_.closePopup(progress);
    const auto failed = [&] {
        if (isOpen) AudioUnitLoader::sharedInstance().clearCachedAudioUnits();
        showError("Error",
                  platform::L("The project could not be renamed. Make sure that there is enough free disk "
                              "space and restart the app."));
        rebuildFileList();
    };
    if (!copy) return failed();
    if (isOpen) {
        // The old folder goes only once the copy is open; a copy that cannot be loaded is
        // removed and the old project stays the open one.
        Sonnery& sonnery = Sonnery::sharedInstance();
        const auto allowDisconnecting = [&](bool allow) {
            if (SNInterAppAudio* host = sonnery.interAppAudio()) host->setAllowDisconnecting(allow);
            if (SNAudioUnitExt* host = sonnery.audioUnitExt()) host->setAllowDisconnecting(allow);
        };
        // Disconnecting is held off just for this load and allowed again right after it, whether
        // it succeeded or not, so the external instruments stay connected while the same project
        // is reopened.
        allowDisconnecting(false);
        const bool loaded = project.load(files.getProjectFilePath(*copy).string());
        allowDisconnecting(true);
        AudioUnitLoader::sharedInstance().clearCachedAudioUnits();
        // Success needs both: load must report it, and the open project must really be the copy.
        // Otherwise the copy's folder is deleted, and the old project is loaded again only if it
        // is no longer the open one.
        if (!loaded || !FileManager::isPath(project.projectFileName(), *copy)) {
            FileManager::deletePath(files.getProjectFilePath(*copy).parent_path());
            if (!FileManager::isPath(project.projectFileName(), oldName))
                project.load(files.getProjectFilePath(oldName).string());
            return failed();
        }
    }
    // Deletes the parent folder, because a project file lives in a folder of its own together with
    // its audio.
    FileManager::deletePath(files.getProjectFilePath(oldName).parent_path());
    rebuildFileList();
}

void TrovaryView::renameFile(const std::string& path, std::string newName) {
    const fs::path old(path);
    const std::string ext = old.extension().string();
    // The extension is kept whatever the user types: for "a.wav", both "kick" and "kick.wav" give
    // "kick.wav". A file without an extension has an empty one, which every name ends with, so
    // nothing is added.
    if (!endsWith(newName, ext)) newName += ext;
    fs::path target = old.parent_path() / newName;
    if (FileManager::pathExists(target)) {
        showError("Error", format(platform::L("The file\n%@\nalready exists."), newName));
        return;
    }
    if (getCurrentFolder() == kInstrumentsFolder) {
        InstrLibrary& library = InstrLibrary::sharedInstance();
        // The library is asked first because it may know the file as an instrument, with tracks
        // playing it. Those tracks are found by the old name and given the renamed one. If it
        // returns null, the file is simply moved and the other user tree refreshed.
        if (const auto renamed = library.renameInstrumentAtPath(path, fs::path(newName).stem().string())) {
            Song& song = Project::sharedInstance().song();
            const std::string oldName = old.stem().string();
            {
                platform::MonitorGuard lock(song.tracksLock());
                for (const auto& track : song.tracks())
                    if (auto midi = std::dynamic_pointer_cast<MidiTrack>(track))
                        if (midi->instr() && midi->instr()->name() == oldName) midi->setInstr(renamed, true);
            }
            library.updateDeruRidarevUserTreeAndNotify(true);
            platform::post("instrChanged");
        } else {
            FileManager::movePathToRenameIfExists(old, target, true);
            rebuildFileList();
            library.updateSynthelleUserTreeAndNotify(true);
            platform::post("instrFolderChanged");
        }
    } else {
        FileManager::movePathToRenameIfExists(old, target, true);
    }
    rebuildFileList();
}

// Trash

bool TrovaryView::moveToTrash(const fs::path& path) {
    fs::path target = FileManager::sharedInstance().trashDir() / path.filename();
    return FileManager::movePathToRenameIfExists(path, target, true);
}

// Moves a file to the trash, or deletes it for good if it is already there. False means that it
// was not removed, and its row then stays in the list. The lock lets one deletion finish before
// the next begins.
bool TrovaryView::tryDeleteFile(const std::string& path) {
    std::lock_guard guard(deleteLock_);
    updateBtns();
    flash(btnDelete_);
    FileManager& files = FileManager::sharedInstance();
    const fs::path file(path);
    const int32_t folder = getCurrentFolder();
    const int32_t type = FileManager::getTypeOfPath(file);
    switch (folder) {
    case kAudioFolder:
        if (type == FileManager::kWav) FileManager::deletePath(files.getCachePathForFilePath(file));
        if (!moveToTrash(file)) return false;
        break;
    case kInstrumentsFolder: {
        if (type != FileManager::kSynthPreset && type != FileManager::kInstrFile) return false;
        // Guards the factory instruments: only files directly in a folder named "User" or in the
        // library's own user directory can be deleted.
        const bool userFolder = file.parent_path().filename() == "User" ||
                                FileManager::isPath(file.parent_path(), files.deruRidarevUserDir());
        if (!userFolder) return false;
        InstrLibrary& library = InstrLibrary::sharedInstance();
        if (type == FileManager::kInstrFile) {
            // Tracks that play this instrument are switched to the fallback one before it leaves
            // the library, so none keeps an instrument the library no longer has.
            if (const auto instr = library.getInstrWithFilename(file.filename().string(), true)) {
                Song& song = Project::sharedInstance().song();
                {
                    platform::MonitorGuard lock(song.tracksLock());
                    for (const auto& track : song.tracks())
                        if (auto midi = std::dynamic_pointer_cast<MidiTrack>(track);
                            midi && midi->instr() == instr)
                            midi->setInstr(library.getInstrWithId(Instrument::kFallbackInstrId), true);
                }
                library.removeInstr(instr);
            }
            updateBtns();
        }
        if (!moveToTrash(file)) return false;
        break;
    }
    case kProjectsFolder:
        // The open project cannot be deleted. The comparison uses file names, since
        // projectFileName holds no folder.
        if (FileManager::isPath(file.filename(), Project::sharedInstance().projectFileName())) return false;
        if (!moveToTrash(file.parent_path())) return false;
        break;
    case kTrashFolder:
        if (!FileManager::deletePath(file)) return false;
        break;
    default:
        if (!moveToTrash(file)) return false;
    }
    // Rows are found by the path they carry as id. This comes after the move, so a file that could
    // not be moved keeps its row.
    if (const Row row = fileList_->getRowWithId(path)) deleteFileListRow(row);
    if (folder == kInstrumentsFolder) {
        InstrLibrary::sharedInstance().updateSynthelleUserTreeAndNotify(true);
        InstrLibrary::sharedInstance().updateDeruRidarevUserTreeAndNotify(true);
        platform::post("instrFolderChanged");
    }
    return true;
}

void TrovaryView::deleteBtnTouched() {
    const Row row = fileList_->getSelectedRow();
    const std::optional<std::string> path = row ? pathOfRow(*row) : std::nullopt;
    if (!path) return;
    // Taken before the deletion. If row 4 of the list goes, the former row 5 moves up to index 4
    // and gets selected below, so repeated deletes walk down the list. A negative index counts as
    // 0.
    const int32_t index = fileList_->getSelectedRowIndex();
    tryDeleteFile(*path);
    rebuildFileList();
    // After the rebuilt rows are in, on the main thread.
    onMainThread(*this, [this, index] {
        if (const Row next = fileList_->getRowAtIndex(uint32_t(std::max(0, index)))) {
            if (const Row old = fileList_->getSelectedRow()) old->setSelected(false);
            next->setSelected(true);
        }
        updateBtns();
    });
}

// Picks the home folder by the kind of file, as the trash does not record where an item came from:
// audio and MIDI files go to their "User" folders, whole project and template folders to the
// project directory. An unknown kind returns false and stays in the trash.
bool TrovaryView::tryRestoreFile(const std::string& path) {
    FileManager& files = FileManager::sharedInstance();
    const fs::path file(path);
    const int32_t type = FileManager::getTypeOfPath(file);
    fs::path folder;
    if (files.isAudioFile(file))
        folder = files.audioDir() / "User";
    else if (files.isMidiFile(file))
        folder = files.midiDir() / "User";
    else if (type == FileManager::kProjectFolder || type == FileManager::kTemplateFolder)
        folder = files.projectDir();
    else if (type == FileManager::kInstrFile)
        folder = files.deruRidarevUserDir();
    else if (type == FileManager::kSynthPreset)
        folder = files.synthelleDir() / "User";
    else
        return false;
    fs::path target = folder / file.filename();
    // An instrument file is not restored next to one of the same name. Other kinds go through and
    // are renamed on a clash.
    if (type == FileManager::kInstrFile && FileManager::pathExists(target)) return false;
    files.createDir(folder);
    if (!FileManager::movePathToRenameIfExists(file, target, true)) return false;
    if (files.isAudioFile(file)) {
        // The cache path is derived from the file's path, so the cache has to move along with the
        // file. The file may have been renamed on arrival, hence the lookup of the last existing
        // duplicate of target.
        const fs::path cache = files.getCachePathForFilePath(file);
        if (FileManager::pathExists(cache))
            FileManager::movePath(
                cache, files.getCachePathForFilePath(files.getLastExistingDuplicatePathOf(target)), true);
    }
    if (const Row row = fileList_->getRowWithId(path)) deleteFileListRow(row);
    // Restored instruments must be registered with the library again before the browser is told,
    // and are marked editable as user files.
    if (type == FileManager::kInstrFile || type == FileManager::kSynthPreset) {
        if (const auto instr = InstrLibrary::sharedInstance().addInstrumentFromFile(target.string()))
            instr->setIsEditable(true);
        platform::post("instrFolderChanged");
    }
    updateBtns();
    return true;
}

void TrovaryView::restoreBtnTouched() {
    const Row row = fileList_->getSelectedRow();
    if (getCurrentFolder() != kTrashFolder || !row) return;
    flash(btnRestore_);
    // A double tap in the trash means restore, so the button takes the same path through the
    // default case. It runs in the background because files are moved.
    runInBackground([this, row] { fileListRowDoubleTapped(row); });
}

void TrovaryView::emptyTrashBtnTouched() {
    if (getCurrentFolder() != kTrashFolder || fileList_->getRowCount() == 0) return;
    flash(btnEmpty_);
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Empty the trash?"));
    popup->setText(platform::L("All the files in the trash will be permanently deleted!"));
    popup->setIcon("popup_icon_warning");
    popup->setOkButtonText(platform::L("Empty Trash"));
    popup->setCancelButtonText(platform::L("Keep Files"));
    popup->setOkBlock([this] { emptyTrash(); });
    popups_.showPopup(popup, false);
}

// The files are deleted on the calling thread, then the rows are dropped on the main thread, which
// owns the list.
void TrovaryView::emptyTrash() {
    FileManager& files = FileManager::sharedInstance();
    files.emptyDir(files.trashDir());
    onMainThread(*this, [this] {
        fileList_->deleteAllRows();
        updateBtns();
    });
}

// Share, import, snapshot

void TrovaryView::shareFile(const std::string& path) {
    // The share and import popups exclude each other, so opening one hides the other;
    // importBtnTouched does the same the other way round.
    if (importPopup_->visible()) importPopup_->setVisible(false);
    sharePopup_->setPath(path);
    // A toggle: a second touch closes the popup, and the save and the flash below are skipped.
    sharePopup_->setVisible(!sharePopup_->visible());
    if (!sharePopup_->visible()) return;
    if (FileManager::getTypeOfPath(path) == FileManager::kProjectFile)
        Project::sharedInstance().saveInBackground();
    flash(btnShare_);
}

void TrovaryView::shareBtnTouched() {
    const Row row = fileList_->getSelectedRow();
    if (const std::optional<std::string> path = row ? pathOfRow(*row) : std::nullopt) shareFile(*path);
}

void TrovaryView::importBtnTouched() {
    if (sharePopup_->visible()) sharePopup_->setVisible(false);
    importPopup_->setVisible(!importPopup_->visible());
    if (importPopup_->visible()) flash(btnImport_);
}

void TrovaryView::snapshotBtnTouched() {
    if (getCurrentFolder() != kProjectsFolder) return;
    // Keeps two quick touches from saving and copying the project at the same time.
    std::lock_guard guard(snapshotLock_);
    Project& project = Project::sharedInstance();
    FileManager& files = FileManager::sharedInstance();
    const std::string open = project.projectFileName();
    const std::string name = fs::path(open).stem().string();
    std::shared_ptr<PopupView> progress;
    if (project.isLarge()) {
        progress = buttonlessPopup("Snapshot", format(platform::L("Saving a snapshot of\n%@"), name));
        popups_.showPopup(progress, true);
    }
    // The snapshot is a copy of what is on disk, so the open project has to be written first or
    // its latest edits would be missing.
    project.save();
    const std::string snapshot = name + " (" + files.getValidFileName(snapshotStamp()).value_or("") + ").tqp";
    if (files.duplicateProject(open, snapshot, false, false)) {
        rebuildFileList();
    } else {
        // The progress popup is closed before the error appears, and the pointer is reset so that
        // the line at the end does not close it twice.
        if (progress) popups_.closePopup(progress);
        progress.reset();
        showError("Error",
                  platform::L("The snapshot could not be saved. Make sure that there is enough free disk "
                              "space and restart the app."));
    }
    if (progress) popups_.closePopup(progress);
}

// Names the first file and counts the rest: 1 path gives just the name, 2 have a text of their own
// for the singular, and 3 give "2 other files".
std::string TrovaryView::importedText(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    const std::string name = fs::path(paths.front()).filename().string();
    if (paths.size() == 1) return format(platform::L("%@ was imported into the Trovary."), name);
    if (paths.size() == 2)
        return format(platform::L("%@ and 1 other file were imported into the Trovary."), name);
    // format fills only "%@". The count is then pasted over "%lu" by hand, so a translation has to
    // keep both placeholders.
    std::string text = format(platform::L("%@ and %lu other files were imported into the Trovary."), name);
    if (const size_t at = text.find("%lu"); at != std::string::npos)
        text.replace(at, 3, std::to_string(paths.size() - 1));
    return text;
}

void TrovaryView::filesImported(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    platform::post("showTrovaryInfoOverlay", {{"text", importedText(paths)}});
}

} // namespace tonaro
