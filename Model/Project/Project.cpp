/*
 * Holds the open song and moves it between memory, the project file and the undo history. load(),
 * loadTemplate(), undo() and redo() replace the song inside a Rebuild, which waits for its turn,
 * raises `loading_` and, when the outermost one ends, serialises the result, posts the notices and
 * runs the queued work. Saves end in writeSave(), which writes the file and, for an undo type
 * other than 0, keeps a history step unless the song equals the file. saveLock_ keeps saves and
 * rebuilds apart, and history turns run background saves and rebuilds in the order they were asked
 * for.
 */
#include "Model/Project/Project.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <utility>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/File/MidiFileIO.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/KeptTrackSettings.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Model/Project/TrackFreezer.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Sonnery.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/RunLoop.h"

namespace tonaro {

using platform::post;

namespace {

constexpr const char* kProjectExtension = ".tqp";
constexpr const char* kTemplateExtension = ".tqt";
constexpr const char* kLastProjectKey = "lastProject";
constexpr float kLargeProjectFileMb = 0.02f;
constexpr float kLargeProjectFolderMb = 20.0f;
constexpr float kMidiFileSendLevel = 0.5f;
constexpr float kStopSourcesWaitSeconds = 0.2f;
constexpr int32_t kAllInstruments = -1;
// Track targets are 100 times the track number plus a slot: 203 is slot 3 of track 2, and slot 0
// means the track itself.
constexpr int32_t kFirstTrackTarget = 100;
constexpr int32_t kTrackTargetStep = 100;
// Send effect targets run downwards from here in steps of 100: -10100 is the send effect with
// index 0, -10200 the one with index 1.
constexpr int32_t kFirstSendEffectTarget = -10000;

// UndoTypes whose undo or redo changes the track list.
constexpr int32_t kUndoTypeTracksMoved = 5;
constexpr int32_t kUndoTypeVolume = 6;
constexpr int32_t kUndoTypePan = 7;
constexpr int32_t kUndoTypeInstrument = 8;
// The direction decides what a type means for the track list: undoing a step of this set takes a
// track away and redoing it brings one back, while the set below works the other way round. The
// two sets must share no type, or a track would both appear and disappear.
const std::set<int32_t> kTypesAddingTrack = {1, 2, 37, 51};
const std::set<int32_t> kTypesRemovingTrack = {3, 4, 38};
/** An audio import: it adds the track its step names only when it made one for the file. */
constexpr int32_t kUndoTypeAudioAdded = 36;

/** Posted, in this order, when a loaded project becomes visible. */
constexpr const char* kLoadedProjectNotices[] = {
    "trackListChanged",     "trackSelected",         "hideEffectRackIfEffectInexistent",
    "effectParamChanged",   "midiEffectChanged",     "forceAUXEffectUpdate",
    "tempoChanged",         "outputBusChanged",      "padsChanged",
    "keyboardToolsChanged", "scrollToSelectedTrack", "scrollToSelectedChannel",
    "snapGridChanged",      "projectLoaded",         "switchOffManualStretch",
};

// Undo and redo bar both hosts from disconnecting while the song is emptied and reloaded, then
// allow it again. A host the engine does not have is skipped.
void setEngineHostsAllowDisconnecting(bool allow) {
    Sonnery& engine = Sonnery::sharedInstance();
    if (SNInterAppAudio* iaa = engine.interAppAudio()) iaa->setAllowDisconnecting(allow);
    if (SNAudioUnitExt* au = engine.audioUnitExt()) au->setAllowDisconnecting(allow);
}

/** Whether an automation target names a track, insert effect or send effect that is gone. */
bool isAutomationTargetUnused(const Song& song, int32_t target) {
    if (target >= kFirstTrackTarget) {
        const int32_t number = target / kTrackTargetStep;
        const int32_t slot = target % kTrackTargetStep;
        // With 4 tracks, target 500 gives number 5 and is unused, while 400 to 499 go on to the
        // tests below.
        if (number > song.getTrackCount()) return true;
        if (slot == 0) return false;
        const std::shared_ptr<TrackTemplate> track = song.getTrackNumber(uint16_t(number));
        // A missing track or bus counts as having no effects, so a slot above 0 is then unused.
        const uint16_t effects = track && track->bus() ? track->bus()->getEffectCount() : 0;
        // Slots count from 1 and effects from 0: with two insert effects, target 202 is in use
        // (index 1) and 203 is not (index 2).
        return slot - 1 >= effects;
    }
    if (target <= kFirstSendEffectTarget) {
        // Exactly -10000 gives index -1, which names no send effect; -10250 gives 250 / 100 - 1 =
        // 1.
        const int64_t index = (int64_t(kFirstSendEffectTarget) - target) / kTrackTargetStep - 1;
        return index < 0 || !AudioController::sharedInstance().getSendEffect(uint32_t(index));
    }
    return false; // stereo out and global targets
}

/** What lies at a project file's place ("NAME.tqp/NAME.tqp") and is no regular file (a FIFO, a
    device, a folder, a link to one) is set aside unread and told, as a damaged file would be, so
    that the newest step of its history takes its place. */
void setAsideUnlessRegular(const std::filesystem::path& file) {
    // The three tests together limit this to a file in a project folder of its own name that was
    // refused for not being regular. Other paths, such as a MIDI file to import, are left where
    // they are.
    if (FileManager::getTypeOfPath(file.parent_path()) != FileManager::kProjectFolder ||
        file.parent_path().filename() != file.filename() ||
        platform::fs::ReadableFile(file).refusal() != platform::fs::ReadableFile::Refusal::NotRegular)
        return;
    // An empty result means the move failed. That is logged, and the damage notice is shown either
    // way.
    const std::filesystem::path aside = platform::fs::setAside(file);
    std::fprintf(stderr, "project file refused: %s: not a regular file; %s\n", file.c_str(),
                 aside.empty() ? "it could not be set aside" : ("set aside as " + aside.string()).c_str());
    FileRefusalNotice::showDamaged(file.filename().string());
}

} // namespace

/** What undo and redo keep across the reload, and the step being exchanged. */
struct Project::KeptState {
    // One record per track, in the order of the song's track list. applyKeptSettings() finds the
    // record for a reloaded track by index, so the order must be kept.
    std::vector<KeptTrackSettings> tracks;
    bool looping = false;
    int32_t cursor = 0;
    uint32_t markerLeft = 0;
    uint32_t markerRight = 0;
    uint16_t snapTicks = 0;
    QuantParams quantization;
    uint8_t lowerRowLeftKey = 0;
    uint8_t lowerRowRightKey = 0;
    bool velocityEnabled = false;
    uint16_t selectedTrack = 0; // 0: none
    int32_t undoType = 0;
    // Track numbers start at 1, so the 0 that restoreShownState() puts here matches no track.
    uint16_t changedTrack = 0;
    // This and trackDisappears are not both true: they tell recordIndexForTracks() which way the
    // old records shift against the reloaded tracks.
    bool trackReappears = false;
    bool trackDisappears = false;
};

// Creation

Project& Project::sharedInstance() {
    static Project* instance = new Project(); // lives for the process
    return *instance;
}

// Null stands for the shared undo manager, which undoManager() looks up when it is needed.
Project::Project() : Project(nullptr) {}

// The project keeps a pointer to the given undo manager, which must therefore outlive it,
// including the background saves the destructor waits for.
Project::Project(UndoManager& undoManager) : Project(&undoManager) {}

// Both file objects are built on *song_, so song_ has to stay declared before them in the class:
// members are constructed in the order of their declaration.
Project::Project(UndoManager* undoManager)
    : undoManager_(undoManager), song_(std::make_unique<Song>()),
      projectFileIO_(std::make_unique<ProjectFileIO>(*song_)),
      midiFileIO_(std::make_unique<MidiFileIO>(*song_)) {
    projectFileIO_->setProject(this);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // The handlers capture `this`, so their observations are kept in observers_ for the destructor
    // to end.
    observers_.push_back(
        center.observe("instrChanged", nullptr, [this](const auto&) { loadRequiredInstr(); }));
    observers_.push_back(center.observe("tempoChanged", nullptr, [this](const auto&) { updateSnapTicks(); }));
    for (const char* audiobusChange : {"SNAudiobusConnectionChanged", "SNAudiobusPortNameChanged"})
        observers_.push_back(
            center.observe(audiobusChange, nullptr, [this](const auto&) { autoAddAudiobusTracks(); }));
}

Project::~Project() {
    // The observers go first, so that no notice can ask this object for more work while it waits.
    // The queued saves use `this` and must be over before the members are destroyed.
    observers_.clear();
    waitForBackgroundSaves();
}

UndoManager& Project::undoManager() {
    return undoManager_ ? *undoManager_ : UndoManager::sharedInstance();
}

FileManager& Project::files() const {
    return FileManager::sharedInstance();
}

Project::Path Project::projectFilePath() const {
    return files().getProjectFilePath(projectFileName());
}

std::string Project::projectBaseName() const {
    return Path(projectFileName()).stem().string();
}

// Rebuilds

namespace {

/** The main thread waits for a rebuild's turn here, serving its loop meanwhile. */
thread_local bool waitingForRebuildTurn = false;

// Returns once all earlier turns have ended. A worker thread simply blocks; the main thread runs
// its loop in slices of at most one second and asks again after each.
void waitForTurn(const HistoryTurns::Turn& turn) {
    if (!platform::isMainThread()) {
        turn.waitForEarlierTurns();
        return;
    }
    // The rebuild that runs may wait for work of the main queue.
    waitingForRebuildTurn = true;
    // Events served here can reach code that wants a rebuild of its own. waitingForRebuildTurn
    // lets the Rebuild constructor refuse it: its turn would come after this one, which could not
    // go on until the inner call returned.
    while (!turn.earlierTurnsEnded())
        platform::RunLoop::main().runUntil([&turn] { return turn.earlierTurnsEnded(); }, platform::Seconds(1.0));
    waitingForRebuildTurn = false;
}

} // namespace

void Project::tellEditRefusedWhileRebuilding() {
    PopupContent content;
    content.title = platform::L("Please Wait");
    content.icon = "popup_icon_warning";
    content.text = platform::L("The song is being reloaded (an undo, a redo, a load or an import). The change was "
                               "not made: please make it again once the song is shown.");
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, false);
}

// On a thread that already rebuilds, this joins the running rebuild and raises its depth.
// Otherwise it waits for its turn and begins, or leaves began_ false when refused, so callers must
// ask began() before they touch the song.
Project::Rebuild::Rebuild(Project& project, std::shared_ptr<HistoryTurns::Turn> turn) : project_(project) {
    if (project.ownsRebuild()) {
        ++project.rebuildDepth_;
        began_ = true;
        return;
    }
    if (waitingForRebuildTurn) {
        // This thread waits for a rebuild's turn further down its stack: a second one cannot begin.
        std::fprintf(stderr, "song rebuild refused: another one waits for its turn on this thread\n");
        tellEditRefusedWhileRebuilding();
        return;
    }
    // A turn the caller took when the action was asked for keeps its place in the order; without
    // one the rebuild queues up now.
    turn_ = turn ? std::move(turn) : project.historyTurns_.take();
    waitForTurn(*turn_);
    std::lock_guard save(project.saveLock_); // a save writing now ends first; later ones see `loading`
    // snapshotUnlessRebuilding() serialises under this lock. It therefore either finishes with the
    // old song before `loading_` is raised or sees the flag and takes nothing.
    std::lock_guard snapshot(project.snapshotLock_);
    if (project.loading()) {
        // Set by a caller outside every rebuild: nothing rebuilds the song beside it.
        std::fprintf(stderr, "song rebuild refused: the project is loading\n");
        // Gives the turn back at once, so that the work queued behind it is not held up by a
        // rebuild that did not begin.
        turn_.reset();
        return;
    }
    // Starts a new generation: snapshots taken earlier carry a smaller number, by which
    // writeSave() knows that their song is gone.
    ++project.rebuilds_;
    project.rebuildOwner_ = std::this_thread::get_id();
    project.rebuildDepth_ = 1;
    project.loading_.store(true);
    began_ = true;
}

Project::Rebuild::~Rebuild() {
    // A nested rebuild just lowers the depth: with load() calling loadTemplate(), the depth goes
    // 1, 2, 1, 0, and the song is announced once, at 0.
    if (!began_ || --project_.rebuildDepth_ > 0) return;
    project_.endRebuild();
    // Released after the end work, so the background saves queued during the rebuild find the song
    // in its final state.
    turn_.reset();
}

// Nested rebuilds add to one shared list, which runs in order after the outermost one has ended. A
// rebuild that did not begin discards the work.
void Project::Rebuild::atEnd(std::function<void()> work) {
    if (began_) project_.rebuildEndWork_.push_back(std::move(work));
}

void Project::Rebuild::keepStepAtEnd(int32_t undoType, uint16_t trackNumber) {
    atEnd([&project = project_, undoType, trackNumber] {
        // endRebuild() has lowered `loading_` by the time this runs, and the turn is still held,
        // so this step comes before those queued behind the rebuild.
        std::lock_guard guard(project.saveLock_);
        project.writeSave(std::nullopt, undoType, trackNumber);
    });
}

void Project::endRebuild() {
    std::vector<std::function<void()>> work;
    // Taken out of the member first, so that work which queues more work does not change the list
    // being walked.
    work.swap(rebuildEndWork_);
    {
        // The steps asked for during the rebuild compare their song with this one.
        std::lock_guard guard(saveLock_);
        // Serialised once, under saveLock_ and before `loading_` falls. The same bytes serve for
        // the file and for the later comparison in songAsRebuilt().
        std::optional<ProjectBytes> bytes = projectFileIO_->projectFileBytes();
        // The request is cleared as it is read, so that it does not carry over to the next
        // rebuild. The bytes are moved away below, so the write has to come first.
        if (std::exchange(writeRebuiltSong_, false)) writeRebuiltSong(bytes);
        rebuiltSong_.reset();
        if (bytes) rebuiltSong_ = Snapshot{std::move(*bytes), rebuilds_.load()};
        // Lowered while saveLock_ is held: a save waiting for the lock then finds the flag and
        // rebuiltSong_ in agreement.
        loading_.store(false);
    }
    PWThread& renderThread = PWThread::sharedInstance();
    // Rendering pauses while the observers of the notices take in the new song.
    renderThread.setAllowRendering(false);
    announceLoadedProject();
    renderThread.setAllowRendering(true);
    // Ownership ends before the queued work starts, so that work no longer counts as part of the
    // rebuild.
    rebuildOwner_ = std::thread::id();
    for (const std::function<void()>& step : work)
        step();
}

void Project::writeRebuiltSong(const std::optional<ProjectBytes>& bytes) {
    const Path file = projectFilePath();
    if (!bytes) {
        // The failure is reported, but nothing joins the refused steps, as there is no undo step
        // behind this write.
        reportSaveFailure(file, platform::fs::lastWriteError());
        return;
    }
    // No step: the steps asked for from now on compare their songs with this file.
    if (!sameAsFile(*bytes, file)) writeProjectFile(file, *bytes, 0, 0);
}

// State

void Project::setProjectFileName(const std::string& name) {
    {
        std::lock_guard guard(fileNameLock_);
        if (name == projectFileName_) return;
        projectFileName_ = name;
    }
    // Told after fileNameLock_ is released, so that the undo manager can ask for the project's
    // name without meeting the held lock.
    undoManager().setProjectFileName(name);
}

// For callers that replace the song without a Rebuild. While the flag is up, a Rebuild on another
// thread refuses to begin and writes are turned away; taking it down announces the song as
// endRebuild() does. Setting the value it already has does nothing.
void Project::setLoading(bool v) {
    if (v == loading_.load()) return;
    // The scene graph's touches and the inter-app loader's pending apps come with those parts.
    loading_.store(v);
    if (v) return;
    PWThread& renderThread = PWThread::sharedInstance();
    renderThread.setAllowRendering(false);
    announceLoadedProject();
    renderThread.setAllowRendering(true);
}

void Project::announceLoadedProject() {
    // Track numbers start at 1. A song that was loaded with a selection keeps it, and an empty
    // song gets none.
    if (song_->getTrackCount() > 0 && !song_->selectedTrack()) TrackMediator::selectTrack(1);
    // Comes before the events are calculated, so that automations of tracks and effects that are
    // gone have no part in them.
    deleteUnusedAutomations();
    song_->calculateEventsAndNotify(true);
    for (const char* name : kLoadedProjectNotices)
        post(name);
}

// Either limit is enough: a project file above 0.02 MB, or a project folder above 20 MB.
bool Project::isLarge() const {
    return FileManager::getPathSizeMb(projectFilePath()) > kLargeProjectFileMb ||
           FileManager::getPathSizeMb(projectFilePath().parent_path()) > kLargeProjectFolderMb;
}

// Snap grid

void Project::setSnapTicks(uint16_t ticks) {
    if (ticks == snapTicks_.load()) return;
    // The accepted steps follow from the song. With 480 ticks per beat and 1920 per bar they are
    // 1920, 960, 480, 240, 120, 60, 30 and 0; another value, such as 100, becomes half a beat,
    // 240.
    const uint16_t b = song_->ticksPerBeat();
    const uint16_t bar = song_->ticksPerBar();
    const std::set<uint16_t> accepted = {
        bar, uint16_t(2 * b), b, uint16_t(b / 2), uint16_t(b / 4), uint16_t(b / 8), uint16_t(b / 16), 0};
    if (!accepted.contains(ticks)) ticks = b / 2;
    snapTicks_.store(ticks);
    // Without a grid, or with one of whole bars, tuplets do not apply. setSnapTuplet() keeps the
    // same rule from its side.
    if (ticks == 0 || ticks == bar) snapTuplet_.store(1);
    post("snapGridChanged");
}

void Project::setSnapTuplet(uint8_t tuplet) {
    const uint16_t ticks = snapTicks_.load();
    // The request is corrected before the comparison, so asking for a triplet on a bar grid
    // changes nothing and posts nothing.
    if (ticks == 0 || ticks == song_->ticksPerBar()) tuplet = 1;
    if (tuplet == snapTuplet_.load()) return;
    snapTuplet_.store(tuplet);
    post("snapGridChanged");
}

// Tuplet 2 lengthens the step by half and tuplet 3 gives two thirds of it: 240 ticks become 360 or
// 160. The result is a double because two thirds of a step need not be whole.
double Project::getGridTicks() const {
    const double ticks = snapTicks_.load();
    switch (snapTuplet_.load()) {
    case 2:
        return ticks * 1.5;
    case 3:
        return ticks * 2.0 / 3.0;
    default:
        return ticks;
    }
}

// Answers a copy made under the lock, since applyAutoQuantizeToRegions() changes several fields
// together.
QuantParams Project::quantization() const {
    std::lock_guard<std::mutex> guard(quantizationLock_);
    return quantization_;
}

void Project::setQuantization(QuantParams q) {
    std::lock_guard<std::mutex> guard(quantizationLock_);
    quantization_ = q;
}

void Project::updateSnapTicks() {
    // Apart from the bar, no accepted step is longer than two beats, so a longer one was a whole
    // bar and follows the new bar length. With 480 ticks per beat, 1920 from a 4/4 bar becomes
    // 1440 in 3/4.
    if (snapTicks_.load() > 2 * song_->ticksPerBeat()) setSnapTicks(song_->ticksPerBar());
}

// Loading

bool Project::load(const std::string& path) {
    // The order below matters: the old project's pending steps and audio are dealt with while its
    // name is still set, then the song is emptied, and then the new name is given.
    Rebuild rebuild(*this);
    if (!rebuild.began()) return false;
    // An undo or redo waiting for its turn compares this number with the one it was asked under,
    // and is dropped when another project has been opened since.
    ++projectsOpened_;
    keepOrDropRefusedSteps();
    trashUnusedAudioFiles();
    AudioUndoManager::deleteAllUndosAndRedos();
    clearWhileNotRendering();

    // Done before a loader opens the path: reading a FIFO, for example, could block for good.
    setAsideUnlessRegular(path);
    const int32_t type = FileManager::getTypeOfPath(path);
    // clear() has emptied the name, so it has to be set after the clearing and before the loaders,
    // which use projectFilePath().
    setProjectFileName(Path(path).stem().string() + kProjectExtension);
    files().checkProjectFolderStructure(projectFileName());

    bool result = false;
    if (type == FileManager::kMidi) {
        result = loadMidiFile(path);
    } else if (type == FileManager::kProjectFile) {
        result = loadProjectFile(path);
        // The nested rebuild of loadTemplate() joins this one and queues its own end work, which
        // is why the block below is skipped here.
        if (!result && projectFileIO_->projectIsTonaro3()) return loadDefaultTemplate();
    }

    rebuild.atEnd([this] {
        post("enableFollowPlayhead");
        post("timelineZoomAll");
        rememberAsLastProject();
        loadRequiredInstr();
    });
    return result;
}

// Empties the song while no frame is being drawn from it.
void Project::clearWhileNotRendering() {
    PWThread& renderThread = PWThread::sharedInstance();
    renderThread.waitUntilAfterRendering();
    renderThread.setAllowRendering(false);
    // A frame may have started between the first wait and the ban, so a second wait is needed
    // before the song is emptied.
    renderThread.waitUntilAfterRendering();
    clear();
    renderThread.setAllowRendering(true);
}

bool Project::loadMidiFile(const std::string& path) {
    const Path folder = files().createProjectFolderStructure(Path(path).stem().string() + kProjectExtension);
    // The name is read back from the folder that was made, which replaces the one load() took from
    // the MIDI file's path.
    setProjectFileName(folder.stem().string() + kProjectExtension);
    const bool result = midiFileIO_->loadMidiFile(path);
    // The imported song gets a reverb to play into: one send bus that the tracks feed at level
    // 0.5, with the reverb in its first slot. This follows the import because the tracks have to
    // exist to receive the send.
    const std::shared_ptr<SNBus> sendBus = AudioController::sharedInstance().addSendBus();
    SongTrackList(*song_).addSendBusForAllTracks(sendBus, kMidiFileSendLevel, true);
    auto reverb = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>();
    reverb->setEnabled(true);
    EffectMediator::addEffect(reverb, 0, sendBus.get(), false);
    TrackMediator::selectTrack(1);
    return result;
}

bool Project::loadProjectFile(const std::string& path) {
    // Comes before the read, because an undo or redo swaps the project file with a step and a
    // half-done swap has to be settled first.
    undoManager().recoverInterruptedChange();
    if (projectFileIO_->loadProjectFromFile(path)) {
        // The hosted units are started after the song that names them has been read, and the
        // history is then brought in line with the loaded project.
        AudioUnitLoader::sharedInstance().initAUsAfterLoading();
        undoManager().updateCursor();
        undoManager().loadActionList();
        undoManager().deleteOldUndos();
        trashUnusedAudioFiles();
        if (projectFileIO_->sampleRateChanged())
            AudioController::sharedInstance().showSampleRateChangedPopup();
        return true;
    }
    std::fprintf(stderr, "project load failed: %s: %s\n", path.c_str(),
                 projectFileIO_->lastLoadError().c_str());
    // load() answers this case with the default template, so the undo history is not tried.
    if (projectFileIO_->projectIsTonaro3()) return false;
    return loadDamagedProjectFromUndoStep(path);
}

// Falls back on the undo history when the project file cannot be read. Returns false without a
// step to go back to, or when the file that undo put in place does not load either.
bool Project::loadDamagedProjectFromUndoStep(const std::string& path) {
    copyAudioFilesToAudioDirForProject(path);
    UndoManager& undo = undoManager();
    undo.updateCursor();
    if (!undo.hasUndo()) return false;
    // The newest step becomes the project file; the damaged file becomes its redo step.
    clearAllButUndos();
    // A newest step that is gone or no regular file is told and passed over for the one below it.
    bool undone = false;
    // Walks down the history until one undo succeeds. With the cursor at 5, a failed undo that
    // leaves it at 4 is followed by a try at step 4.
    for (uint32_t before = undo.cursor(); !undone && before > 0; before = undo.cursor()) {
        undone = undo.undo();
        // A cursor that did not go down means the next round would meet the same step again, so
        // the loop ends here.
        if (undo.cursor() >= before) break;
    }
    if (!undone || !projectFileIO_->loadProjectFromFile(projectFilePath())) {
        std::fprintf(stderr, "project load failed: %s: its newest undo step cannot be loaded either\n",
                     path.c_str());
        return false;
    }
    AudioUnitLoader::sharedInstance().initAUsAfterLoading();
    return true;
}

void Project::rememberAsLastProject() const {
    Settings& settings = Settings::sharedInstance();
    settings.setObject(projectBaseName(), kLastProjectKey);
    // On disk at once: a start after a kill or a power loss opens this project, not the one before.
    settings.writeNow();
}

// Tries in turn the remembered project, the most recent one in the projects folder and the default
// template. A remembered project that no longer exists falls through to the most recent one.
bool Project::loadLastProject() {
    const Settings& settings = Settings::sharedInstance();
    const std::string name = settings.getStringForKey(kLastProjectKey);
    // No name: a first start, which makes a new project, or refused settings, which lost it.
    if (name.empty() && !settings.startedWithRefusedFile()) return loadDefaultTemplate();
    const Path last = name.empty() ? Path() : files().getProjectFilePath(name + kProjectExtension);
    if (!last.empty() && platform::fs::exists(last)) return load(last.string());
    const Path recent = files().getMostRecentProjectFilePath();
    if (!recent.empty()) return load(recent.string());
    return loadDefaultTemplate();
}

Project::Path Project::defaultTemplatePath() const {
    const std::string folderName = std::string(kDefaultTemplateName) + kTemplateExtension;
    const Path path = files().getProjectFilePath(folderName);
    if (!platform::fs::exists(path)) {
        // The factory content is unpacked at start-up by the file manager's factory update
        // once it exists; until then the default template comes from the bundle on first use.
        const Path factory = platform::Bundle::main().path() / kFactoryTemplateFolder / folderName;
        // A failed copy is logged and the path is returned all the same, so the caller has to cope
        // with a template that is not there.
        if (!FileManager::copyPath(factory, path.parent_path(), true))
            std::fprintf(stderr, "default template missing: %s\n", factory.c_str());
    }
    return path;
}

bool Project::loadDefaultTemplate() {
    return loadTemplate(defaultTemplatePath().string(), kDefaultProjectName);
}

// Makes a new project as a copy of the template and opens the copy, so the template itself stays
// unchanged.
bool Project::loadTemplate(const std::string& templatePath, const std::string& projectName) {
    Rebuild rebuild(*this);
    if (!rebuild.began()) return false;
    ++projectsOpened_;
    keepOrDropRefusedSteps();
    clear();
    // The name becomes a folder name: only a valid file name may, so that it stays in the projects folder.
    std::string name = files().getValidFileName(projectName).value_or("");
    // A name with no valid form, or an empty one, becomes the default project name.
    if (name.empty()) name = kDefaultProjectName;
    const std::optional<std::string> newName = files().duplicateProject(
        Path(templatePath).filename().string(), name + kProjectExtension, false, false);
    if (!newName) {
        std::fprintf(stderr, "project not created: %s: the template could not be copied\n",
                     templatePath.c_str());
        // The project is left empty and without a name; the next save then makes a folder under
        // the default name.
        return false;
    }
    // The copy's name comes from duplicateProject() and can differ from the one asked for.
    setProjectFileName(*newName);
    const Path file = projectFilePath();
    std::error_code ec;
    // Gives the copy the present time instead of one taken over from the template. The error code
    // keeps a failure from throwing, as the project can be opened without it.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
    const bool result = projectFileIO_->loadProjectFromFile(file);
    if (!result)
        std::fprintf(stderr, "project load failed: %s: %s\n", file.c_str(),
                     projectFileIO_->lastLoadError().c_str());
    AudioUnitLoader::sharedInstance().initAUsAfterLoading();
    undoManager().updateCursor();

    rebuild.atEnd([this] {
        post("timelineZoomAll");
        rememberAsLastProject();
        loadRequiredInstr();
    });
    return result;
}

// Saving

void Project::save() {
    saveWithUndoType(0, 0);
}

// Writes on the calling thread. During a rebuild by another thread a step is queued to follow it;
// a plain save, or one asked for by the rebuild itself, is logged and not written.
void Project::saveWithUndoType(int32_t undoType, uint16_t trackNumber) {
    std::lock_guard guard(saveLock_);
    // Under the lock, which a rebuild sets `loading` under: no save writes a song being replaced.
    if (loading()) {
        if (undoType != 0 && !ownsRebuild()) {
            // The step of an edit made while another thread rebuilds: saved once the rebuild has ended.
            queueSave(std::nullopt, undoType, trackNumber, true);
            return;
        }
        std::fprintf(stderr, "project not saved (type %d): a load, an undo or a redo runs\n", int(undoType));
        return;
    }
    writeSave(std::nullopt, undoType, trackNumber);
}

// Answers the song's bytes with the number of the rebuild they belong to, or nothing when the song
// is being replaced or could not be serialised.
std::optional<Project::Snapshot> Project::snapshotUnlessRebuilding() {
    std::lock_guard guard(snapshotLock_);
    if (loading()) return std::nullopt;
    std::optional<ProjectBytes> bytes = projectFileIO_->projectFileBytes();
    if (!bytes) return std::nullopt;
    return Snapshot{std::move(*bytes), rebuilds_.load()};
}

// The caller holds saveLock_ and has made sure that the song is not being replaced. The steps run
// in this order: name the project, choose the bytes, write older refused steps, then write this
// one.
void Project::writeSave(std::optional<Snapshot> snapshot, int32_t undoType, uint16_t trackNumber,
                        bool afterRebuild) {
    if (projectFileName().empty()) {
        // A project without a name gets its folder on the first save, and the name is read back
        // from the folder made.
        const Path folder =
            files().createProjectFolderStructure(std::string(kDefaultProjectName) + kProjectExtension);
        setProjectFileName(folder.stem().string() + kProjectExtension);
    }
    // A snapshot taken before a rebuild that ran since describes a song that is gone: the step
    // holds the song the rebuild left, and only when something changed it since.
    if (snapshot && snapshot->generation != rebuilds_.load()) {
        snapshot.reset();
        afterRebuild = true;
    }
    const Path file = projectFilePath();
    // Cleared so that the error reported below belongs to this save and not to an earlier one.
    platform::fs::clearWriteError();
    std::optional<ProjectBytes> bytes = snapshot ? std::move(snapshot->bytes) : projectFileIO_->projectFileBytes();
    if (afterRebuild && bytes && songAsRebuilt(*bytes, file)) {
        std::fprintf(stderr, "project step (type %d) not kept: the rebuild before it left the song as saved\n",
                     int(undoType));
        return;
    }
    if (!bytes) {
        reportSaveFailure(file, platform::fs::lastWriteError());
        return;
    }
    const bool refusedBefore = !refusedSteps_.empty();
    // History has to keep the order of the edits. If an older step still cannot be written, this
    // one queues up behind it without trying.
    if (!keepRefusedStepsLocked(file)) {
        rememberRefusedStep(std::move(*bytes), undoType, trackNumber);
        return;
    }
    // A step holds the file as it was before the save: one of the same song would change nothing.
    if ((refusedBefore || undoType != 0) && sameAsFile(*bytes, file)) {
        saveFailure_.succeeded(); // the file holds the song
        return;
    }
    if (!writeProjectFile(file, *bytes, undoType, trackNumber)) {
        rememberRefusedStep(std::move(*bytes), undoType, trackNumber);
        return;
    }
    // Skipped for plain saves and for recordings.
    if (undoType != 0 && undoType != kUndoTypeRecording) trashUnusedAudioFiles();
}

// Writes the new file beside the old one, then has the history keep its step while the old file is
// still in place, and then swaps the new file in. Another order would either lose the old state or
// leave a half-written project file after a crash.
bool Project::writeProjectFile(const Path& file, const ProjectBytes& bytes, int32_t undoType, uint16_t trackNumber) {
    const Path written = ProjectFileIO::writeFileBeside(file, bytes);
    if (written.empty()) {
        reportSaveFailure(file, platform::fs::lastWriteError());
        return false;
    }
    const bool stepKept = undoType != 0 && undoManager().saveUndoType(undoType, trackNumber);
    // Taken before the replacement, because the temporary path is gone afterwards.
    const std::optional<platform::fs::FileStamp> writtenStamp = platform::fs::fileStamp(written);
    if (!ProjectFileIO::replaceFile(written, file)) {
        // The song on disk did not change, so a step kept for it would take back nothing. Without
        // a kept step there is nothing to remove.
        if (stepKept) undoManager().forgetNewestStep();
        reportSaveFailure(file, platform::fs::lastWriteError());
        return false;
    }
    rememberWrittenFile(file, bytes, writtenStamp);
    saveFailure_.succeeded();
    return true;
}

void Project::rememberWrittenFile(const Path& file, const ProjectBytes& bytes,
                                  const std::optional<platform::fs::FileStamp>& written) {
    // Forgotten first: if the stamps below do not match, sameAsFile() has to read the file rather
    // than rely on an old record.
    lastWritten_.reset();
    const std::optional<platform::fs::FileStamp> stamp = platform::fs::fileStamp(file);
    // The file the save wrote, not one another writer renamed there meanwhile; the rename set
    // its change time.
    if (!stamp || !written || stamp->device != written->device || stamp->inode != written->inode) return;
    lastWritten_ = WrittenFile{file, *stamp, bytes};
}

// Steps a full disk refused

void Project::rememberRefusedStep(ProjectBytes bytes, int32_t undoType, uint16_t trackNumber) {
    // A plain save has no step to keep; the next save writes the whole song anyway.
    if (undoType == 0) return;
    // Beyond the bound the oldest joins the next one's step: told once, before any undo takes them back.
    if (refusedSteps_.size() >= kRefusedStepsKept) {
        // Each entry holds a whole song, so dropping one merges two edits. If the file holds A and
        // B, C and D wait, dropping B makes the step for C lead straight from A to C.
        refusedSteps_.erase(refusedSteps_.begin());
        if (!toldOfJoinedSteps_) {
            toldOfJoinedSteps_ = true;
            char text[512];
            std::snprintf(text, sizeof text,
                          platform::L("More than %zu edits could not be saved: not enough free disk space. Free up "
                                      "space by deleting e.g. large media files (video, audio) from your device. "
                                      "The oldest of them are joined into one step: a single Undo will take them "
                                      "back together.")
                              .c_str(),
                          kRefusedStepsKept);
            FileRefusalNotice::show(text);
        }
    }
    refusedSteps_.push_back({std::move(bytes), undoType, trackNumber});
}

// Writes the refused songs oldest first, so that each step keeps the state before it: with A on
// disk and B and C waiting, the steps hold A and then B. Needs saveLock_. On false, the failed
// entry and those after it stay queued; an empty queue gives true.
bool Project::keepRefusedStepsLocked(const Path& file) {
    while (!refusedSteps_.empty()) {
        const RefusedStep& step = refusedSteps_.front();
        const bool changes =
            !sameAsFile(step.bytes, file);
        // An entry equal to the file is dropped without a write, as its step would change nothing.
        if (changes && !writeProjectFile(file, step.bytes, step.undoType, step.trackNumber)) return false;
        refusedSteps_.erase(refusedSteps_.begin());
    }
    // With the queue empty, a later shortage of space may show the notice again.
    toldOfJoinedSteps_ = false;
    return true;
}

void Project::keepRefusedSteps() {
    std::lock_guard guard(saveLock_);
    // Nothing is written during a load or rebuild; the queue waits for the next attempt.
    if (!loading() && !refusedSteps_.empty()) keepRefusedStepsLocked(projectFilePath());
}

size_t Project::refusedStepCount() {
    std::lock_guard guard(saveLock_);
    return refusedSteps_.size();
}

// The last chance for refused steps before another project takes this one's place: what can be
// written is written, and the rest is dropped. It must run while the old project's name is set.
void Project::keepOrDropRefusedSteps() {
    {
        // The block ends the lock before forgetRefusedSteps() takes it itself.
        std::lock_guard guard(saveLock_);
        if (!refusedSteps_.empty()) keepRefusedStepsLocked(projectFilePath());
    }
    forgetRefusedSteps();
}

void Project::forgetRefusedSteps() {
    std::lock_guard guard(saveLock_);
    if (!refusedSteps_.empty())
        std::fprintf(stderr, "%zu steps a full disk refused are dropped: their song was replaced\n",
                     refusedSteps_.size());
    refusedSteps_.clear();
    toldOfJoinedSteps_ = false;
    lastWritten_.reset(); // nor does the file hold the last save's song any more
}

// Tells whether the song is still as the last rebuild left it. Without a record of that rebuild,
// the file decides.
bool Project::songAsRebuilt(const ProjectBytes& bytes, const Path& file) const {
    // The last rebuild's own song holds the state an undo or a redo put back (playhead, mixer).
    if (rebuiltSong_ && rebuiltSong_->generation == rebuilds_.load()) return bytes.sameBytesAs(rebuiltSong_->bytes);
    return sameAsFile(bytes, file);
}

// Goes from the cheapest test to the dearest: the stamp of the last save, then the size, then the
// full contents. A missing or unreadable file counts as different, so the caller writes.
bool Project::sameAsFile(const ProjectBytes& bytes, const Path& file) const {
    const std::optional<platform::fs::FileStamp> stamp = platform::fs::fileStamp(file);
    if (!stamp) return false;
    // Untouched since the last save (a write, a rename, an undo's exchange would have changed
    // its stamp): it holds that save's bytes, whose unchanged pieces this song shares.
    if (lastWritten_ && lastWritten_->path == file && lastWritten_->stamp == *stamp)
        return bytes.sameBytesAs(lastWritten_->bytes);
    if (uint64_t(stamp->size) != bytes.size()) return false;
    const auto saved = platform::fs::readFile(file);
    return saved && bytes.equals(*saved);
}

void Project::reportSaveFailure(const Path& file, int error) {
    std::fprintf(stderr, "project not saved: %s: the file could not be written (%s)\n", file.c_str(),
                 error != 0 ? std::strerror(error) : "cause unknown");
    saveFailure_.failed(error);
}

void Project::saveInBackground() {
    saveInBackgroundWithUndoType(0, 0);
}

// Queues the save and returns without waiting for the disk. A snapshot ties the step to the song
// as it is now; without one, the song is serialised when the turn comes.
void Project::saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber) {
    // The song as this edit left it: later edits must not reach this step's file. The edits come on
    // the main thread; the other callers (a transport stop with its playback lock held, a hosted
    // unit's observer) ask for the song as their turn finds it, as the serialising costs milliseconds.
    std::optional<Snapshot> snapshot = platform::isMainThread() ? snapshotUnlessRebuilding() : std::nullopt;
    // Such a step may turn out empty, because the rebuild replaced the song the edit was made in.
    // The mark makes writeSave() keep it only if the song has changed since.
    const bool duringRebuild = !snapshot && loading() && !ownsRebuild();
    queueSave(std::move(snapshot), undoType, trackNumber, duringRebuild);
}

void Project::queueSave(std::optional<Snapshot> snapshot, int32_t undoType, uint16_t trackNumber,
                        bool afterRebuild) {
    {
        std::lock_guard<std::mutex> guard(backgroundSavesLock_);
        // Counted before the work is handed over, so that waitForBackgroundSaves() cannot find
        // zero while a save is on its way.
        ++backgroundSaves_;
    }
    platform::DispatchQueue::global(platform::QueuePriority::Default)
        .async([this, undoType, trackNumber, afterRebuild, snapshot = std::move(snapshot),
                turn = historyTurns_.take()]() mutable {
            turn->waitForEarlierTurns();
            {
                std::lock_guard guard(saveLock_);
                if (loading())
                    std::fprintf(stderr, "project not saved (type %d): a load, an undo or a redo runs\n",
                                 int(undoType));
                else
                    writeSave(std::move(snapshot), undoType, trackNumber, afterRebuild);
            }
            // Given up before the count falls, so that a waiter returning from
            // waitForBackgroundSaves() does not find this turn still open.
            turn.reset();
            std::lock_guard<std::mutex> guard(backgroundSavesLock_);
            // Notified with the lock held: the waiter may be the destructor, which must not
            // destroy the condition variable while it is still being used here.
            if (--backgroundSaves_ == 0) backgroundSavesDone_.notify_all();
        });
}

// Must not be called inside a rebuild or with saveLock_ held: the queued saves need both the turn
// and the lock, and the wait would not end.
void Project::waitForBackgroundSaves() {
    std::unique_lock<std::mutex> lock(backgroundSavesLock_);
    backgroundSavesDone_.wait(lock, [this] { return backgroundSaves_ == 0; });
}

// Emptying and upkeep

void Project::clear() {
    AudioUnitLoader::sharedInstance().reset();
    trashUnusedAudioFiles();
    // Has to come before the name is emptied, since setProjectFileName() passes the empty name on
    // to the undo manager.
    undoManager().deleteRedos();
    setProjectFileName("");
    clearAllButUndos();
}

// Leaves the project's name and its history alone, which undo, redo and the recovery of a damaged
// project need for the load that follows.
void Project::clearAllButUndos() {
    // Playback, sources and inputs stop first, so that nothing plays through the tracks and buses
    // while they are removed.
    Sequencer::sharedInstance().setPlaying(false);
    Sonnery& engine = Sonnery::sharedInstance();
    engine.player().stopSourcesWithInstrId(kAllInstruments, kStopSourcesWaitSeconds);
    engine.inputMonitor().removeAllInputs();
    song_->clear();
    AudioController::sharedInstance().clearBuses();
    song_->automator().deleteAllAutomations();
}

void Project::deleteUnusedAutomations() {
    Automator& automator = song_->automator();
    std::vector<uint32_t> types;
    std::vector<int32_t> targets;
    automator.getAutomationTypes(&types, &targets);
    // The set visits a target once even if several of its parameters are automated. The targets
    // were collected beforehand, so deleting does not disturb the walk.
    for (const int32_t target : std::set<int32_t>(targets.begin(), targets.end())) {
        if (!isAutomationTargetUnused(*song_, target)) continue;
        automator.deleteAutomationWithType(0, target);
        automator.setMode(0, target);
    }
}

void Project::unloadUnusedAUX() {
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    if (!host) return;
    for (const uint32_t id : host->getConnectedNodeUniqueIds())
        if (!song_->hasAUXPluginWithUniqueId(id))
            if (auto node = host->getConnectedNodeWithUniqueId(id)) host->disconnectNode(node);
}

// Quantizes the MIDI regions among those given and skips the others, null ones included. Without a
// MIDI region nothing is recalculated and no undo step is made.
void Project::applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& regions) {
    QuantParams q;
    {
        std::lock_guard<std::mutex> guard(quantizationLock_);
        // The song's current metre and full hardness are written into the project's own settings,
        // so they stay in effect afterwards. The copy lets the notes be quantized without holding
        // the lock.
        quantization_.ticksPerBar = song_->ticksPerBar();
        quantization_.ticksPerBeat = song_->ticksPerBeat();
        quantization_.hardness = 1.0f;
        q = quantization_;
    }
    bool quantized = false;
    for (const std::shared_ptr<RegionTemplate>& region : regions) {
        if (auto midi = std::dynamic_pointer_cast<MidiRegion>(region)) {
            midi->quantizeNotes(midi->notes(), q, false);
            quantized = true;
        }
    }
    if (!quantized) return;
    song_->calculateEventsAndNotify(true);
    saveWithUndoType(kUndoTypeAutoQuantization, 0);
}

// Made on first use and kept for the life of the project.
TrackFreezer& Project::freezer() {
    if (!freezer_) {
        TrackFreezer::Services services;
        services.project = this;
        freezer_ = std::make_unique<TrackFreezer>(std::move(services));
    }
    return *freezer_;
}

void Project::freezeTrack(const std::shared_ptr<TrackTemplate>& track) {
    freezer().freezeTrack(track);
}

void Project::unfreezeTrack(const std::shared_ptr<TrackTemplate>& track) {
    freezer().unfreezeTrack(track);
}

void Project::didReceiveMemoryWarning() {
    song_->freeUnusedMem();
}

// Undo and redo

bool Project::undo(std::optional<uint64_t> openedProject, std::shared_ptr<HistoryTurns::Turn> turn) {
    return undoRedoWrapper(true, openedProject, std::move(turn));
}

bool Project::redo(std::optional<uint64_t> openedProject, std::shared_ptr<HistoryTurns::Turn> turn) {
    return undoRedoWrapper(false, openedProject, std::move(turn));
}

// Exchanges the project file with a history step, reloads the song and puts back what the step did
// not change. False means it was refused, dropped or failed.
bool Project::undoRedoWrapper(bool undo, std::optional<uint64_t> openedProject,
                              std::shared_ptr<HistoryTurns::Turn> turn) {
    // Held to the end: the background saves asked for meanwhile follow the reloaded state.
    if (ownsRebuild()) return false;
    Rebuild rebuild(*this, std::move(turn));
    if (!rebuild.began()) return false;
    // Tested after the wait for the turn, because another project may have been opened in the
    // meantime.
    if (openedProject && *openedProject != projectsOpened()) {
        std::fprintf(stderr, "%s dropped: it was asked for a project that is no longer open\n",
                     undo ? "undo" : "redo");
        return false;
    }
    {
        // The edits a full disk refused become steps first, so that this one takes back the last.
        std::lock_guard guard(saveLock_);
        if (!refusedSteps_.empty()) keepRefusedStepsLocked(projectFilePath());
    }
    // Done while the song still has its units, so that the reload can take them up again instead
    // of starting them anew.
    AudioUnitLoader::sharedInstance().cacheAudioUnits();
    KeptState kept = captureKeptState();
    // The cursor stands on the newest step that can be undone: at 5, undo exchanges step 5 and
    // redo step 6. It is read before the exchange moves it.
    const uint32_t step = undo ? undoManager().cursor() : undoManager().cursor() + 1;
    kept.undoType = undoManager().getUndoTypeForCursor(step);
    kept.changedTrack = undoManager().getTrackNumberForCursor(step);
    const bool adds = kTypesAddingTrack.contains(kept.undoType);
    const bool removes = kTypesRemovingTrack.contains(kept.undoType);
    // Undoing a removal brings the track back, and so does redoing an addition; the other two
    // cases take one away.
    kept.trackReappears = undo ? removes : adds;
    kept.trackDisappears = undo ? adds : removes;

    setEngineHostsAllowDisconnecting(false);
    bool result = false;
    // Whatever the reload throws as a std::exception ends here, so that finishUndoRedo() still
    // runs and the hosts may disconnect again.
    try {
        result = exchangeAndReload(undo, kept);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s: %s\n", undo ? "undo" : "redo", projectFilePath().c_str(), e.what());
    }
    finishUndoRedo();
    rebuild.atEnd([this] {
        trashUnusedAudioFiles();
        deleteUnusedCacheFiles();
        loadRequiredInstr();
        post("trashFolderChanged");
    });
    return result;
}

Project::KeptState Project::captureKeptState() const {
    KeptState kept;
    {
        // Held so that the track list cannot change while the records are collected.
        platform::MonitorGuard lock(song_->tracksLock());
        for (const std::shared_ptr<TrackTemplate>& track : song_->tracks())
            kept.tracks.push_back(KeptTrackSettings::capture(*track));
    }
    kept.looping = song_->looping();
    kept.cursor = song_->cursor();
    kept.markerLeft = song_->markerLeft();
    kept.markerRight = song_->markerRight();
    kept.snapTicks = snapTicks_.load();
    kept.quantization = quantization();
    const Keyboard& keyboard = Keyboard::sharedInstance();
    kept.lowerRowLeftKey = keyboard.lowerRowLeftKey();
    kept.lowerRowRightKey = keyboard.lowerRowRightKey();
    kept.velocityEnabled = keyboard.velocityEnabled();
    const std::shared_ptr<TrackTemplate> selected = song_->selectedTrack();
    kept.selectedTrack = selected ? selected->trackNumber() : 0;
    return kept;
}

bool Project::exchangeAndReload(bool undo, const KeptState& kept) {
    // Remembered before the exchange, which moves the cursor; a damaged step is later set aside
    // under this number.
    const uint32_t step = undo ? undoManager().cursor() : undoManager().cursor() + 1;
    if (!(undo ? undoManager().undo() : undoManager().redo())) {
        // The history puts every file back when an exchange fails, and tells why: nothing is damaged,
        // and the song stays as shown, with the edits a full disk kept out of the file.
        return false;
    }
    // Comes after the successful exchange, since a failed one leaves the song and its refused
    // edits in use.
    forgetRefusedSteps();
    clearAllButUndos();
    if (!reloadProjectFile()) {
        // The step is damaged: once back in its place it goes aside, so that the steps below stay usable.
        const std::string whatIsWrong = projectFileIO_->lastLoadError();
        // The step may be set aside only when it is back in its place in the history. Undone step
        // 5, for instance, has to be step 5 again.
        if (restoreShownState(undo, kept)) undoManager().setAsideDamagedStep(step, undo, whatIsWrong);
        return false;
    }
    applyKeptState(withTrackCountOfReload(undo, kept));
    return true;
}

Project::KeptState Project::withTrackCountOfReload(bool undo, const KeptState& kept) const {
    KeptState reloaded = kept;
    if (kept.undoType == kUndoTypeAudioAdded) {
        // An import may or may not have made a track, so the counts decide. Undoing from 5 tracks
        // to 4 means one disappeared; redoing from 4 to 5 means one came back; equal counts mean
        // neither.
        const size_t count = song_->getTrackCount();
        reloaded.trackDisappears = undo && count + 1 == kept.tracks.size();
        reloaded.trackReappears = !undo && count == kept.tracks.size() + 1;
    }
    return reloaded;
}

// Reverses the exchange with the opposite call and loads the shown state again. The answer tells
// whether the exchange was reversed, even if the reload after it failed.
bool Project::restoreShownState(bool undo, const KeptState& kept) {
    // The step goes back to its place as it is, and the project file holds the shown state again.
    const bool reversed = undo ? undoManager().redo() : undoManager().undo();
    if (!reversed)
        std::fprintf(stderr, "%s failed: %s: the exchange could not be reversed\n", undo ? "undo" : "redo",
                     projectFilePath().c_str());
    clearAllButUndos();
    if (reversed && reloadProjectFile()) {
        KeptState shown = kept;
        // With the step's data blanked, the records match the tracks one to one and no setting is
        // left out as the step's own.
        shown.undoType = 0;
        shown.changedTrack = 0;
        shown.trackReappears = false;
        shown.trackDisappears = false;
        applyKeptSettings(shown); // the file is as the last save left it
        return true;
    }
    copyAudioFilesToAudioDirForProject(projectFilePath().string());
    return reversed;
}

bool Project::reloadProjectFile() {
    // Locked for this one read, so that undo and redo do not switch the sample rate or bit depth,
    // and released right after it.
    projectFileIO_->setLockSampleAndBitRate(true);
    const bool loaded = projectFileIO_->loadProjectFromFile(projectFilePath());
    projectFileIO_->setLockSampleAndBitRate(false);
    // The kept settings applied next must not be overwritten by the load's late input tasks.
    projectFileIO_->waitForTrackInputs();
    if (!loaded)
        std::fprintf(stderr, "project reload failed: %s: %s\n", projectFilePath().c_str(),
                     projectFileIO_->lastLoadError().c_str());
    return loaded;
}

void Project::applyKeptState(const KeptState& kept) {
    applyKeptSettings(kept);
    // The file holds the step's mixer: a kill before the next save would bring it back.
    writeRebuiltSong_ = true;
}

void Project::applyKeptSettings(const KeptState& kept) {
    // Disarmed before the selection changes; selectTrackAfterReload() arms the new selection when
    // the settings ask for it.
    if (const std::shared_ptr<TrackTemplate> selected = song_->selectedTrack()) selected->setArmed(false);
    song_->setLooping(kept.looping);
    song_->setCursor(kept.cursor);
    song_->setMarkerLeft(kept.markerLeft);
    song_->setMarkerRight(kept.markerRight);
    setSnapTicks(kept.snapTicks);
    setQuantization(kept.quantization);
    Keyboard& keyboard = Keyboard::sharedInstance();
    keyboard.setLowerRowLeftKey(kept.lowerRowLeftKey);
    keyboard.setLowerRowRightKey(kept.lowerRowRightKey);
    keyboard.setVelocityEnabled(kept.velocityEnabled);
    post("applyKeyboardViewParams");
    // After a move, the kept records are in another order than the reloaded tracks, so applying
    // them by position would give tracks each other's settings.
    if (kept.undoType == kUndoTypeTracksMoved) return;

    const uint16_t trackCount = song_->getTrackCount();
    const std::vector<int> records = KeptTrackSettings::recordIndexForTracks(
        trackCount, kept.tracks.size(), kept.changedTrack, kept.trackReappears, kept.trackDisappears);
    for (uint16_t number = 1; number <= trackCount; ++number) {
        const int record = records[number - 1];
        const std::shared_ptr<TrackTemplate> track = song_->getTrackNumber(number);
        // A negative index marks a track without a kept record, such as one that has just
        // reappeared; it keeps the values from the file.
        if (record < 0 || !track) continue;
        const bool changed = number == kept.changedTrack;
        // What the step itself changed has to come from the file. When a volume change on track 3
        // is undone, track 3 takes the file's volume while the other tracks get their kept ones.
        // The automation exception holds for all tracks.
        const KeptTrackSettings::Exceptions exceptions{changed && kept.undoType == kUndoTypePan,
                                                       changed && kept.undoType == kUndoTypeVolume,
                                                       changed && kept.undoType == kUndoTypeInstrument,
                                                       kept.undoType == Sequencer::kAutomationUndoType};
        kept.tracks[size_t(record)].applyTo(*track, exceptions, song_->tempo());
    }
    selectTrackAfterReload(kept);
}

void Project::selectTrackAfterReload(const KeptState& kept) {
    uint16_t number = KeptTrackSettings::selectedTrackAfterReload(kept.selectedTrack, song_->getTrackCount(),
                                                                  kept.changedTrack, kept.trackReappears,
                                                                  kept.trackDisappears);
    // Covers a number that no longer names a track, including 0 when nothing was selected.
    if (!song_->getTrackNumber(number)) number = 1;
    Settings& settings = Settings::sharedInstance();
    const bool autoArm = settings.autoArmSelectedTrack();
    // Switched off for the call, so that selecting does not arm the track by itself; the user's
    // setting is put back directly afterwards and then applied by hand.
    settings.setAutoArmSelectedTrack(false);
    TrackMediator::selectTrack(number);
    settings.setAutoArmSelectedTrack(autoArm);
    const std::shared_ptr<TrackTemplate> selected = song_->selectedTrack();
    if (autoArm && selected && !selected->armed()) selected->setArmed(true);
}

// Runs after success and failure alike. The units are loaded before the cache is emptied, because
// the loader may still draw on it, and units the reloaded song does not use are disconnected last,
// once that is allowed again.
void Project::finishUndoRedo() {
    setEngineHostsAllowDisconnecting(true);
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    loader.initAUsAfterLoading();
    loader.waitUntilLoadingIsComplete();
    loader.clearCachedAudioUnits();
    unloadUnusedAUX();
}

} // namespace tonaro
