/*
 * Renders the song to an audio file by playing it through the engine, either once or one soloed
 * track per pass, then trims, normalizes, converts or moves the file into place. start() sets a
 * pass up and starts the transport; finish() closes the file and leads through endPass() to the
 * next pass or to finishedSuccessful(). cancel(), renderStopped() and failPass() end a run early
 * and raise runId_, by which background work of the old run knows to stop. monitor_ guards the
 * change between rendering and not rendering, fieldsLock_ the paths, blocks and the sound being
 * normalized, and liveInputLock_ the gate for live notes.
 */
#include "Model/Audio/Mixdown.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Dispatch.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::post;

namespace fs = std::filesystem;

namespace {

constexpr int kMixdownInputType = 0;
constexpr int32_t kAny = -1;
constexpr float kFullScale = 1.0f;
constexpr float kBytesPerMb = 1048576.0f;
// Two channels of two bytes each.
constexpr float kBytesPer16BitStereoFrame = 4.0f;
// The factors leave room for two files at once: convert() deletes the rendered file after the
// encoded one is complete.
constexpr float kAacSpaceFactor = 1.5f;
constexpr float kFlacSpaceFactor = 2.0f;
constexpr uint32_t kBitsPerKbit = 1000;
constexpr uint8_t kMasterBusNumber = 1;

/** Counts a cancel in progress for its scope: the playback thread's end leaves the mixdown to it. */
class CancellingScope final {
public:
    // A count instead of a flag, since cancel() and abortStart() may overlap: the first to leave
    // must not hide the other from renderStopped().
    explicit CancellingScope(std::atomic<int>& count) : count_(count) { ++count_; }
    ~CancellingScope() { --count_; }
    CancellingScope(const CancellingScope&) = delete;
    CancellingScope& operator=(const CancellingScope&) = delete;

private:
    std::atomic<int>& count_;
};

void showNormalizeFailedPopup() {
    // finish() may run off the main thread, so the popup is queued to the main one.
    platform::DispatchQueue::main().async([] {
        PopupContent popup;
        popup.title = "Normalize Failed";
        popup.text = "Normalization of the mixdown audio file resulted in an error. Make sure that there is "
                     "enough free disk space available";
        popup.icon = "popup_icon_error";
        popup.hasOkBtn = true;
        PopupPresenter::shared().showMessage(popup, true);
    });
}

} // namespace

Mixdown::Mixdown() : Mixdown(Services{}) {}

Mixdown::Mixdown(Services services) : services_(std::move(services)) {}

Mixdown::~Mixdown() {
    // A conversion or a queued pass may still hold this object.
    while (pendingTasks_.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Mixdown& Mixdown::sharedInstance() {
    static Mixdown* instance = new Mixdown(); // lives for the process
    return *instance;
}

// Services

Sonnery& Mixdown::sonnery() const {
    // A service that was given wins; otherwise the shared instance is looked up at the call, not
    // at construction. The accessors below follow the same pattern.
    return services_.sonnery ? *services_.sonnery : Sonnery::sharedInstance();
}

Song& Mixdown::song() const {
    return services_.song ? *services_.song : Project::sharedInstance().song();
}

Sequencer& Mixdown::sequencer() const {
    return services_.sequencer ? *services_.sequencer : Sequencer::sharedInstance();
}

AudioController& Mixdown::audioController() const {
    return services_.audioController ? *services_.audioController : AudioController::sharedInstance();
}

AudioFileConverter& Mixdown::converter() const {
    return services_.converter ? *services_.converter : AudioFileConverter::sharedInstance();
}

FileManager& Mixdown::fileManager() const {
    return services_.fileManager ? *services_.fileManager : FileManager::sharedInstance();
}

Settings& Mixdown::settings() const {
    return services_.settings ? *services_.settings : Settings::sharedInstance();
}

float Mixdown::availableDiskMb() const {
    return services_.availableDiskMb ? services_.availableDiskMb() : FileManager::getAvailableDiskMB();
}

bool Mixdown::projectLoading() const {
    return services_.projectLoading ? services_.projectLoading() : Project::sharedInstance().loading();
}

void Mixdown::waitForInstruments() const {
    if (services_.waitForInstruments) {
        services_.waitForInstruments();
        return;
    }
    // A set asked for before the song's last change may have unloaded an instrument it now
    // plays, and the track's own notice may not have asked for the song's set yet.
    Project::sharedInstance().loadRequiredInstr();
    InstrLibrary::sharedInstance().waitForBackgroundLoads();
}

void Mixdown::runInBackground(std::function<void()> task) {
    // Counted before the task is queued and released as its last step, so the destructor's wait
    // covers a task that has not begun yet.
    ++pendingTasks_;
    auto guarded = [this, task = std::move(task)] {
        task();
        --pendingTasks_;
    };
    if (services_.runInBackground)
        services_.runInBackground(std::move(guarded));
    else
        platform::DispatchQueue::global(platform::QueuePriority::Default).async(std::move(guarded));
}

void Mixdown::allowInterAppStartStop(bool allow) const {
    if (SNInterAppAudio* host = sonnery().interAppAudio()) host->setAllowStartStop(allow);
}

// Settings

std::string Mixdown::path() const {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    return path_;
}

void Mixdown::setPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    path_ = path;
}

void Mixdown::setFinishBlock(std::function<void()> block) {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    finishBlock_ = std::move(block);
}

void Mixdown::setCancelBlock(std::function<void()> block) {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    cancelBlock_ = std::move(block);
}

// File names

fs::path Mixdown::getTempPath() const {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    return tempPath_;
}

void Mixdown::setTempPath(const fs::path& path) {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    tempPath_ = path;
}

fs::path Mixdown::getTrackPath(uint16_t number) const {
    const fs::path destination(path());
    const std::shared_ptr<TrackTemplate> track = song().getTrackNumber(number);
    const std::string name =
        fileManager().getValidFileName(track ? track->name() : std::optional<std::string>()).value_or("");
    std::string extension = destination.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    char number4[8];
    std::snprintf(number4, sizeof number4, "%04u", unsigned(number));
    return destination.parent_path() /
           (destination.stem().string() + " - " + number4 + " - " + name + "." + extension);
}

fs::path Mixdown::finalPathOfPass() const {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    return passTarget_;
}

void Mixdown::choosePassTarget() {
    // Worked out before fieldsLock_ is taken: path() and getTrackPath() lock that same mutex,
    // which is not recursive.
    fs::path target = separateTracks_ ? getTrackPath(processingTrackNumber_) : fs::path(path());
    // Free now: the note of an unfinished pass names the file that this pass alone makes.
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    std::lock_guard<std::mutex> guard(fieldsLock_);
    passTarget_ = target;
}

// Disk space

bool Mixdown::checkDiskSpace() {
    Song& song = this->song();
    const uint32_t start = rangeStartTick_, end = rangeEndTick_;
    // An empty or reversed range counts as the whole song here.
    const uint32_t ticks = rangeEnabled_ && start < end ? end - start : song.getRealLength();
    const float seconds = song.convertTicksToSeconds(int32_t(ticks));
    // One minute at 44100 Hz is 60 × 44100 × 4 = 10584000 bytes, about 10.1 MB. With AAC that
    // becomes about 15.1 MB, and with eight separate tracks about 121 MB.
    float neededMb = seconds * sonnery().engine().sampleRate() * kBytesPer16BitStereoFrame / kBytesPerMb;
    if (convertToAac_)
        neededMb *= kAacSpaceFactor;
    else if (convertToFlac_)
        neededMb *= kFlacSpaceFactor;
    if (separateTracks_) neededMb *= float(song.getTrackCount());
    const float freeMb = availableDiskMb();
    return freeMb > neededMb || freeMb < 0.0f; // nothing known: no refusal; 0 MB is known and too little
}

// Live input

bool Mixdown::playLiveInput(const std::function<void()>& play) {
    // The shared lock is held while play() runs, so several threads can play at once, and
    // startRenderingToFile(), which takes the lock exclusively, waits for the notes being started
    // before it closes the gate.
    std::shared_lock<std::shared_mutex> gate(liveInputLock_);
    if (liveInputBlocked_) return false;
    play();
    return true;
}

// Starting

Mixdown::StartOutcome Mixdown::start() {
    // A path such as "/music/" has no file name and is refused, as is a start while another pass
    // is running.
    if (running_ || fs::path(path()).filename().empty()) return StartOutcome::NotStarted;
    // A load still queued would take the samples from the playback thread while it renders.
    waitForInstruments();
    // Compared again before rendering starts, so a cancel between two track passes also stops a
    // pass that is still being set up.
    const uint64_t run = runId_;
    Song& song = this->song();
    song.rememberMonitoredSoundLanes();
    song.monitorAllSoundLanes(false, false);
    if (separateTracks_ && !prepareTrackPass()) {
        unmuteAfterSeparateTracks(); // the tracks went away during the run
        song.recallMonitoredSoundLanes();
        return StartOutcome::NotStarted;
    }
    converter().resetProgress();
    // Separate track passes share this temporary name, because path() keeps the chosen destination
    // until the last pass. Whatever lies there is deleted before the pass writes.
    const fs::path tempPath = fileManager().tempDir() / fs::path(path()).filename();
    setTempPath(tempPath);
    FileManager::deletePath(tempPath);
    if (sequencer().playing()) sequencer().setPlaying(false);
    // A load stops the transport after it began: one that begins from here on is seen below.
    const uint64_t stops = sequencer().stopRequests();
    if (projectLoading()) {
        undoStartSetUp();
        return StartOutcome::ProjectLoading;
    }
    rememberEngineSettings();
    choosePassTarget();
    if (!stillCurrent(run) || !startRenderingToFile(tempPath.string())) {
        // The engine settings were already changed, so they are given back along with the mutes
        // and the monitoring. The steps before this point need undoStartSetUp() alone.
        running_ = false;
        restoreEngineSettings();
        undoStartSetUp();
        return StartOutcome::NotStarted;
    }
    running_ = true;
    restartEffects();
    restartSynthsForRender();
    // Without a usable range the ticks are set to the whole song, so the code that follows can
    // rely on them.
    if (!rangeEnabled_ || rangeEndTick_ < rangeStartTick_) {
        rangeStartTick_ = 0;
        rangeEndTick_ = song.getRealLength();
    }
    const int32_t cursor = song.cursor();
    // The pass number is 0 for a mixdown in one file and 1 for the first separate track. Later
    // passes start from wherever the previous one left the cursor, which must not replace the
    // user's position.
    if (processingTrackNumber_ <= 1) cursorBefore_ = cursor; // the run's first pass
    song.setCursor(int32_t(rangeStartTick_.load()));
    // Written before the transport runs, so an app that ends during the render finds the note at
    // its next start.
    noteUnfinishedPass(finalPathOfPass());
    sequencer().setPlaying(true);
    song.setLastCursor(cursor);
    // The transport plays from here on: a later stop cancels the render on the playback thread.
    if (sequencer().stopRequests() != stops && abortStart()) return StartOutcome::ProjectLoading;
    post("mixdownChanged");
    return StartOutcome::Started;
}

void Mixdown::undoStartSetUp() {
    if (separateTracks_) unmuteAfterSeparateTracks();
    song().recallMonitoredSoundLanes();
}

bool Mixdown::abortStart() {
    // Entered before the transport stops, so renderStopped() leaves the ending to this method.
    CancellingScope scope(cancelling_);
    sequencer().setPlaying(false);
    platform::MonitorGuard lock(monitor_);
    // The render may have ended meanwhile, or a stop from outside have cancelled it already.
    if (!running_ || !renderFileWriter_) return false;
    // abortRun() leaves running_ set; it is cleared here because this path does not go through
    // endWithoutSuccess(). The caller of start() gets the outcome and the cancel block stays in
    // place.
    abortRun();
    running_ = false;
    undoStartSetUp();
    song().setCursor(cursorBefore_);
    forgetUnfinishedPass(finalPathOfPass());
    return true;
}

void Mixdown::restartEffects() {
    // The buses are gathered under the track lock and restarted after it is released, so the lock
    // is not held during the effects' restart.
    std::vector<std::shared_ptr<SNBus>> buses;
    {
        Song& song = this->song();
        platform::MonitorGuard lock(song.tracksLock());
        for (const auto& track : song.tracks())
            buses.push_back(track->bus());
    }
    AudioController& audio = audioController();
    for (uint16_t k = 0; k < audio.getSendBusCount(); ++k)
        buses.push_back(audio.getSendBus(k));
    buses.push_back(audio.getOutputBusNumber(kMasterBusNumber));
    EffectMediator::restartEffectsOfTheSet(buses);
}

void Mixdown::restartSynthsForRender() {
    Song& song = this->song();
    platform::MonitorGuard lock(song.tracksLock());
    uint32_t number = 0; // the track's place in the song, which a saved project keeps
    for (const auto& track : song.tracks()) {
        // Tracks of other kinds count too: in a song of an audio track followed by a MIDI track,
        // the synth of the latter gets number 2.
        ++number;
        const auto* midi = dynamic_cast<const MidiTrack*>(track.get());
        const std::shared_ptr<Instrument> instr = midi != nullptr ? midi->instr() : nullptr;
        if (instr != nullptr && instr->synth() != nullptr) instr->synth()->restartForRender(number);
    }
}

bool Mixdown::prepareTrackPass() {
    Song& song = this->song();
    // The number goes up by one per pass: with three tracks the passes are 1, 2 and 3, and
    // finish() takes the third as the last. The new number is stored before the check, so a
    // refusal needs unmuteAfterSeparateTracks() to set it back to 0.
    const uint16_t number = uint16_t(processingTrackNumber_ + 1);
    processingTrackNumber_ = number;
    if (number > song.getTrackCount()) return false;
    song.muteAllTracks(true);
    song.setTrackSolo(song.getTrackNumber(number), true);
    return true;
}

void Mixdown::rememberEngineSettings() {
    // Must be paired with restoreEngineSettings(): a second call in between would remember the
    // mixdown's own polyphony and zero delay as the user's.
    SNPlayer& player = sonnery().player();
    previousPolyphony_ = player.polyphony();
    player.setPolyphony(kMixdownPolyphony);
    AudioController& controller = audioController();
    previousOutputDelay_ = controller.outputDelay();
    controller.setOutputDelay(0.0f);
}

void Mixdown::restoreEngineSettings() {
    sonnery().player().setPolyphony(previousPolyphony_);
    audioController().setOutputDelay(previousOutputDelay_);
}

void Mixdown::unmuteAfterSeparateTracks() {
    song().muteAllTracks(false);
    // 0 makes the next start() begin at track 1, and together with a cleared running_ it tells
    // cancel() that nothing is left to end.
    processingTrackNumber_ = 0;
}

bool Mixdown::startRenderingToFile(const std::string& path) {
    platform::MonitorGuard lock(monitor_);
    if (running_) return false;
    Sonnery& sonnery = this->sonnery();
    renderFileWriter_.reset();
    // The old writer is released on its own line first, so it is gone before the new file is
    // created. FLAC passes render at kFlacBitDepth, the others at the song's bit rate setting.
    renderFileWriter_ =
        SNAudioFileWriter::create(path, kMixdownInputType, 0, true, sonnery.engine().sampleRate(),
                                  convertToFlac_ ? kFlacBitDepth : song().bitRate());
    // Checked before the engine is touched: on failure there is no gate, player or engine state to
    // give back here.
    if (!renderFileWriter_) return false;
    renderFileWriter_->setRecording(true);
    {
        // After the notes played now, before the voices go: the file takes no live input.
        std::unique_lock<std::shared_mutex> gate(liveInputLock_);
        liveInputBlocked_ = true;
    }
    allowInterAppStartStop(false);
    sonnery.forceIdle();
    SNPlayer& player = sonnery.player();
    player.removeAllSources(true);
    player.silenceAllSynths();
    sonnery.router().clearEffectBuffers();
    sonnery.engine().setEnabled(false);
    setPlayerChecks(false);
    // Offline rendering needs both the realtime option and the compatibility setting to be off.
    sonnery.setRenderingOffline(!realtime_ && !settings().mixdownCompatibility());
    renderedFrames_ = 0;
    return true;
}

void Mixdown::setPlayerChecks(bool on) const {
    SNPlayer& player = sonnery().player();
    player.setBackgroundCaching(on);
    player.setSyncCheckEnabled(on);
    player.setHangingSourceCheckEnabled(on);
}

bool Mixdown::stopRenderingToFile() {
    platform::MonitorGuard lock(monitor_);
    // running_ must still be set when a pass ends, or the file would not be closed and the engine
    // would stay disabled. Between passes this return makes the call harmless for abortRun().
    if (!running_) return true;
    // closeFile() decides whether the data reached the disk; finish() fails the pass on false.
    // After a cancel during conversion the writer is already gone and the answer is true.
    const bool intact = !renderFileWriter_ || renderFileWriter_->closeFile();
    renderFileWriter_.reset();
    Sonnery& sonnery = this->sonnery();
    // The mixdown's voices are removed before the gate opens, so notes played live from then on
    // are not stopped with them.
    sonnery.player().stopSourcesWithTrackId(kAny, kAny, kAny, kAny, SNPlayer::kUrgencyRemove);
    {
        std::unique_lock<std::shared_mutex> gate(liveInputLock_);
        liveInputBlocked_ = false;
    }
    sonnery.router().clearEffectBuffers();
    setPlayerChecks(true);
    sonnery.setRenderingOffline(false);
    sonnery.engine().setEnabled(true);
    if (SNInterAppAudio* host = sonnery.interAppAudio()) host->setAllowSilence(false);
    return intact;
}

// Finishing a pass

void Mixdown::finish() {
    // Copies what the later steps need under monitor_ and then works without it, so cancel() can
    // get in during trimming, normalizing or converting. running_ stays set for that whole time
    // and is cleared by endPass() or endWithoutSuccess().
    uint64_t run;
    fs::path tempPath, finalPath;
    bool last, written;
    {
        platform::MonitorGuard lock(monitor_);
        if (!running_ || path().empty()) return;
        run = runId_;
        tempPath = getTempPath();
        finalPath = finalPathOfPass();
        sequencer().setPlaying(false);
        written = stopRenderingToFile();
        restoreEngineSettings();
        // Decided before unmuteAfterSeparateTracks() sets the pass number back to 0.
        last = !separateTracks_ || processingTrackNumber_ >= song().getTrackCount();
        if (separateTracks_ && last) {
            unmuteAfterSeparateTracks();
            converter().resetProgress();
        }
        if (last) setPath(finalPath.string());
    }
    if (!written) {
        failPass(tempPath, "the rendered file could not be written", run);
        return;
    }
    // Trimming comes first, so normalizing measures the level of the range and not of a tail that
    // is cut off.
    if (rangeNeedsTrim()) trimToRange(tempPath.string());
    if (normalize_ && !normalize(tempPath.string())) showNormalizeFailedPopup();
    if (!stillCurrent(run)) return; // cancelled meanwhile
    if (convertToAac_ || convertToFlac_) {
        const ConversionKind kind = convertToAac_ ? ConversionKind::Aac : ConversionKind::Flac;
        beginConversion();
        runInBackground(
            [this, kind, tempPath, finalPath, last, run] { convert(kind, tempPath, finalPath, last, run); });
        return;
    }
    fs::path target = finalPath;
    if (!FileManager::movePathToRenameIfExists(tempPath, target, true)) {
        failPass(tempPath, "the file could not be moved into place", run);
        return;
    }
    if (last) setPath(target.string()); // the name taken beside an earlier file
    // The note holds the name chosen before the pass, so that one is matched and not `target`,
    // which the move may have changed.
    forgetUnfinishedPass(finalPath);
    // The next pass goes to a background task, because this method may be running on the playback
    // thread, which start() needs free to play again.
    endPass(last, true, run);
}

bool Mixdown::rangeNeedsTrim() const {
    const uint32_t start = rangeStartTick_, end = rangeEndTick_;
    if (!rangeEnabled_ || start >= end) return false;
    if (!tailEnabled_) return true;
    // With the tail enabled, the cursor tells how far the render went. For a range ending at tick
    // 7680, a cursor from 7680 to 7680 + kNoTailTicks asks for a trim, while one further on means
    // a tail was rendered and is kept. The sums are in 64 bits so an end near the top of the range
    // cannot wrap.
    const int64_t cursor = song().cursor();
    return cursor >= int64_t(end) && cursor <= int64_t(end) + kNoTailTicks; // no tail was rendered
}

void Mixdown::convert(ConversionKind kind, const fs::path& tempPath, const fs::path& finalPath, bool last,
                      uint64_t run) {
    AudioFileConverter& converter = this->converter();
    // `failure` may point into `reason`, which is therefore declared outside the try block and
    // outlives the handler.
    const char* failure = nullptr;
    std::string reason;
    try {
        if (kind == ConversionKind::Aac) {
            // The converter answers with an empty path when it was cancelled. The bitrate is
            // passed in bits: 192 becomes 192000.
            if (converter.convertWavToAAC(tempPath, finalPath, bitrate_ * kBitsPerKbit).empty())
                failure = "AAC conversion cancelled";
        } else if (!converter.convertWavToFlac(tempPath, finalPath, compression_)) {
            failure = "FLAC encoding failed";
        }
    } catch (const std::exception& e) {
        reason = e.what();
        failure = reason.c_str();
    }
    // Comes before the run check, so converting_ is cleared for a cancelled run as well.
    endConversion(finalPath);
    if (!stillCurrent(run)) return; // cancel() has cleaned up
    if (failure) {
        failPass(tempPath, failure, run);
        return;
    }
    FileManager::deletePath(tempPath);
    endPass(last, false, run);
}

void Mixdown::endPass(bool last, bool nextPassInBackground, uint64_t run) {
    // Cleared before the next pass, since start() refuses while it is set. Between passes the pass
    // number alone shows that a run is under way.
    running_ = false;
    sonnery().setIdle(false);
    allowInterAppStartStop(true);
    if (last) {
        finishedSuccessful();
    } else if (nextPassInBackground) {
        runInBackground([this, run] {
            // A cancel may come while this task waits in the queue; the raised runId_ then keeps
            // the next pass from starting.
            if (stillCurrent(run)) startNextPass();
        });
    } else {
        // convert() already runs in a background task, so the next pass can start directly on its
        // thread.
        startNextPass();
    }
}

void Mixdown::startNextPass() {
    const StartOutcome outcome = start();
    if (outcome == StartOutcome::Started) return;
    // The pass gave its state back; the run ends here.
    std::string name;
    {
        platform::MonitorGuard lock(monitor_);
        // A new mixdown may have been started since start() returned; its state must not be torn
        // down.
        if (running_) return;
        ++runId_;
        name = fs::path(path()).filename().string();
        allowInterAppStartStop(true);
        endWithoutSuccess(cursorBefore_);
    }
    if (outcome == StartOutcome::ProjectLoading)
        tellStopped(name);
    else
        post("mixdownError");
}

void Mixdown::failPass(const fs::path& tempPath, const char* reason, uint64_t run) {
    platform::MonitorGuard lock(monitor_);
    // Checked under monitor_, where a cancel also raises runId_, so a run is ended by one of the
    // two and its blocks are not handled twice.
    if (!stillCurrent(run)) return;
    ++runId_;
    std::fprintf(stderr, "mixdown failed: %s: %s\n", tempPath.filename().c_str(), reason);
    FileManager::deletePath(tempPath);
    post("mixdownError");
    sonnery().setIdle(false);
    allowInterAppStartStop(true);
    endWithoutSuccess(0);
}

void Mixdown::finishedSuccessful() {
    song().rewind();
    post("folderChanged");
    post("mixdownChanged");
    std::function<void()> finishBlock;
    {
        std::lock_guard<std::mutex> guard(fieldsLock_);
        // The block is moved out under the lock and called after it: it runs once, and it may call
        // setFinishBlock() or setPath() without locking the mutex a second time.
        finishBlock = std::move(finishBlock_);
        finishBlock_ = nullptr;
        cancelBlock_ = nullptr;
    }
    if (finishBlock) finishBlock();
    song().recallMonitoredSoundLanes();
}

// Cancelling

void Mixdown::cancel() {
    if (!running_ && processingTrackNumber_ == 0) return; // nothing runs, not even between passes
    CancellingScope scope(cancelling_);
    sequencer().setPlaying(false); // outside the lock: the playback thread may be finishing
    platform::MonitorGuard lock(monitor_);
    if (abortRun()) endWithoutSuccess(0);
}

void Mixdown::renderStopped() {
    // Without this check the playback thread would end the run as stopped from outside and show a
    // popup for the user's own cancel.
    if (cancelling_.load() > 0) return; // the cancel that stopped the transport ends the mixdown
    std::string name;
    {
        platform::MonitorGuard lock(monitor_);
        // The name of the chosen destination, not that of the track file being rendered.
        name = fs::path(path()).filename().string();
        if (!abortRun()) return;
        endWithoutSuccess(cursorBefore_);
    }
    tellStopped(name);
}

bool Mixdown::abortRun() {
    // Expects monitor_ to be held, as its callers do. Ends the render and the jobs on the file,
    // but leaves the mutes, the cursor, running_ and the blocks to the caller.
    if (!running_ && processingTrackNumber_ == 0) return false; // ended meanwhile
    ++runId_;
    stopRenderingToFile();
    restoreEngineSettings();
    {
        std::lock_guard<std::mutex> guard(fieldsLock_);
        // normalize() works without monitor_, so it is told to stop through the shared sound and
        // may still be unwinding when this returns.
        if (normalizedSound_) normalizedSound_->setAbortEditing(true);
    }
    if (convertToAac_) converter().setCancelled(true);
    if (const fs::path temp = getTempPath(); !temp.empty()) FileManager::deletePath(temp);
    allowInterAppStartStop(true);
    return true;
}

void Mixdown::endWithoutSuccess(int32_t cursor) {
    forgetUnfinishedPass(finalPathOfPass()); // told now, when at all
    // After forgetUnfinishedPass() above, this puts the pass number back to 0, so a cancel that
    // waited for monitor_ finds nothing to abort.
    if (separateTracks_) unmuteAfterSeparateTracks();
    // cancel() and failPass() pass 0, the start of the song; a stop from outside and a next pass
    // that cannot start give back the position held before the first pass.
    song().setCursor(cursor);
    running_ = false;
    std::function<void()> cancelBlock;
    {
        std::lock_guard<std::mutex> guard(fieldsLock_);
        cancelBlock = std::move(cancelBlock_);
        cancelBlock_ = nullptr;
        finishBlock_ = nullptr;
    }
    if (cancelBlock) cancelBlock();
    post("mixdownChanged");
    song().recallMonitoredSoundLanes();
}

// Telling of a mixdown stopped before its end

void Mixdown::tellStopped(const std::string& name) {
    // Kept until the user confirms it: an app that ends first tells it at its next start.
    settings().setObject(name, kUnfinishedMixdownKey);
    settings().writeNow();
    showUnfinishedMixdownPopup(name);
}

void Mixdown::noteUnfinishedPass(const fs::path& file) {
    // The whole path is stored here, while tellStopped() stores a bare file name.
    // tellUnfinishedMixdown() tells the two apart by that.
    settings().setObject(file.string(), kUnfinishedMixdownKey);
    settings().writeNow();
}

void Mixdown::forgetUnfinishedPass(const fs::path& file) {
    // Clears the note of this very file alone, so a name that waits for the user's confirmation is
    // kept.
    if (file.empty() || settings().getStringForKey(kUnfinishedMixdownKey) != file.string()) return;
    settings().setObject(std::string(), kUnfinishedMixdownKey);
    settings().writeNow();
}

void Mixdown::beginConversion() {
    converting_ = true;
    post("mixdownChanged");
}

void Mixdown::endConversion(const fs::path& file) {
    converting_ = false;
    forgetUnfinishedPass(file);
}

void Mixdown::tellUnfinishedMixdown() {
    const fs::path noted(settings().getStringForKey(kUnfinishedMixdownKey));
    if (noted.empty()) return;
    // A pass killed after its file took its place: the file there is whole, nothing was lost.
    if (noted.is_absolute() && FileManager::pathExists(noted)) {
        settings().setObject(std::string(), kUnfinishedMixdownKey);
        return;
    }
    showUnfinishedMixdownPopup(noted.filename().string());
}

void Mixdown::showUnfinishedMixdownPopup(const std::string& name) {
    PopupContent popup;
    popup.title = "Mixdown Stopped";
    popup.text = "\"" + name + "\" stopped before its end; the unfinished file was removed.";
    popup.icon = "popup_icon_warning";
    popup.hasOkBtn = true;
    // The note goes when the user presses OK. The block holds the settings and not this object,
    // which may be gone by then.
    popup.okBlock = [settings = &settings()] { settings->setObject(std::string(), kUnfinishedMixdownKey); };
    platform::DispatchQueue::main().async([popup = std::move(popup)] { PopupPresenter::shared().showMessage(popup, false); });
}

// Edits of the rendered file

std::shared_ptr<SNSound> Mixdown::openForEdit(const std::string& path) const {
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    sound->setSaveWaveformCacheToFile(false);
    sound->setWaveformDeferredUntilEdit(true);
    sound->setCachingRequired(true);
    // Null tells the callers to leave the file as it is: it could not be opened or has no more
    // than one frame.
    if (!sound->setAudioFile(path) || sound->bufferLength() <= 1) return nullptr;
    const float freeMb = availableDiskMb();
    if (freeMb > 0.0f && freeMb < FileManager::getPathSizeMb(path) + kEditReserveMb) return nullptr;
    return sound;
}

bool Mixdown::trimToRange(const std::string& path) {
    const std::shared_ptr<SNSound> sound = openForEdit(path);
    if (!sound) return false;
    const float seconds = song().convertTicksToSeconds(int32_t(rangeEndTick_ - rangeStartTick_));
    // The render began at the range's start, so the kept part begins at frame 0: a range of 2
    // seconds at 44100 Hz keeps 88200 frames.
    const auto frames = uint64_t(seconds * sound->sampleRate());
    try {
        return sound->editRange({0, frames}, kSNEditTrim, 0.0f);
    } catch (const platform::NamedException&) {
        return false;
    }
}

bool Mixdown::normalize(const std::string& path) {
    const std::shared_ptr<SNSound> sound = openForEdit(path);
    if (!sound) return false;
    {
        std::lock_guard<std::mutex> guard(fieldsLock_);
        // Shared for the length of the edit, so abortRun() can stop it and
        // getNormalizationProgress() can read it from other threads. The edit itself runs without
        // fieldsLock_, or both would wait until it ended.
        normalizedSound_ = sound;
    }
    bool normalized;
    try {
        normalized = sound->editRange({0, sound->bufferLength()}, kSNEditNormalize, kFullScale);
    } catch (const platform::NamedException&) {
        normalized = false;
    }
    std::lock_guard<std::mutex> guard(fieldsLock_);
    normalizedSound_.reset();
    return normalized;
}

float Mixdown::getNormalizationProgress() const {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    // Reads 0 before the edit begins and again once it is over, so 0 does not tell the two apart.
    return normalizedSound_ ? normalizedSound_->progressValue() : 0.0f;
}

} // namespace tonaro
