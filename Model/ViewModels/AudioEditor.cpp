/*
 * Plays one sound as a preview and edits its audio file in place, with undo copies kept by an
 * AudioUndoManager. While the preview runs, its position is computed from a start time that play()
 * sets back by the cursor; pause() turns it into a stored value again. A timer armed for the right
 * marker or the end of the sound loops or ends the preview. Edits and their undo or redo take the
 * same edit lock, stop song and preview, and only then change the file. Calls to the audio engine
 * go through Services, whose functions may be empty and are tested before use.
 */
#include "Model/ViewModels/AudioEditor.h"

#include <cmath>

#include "Model/Audio/Sequencer.h"
#include "Model/Audio/Trigger.h"
#include "Model/Audio/TriggerSoundParams.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr double kNanosPerSecond = 1e9;
constexpr double kBytesPerMb = 1048576.0;
constexpr double kSpareMb = 10.0;
constexpr float kStartFade = 0.001f;
constexpr uint8_t kPreviewPriority = 2;
constexpr int kUrgencyRelease = 0, kUrgencyNow = 2;

/** The one flag that keeps startTimerMarkerRight() from nesting on a thread. */
thread_local bool markerTimerEntered = false;

// Size of the sound's buffer in MB plus a fixed reserve: 52,428,800 bytes give 50 + 10 = 60.
double requiredMb(const SNSound& sound) {
    return double(sound.bufferByteSize()) / kBytesPerMb + kSpareMb;
}

std::string stemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

// Each function looks up its shared object when it is called, so building an editor touches
// neither the player nor the sequencer.
AudioEditor::Services AudioEditor::Services::shared() {
    Services s;
    s.playSound = [](TriggerSoundParams& params) { Trigger::sharedInstance().playSound(&params); };
    s.stopPreview = [](int32_t instrId, int urgency) {
        Sonnery::sharedInstance().player().stopSourcesWithTrackId(int32_t(kPreviewId), instrId, int32_t(kPreviewId),
                                                                  -1, urgency);
    };
    s.changePreviewGain = [](float gain) {
        Sonnery::sharedInstance().player().changeTrack(int32_t(kPreviewId), int32_t(kPreviewId), gain);
    };
    s.stopSong = [] {
        Sequencer& sequencer = Sequencer::sharedInstance();
        if (sequencer.playing()) platform::runOnMainWithoutDeadlocking([&sequencer] { sequencer.setPlaying(false); });
    };
    s.previewBus = [] { return Sonnery::sharedInstance().router().getOutputBusNumber(1); };
    s.scrub = [](const std::shared_ptr<SNSound>& sound, float seconds, const std::shared_ptr<SNBus>& bus) {
        Trigger::sharedInstance().scrubSound(sound, seconds, bus);
    };
    return s;
}

AudioEditor::AudioEditor() : AudioEditor(Services::shared()) {}

AudioEditor::AudioEditor(Services services)
    : services_(std::move(services)), undoManager_(std::make_unique<AudioUndoManager>()),
      alive_(std::make_shared<Alive>()) {
    alive_->editor = this;
}

AudioEditor::~AudioEditor() {
    // Dropping the timer does not wait for a firing under way. That firing holds the lock of
    // alive_, so taking it here waits for the end, and the cleared pointer turns a later firing
    // into a no-op.
    dropTimer();
    // A firing that started before the drop ends before the model goes.
    std::lock_guard guard(alive_->lock);
    alive_->editor = nullptr;
}

// Sound and bus

std::shared_ptr<SNSound> AudioEditor::sound() const {
    std::lock_guard guard(stateLock_);
    return sound_;
}

void AudioEditor::setSound(std::shared_ptr<SNSound> sound) {
    if (sound == this->sound()) return;
    // Has to come before the swap, while the position and the voices still belong to the former
    // sound.
    pause();
    {
        // The lock covers the swap alone; the undo manager and the observers of the cursor are
        // called without it.
        std::lock_guard guard(stateLock_);
        sound_ = sound;
    }
    undoManager_->setAudioFilePath(sound ? std::filesystem::path(sound->path()) : std::filesystem::path());
    setCursor(0);
}

std::shared_ptr<SNBus> AudioEditor::bus() const {
    std::lock_guard guard(stateLock_);
    return bus_;
}

void AudioEditor::setBus(std::shared_ptr<SNBus> bus) {
    std::lock_guard guard(stateLock_);
    bus_ = std::move(bus);
}

void AudioEditor::updateBus() {
    setBus(services_.previewBus ? services_.previewBus() : nullptr);
}

float AudioEditor::soundLength() const {
    const std::shared_ptr<SNSound> s = sound();
    // Without a sound or a sample rate the length is 0, which makes applyEdit() refuse every
    // selection.
    return s && s->sampleRate() > 0 ? float(double(s->bufferLength()) / s->sampleRate()) : 0.0f;
}

// Cursor and gain

float AudioEditor::cursor() {
    if (!playing()) return cursor_.load();
    // play() has set the start time back by the position it began at, so the difference is the
    // position itself and not just the time since play(). Storing it lets pause() keep the value.
    const uint64_t now = platform::hostTime(), start = playbackStartTime_.load();
    const float elapsed = now > start ? float(double(now - start) / kNanosPerSecond) : 0.0f;
    cursor_.store(elapsed);
    return elapsed;
}

const char* AudioEditor::playheadNotice() const {
    return "audioEditorPlayheadChanged";
}

void AudioEditor::setCursor(float seconds) {
    // Posts only on a change. The start time stays as it is, so during playback the next cursor()
    // replaces this value with the computed one.
    if (cursor_.exchange(seconds) == seconds) return;
    platform::post(playheadNotice());
}

void AudioEditor::setGain(float gain) {
    if (!storeGain(gain)) return;
    // Only a running preview has to be told; play() passes the stored gain to the next one.
    if (playing() && services_.changePreviewGain) services_.changePreviewGain(gain);
}

// Preview

void AudioEditor::play() {
    const std::shared_ptr<SNSound> s = sound();
    if (!s) return;
    const float from = cursor_.load();
    TriggerSoundParams params;
    params.sound = s;
    params.trackId = kPreviewId;
    params.instrId = 0;
    params.noteId = kPreviewId;
    params.ownerId = 0;
    params.key = params.baseKey = 0;
    params.maxGain = params.eventGain = gain();
    params.trackGain = 1.0f;
    params.startGain = 0;
    params.pan = 0;
    params.bus = bus();
    // Seconds to frames: 1.5 s at 44100 Hz is frame 66150. A negative position is raised to 0
    // first, because converting it to an unsigned number would be undefined.
    params.cursor = uint64_t(std::max(from * s->sampleRate(), 0.0f));
    // A start inside the sound may hit a sample far from zero, so it is faded in; a start at frame
    // 0 keeps its own attack.
    params.attackDuration = params.cursor != 0 ? kStartFade : 0.0f;
    params.releaseDuration = 0;
    params.releasing = false;
    params.pitchbend = params.pitchbendRange = 0;
    params.priority = kPreviewPriority;
    params.sustainDisabled = false;
    params.addNow = true;
    params.stretch = SNStretchParams{0, 0, 0, 0, 0};
    if (services_.playSound) services_.playSound(params);
    // From 1.5 s the start time lies 1,500,000,000 ns before now, so cursor() goes on from 1.5.
    // The comparison below keeps the unsigned subtraction from wrapping.
    const auto back = uint64_t(std::llround(double(from) * kNanosPerSecond));
    const uint64_t now = platform::hostTime();
    playbackStartTime_.store(now > back ? now - back : 0);
    if (!s->sustainEnabled()) startTimerMarkerRight();
    playing_.store(true);
    platform::post(playheadNotice());
}

void AudioEditor::stopPreviewVoices(int32_t instrId, int urgency) const {
    if (services_.stopPreview) services_.stopPreview(instrId, urgency);
}

void AudioEditor::pause() {
    if (!playing()) return;
    // Called for its side effect: it stores the position reached. Once playing_ is false, cursor()
    // only returns the stored value, so the order matters.
    cursor();
    playing_.store(false);
    stopPreviewVoices(-1, kUrgencyRelease);
    platform::post(playheadNotice());
}

void AudioEditor::stopNow() {
    if (!playing()) return;
    // Cleared before the rewind; otherwise an observer that reads cursor() on the notification
    // would put the running position back.
    playing_.store(false);
    setCursor(0);
    stopPreviewVoices(-1, kUrgencyNow);
}

void AudioEditor::scrubAtCursor() {
    const std::shared_ptr<SNSound> s = sound();
    if (s && services_.scrub) services_.scrub(s, cursor_.load(), bus());
}

bool AudioEditor::startTimerMarkerRight() {
    // play() calls this method and this method can call play(); the flag ends that circle on the
    // second entry.
    if (markerTimerEntered) return true;
    markerTimerEntered = true;
    struct Leave {
        ~Leave() { markerTimerEntered = false; }
    } leave;
    const float left = markerLeft(), right = markerRight();
    // Markers that are too close together, or reversed, count as a selection of the shortest
    // length, so a loop cannot shrink to nothing.
    const float r = right - left < kShortestSelection ? left + kShortestSelection : right;
    const float at = cursor_.load();
    if (looping() && playing() && at >= r) {
        pause();
        cursor_.store(left);
        play();
        return true;
    }
    // Time to the right marker, or to the end when the cursor is already past it. With the right
    // marker at 3 s and a length of 5 s, a start at 1.5 s waits 1.5 s, and one at 3.5 s also waits
    // 1.5 s, up to the end.
    const double d = r > at ? double(r) - at : double(soundLength()) - at;
    if (d <= 0) {
        // stopNow() returns at once while playing_ is false, and play() gets here before it sets
        // the flag.
        playing_.store(true);
        stopNow();
        return false;
    }
    armTimer(d);
    return true;
}

void AudioEditor::armTimer(double seconds) {
    std::lock_guard guard(timerLock_);
    if (rightMarkerTimer_) rightMarkerTimer_->cancel();
    // The block holds alive_ and not the editor, so it can outlive the editor. It keeps the lock
    // for the whole firing, which is what the destructor waits for.
    rightMarkerTimer_ = platform::DispatchQueue::global().timer(
        platform::Seconds(seconds), platform::Seconds(seconds), platform::Seconds(0), [alive = alive_] {
            std::lock_guard firing(alive->lock);
            if (alive->editor) alive->editor->rightMarkerTimerFire();
        });
}

void AudioEditor::dropTimer() {
    std::lock_guard guard(timerLock_);
    if (rightMarkerTimer_) rightMarkerTimer_->cancel();
    rightMarkerTimer_.reset();
}

void AudioEditor::rightMarkerTimerFire() {
    // pause() and stopNow() leave the timer armed, so it may fire with nothing playing; then it
    // just drops itself. In a loop play() arms the next timer.
    if (looping() && playing()) {
        stopPreviewVoices(0, kUrgencyRelease);
        pause();
        // After pause(), which overwrites the cursor with the position reached. No notification is
        // needed here, as play() posts one.
        cursor_.store(markerLeft());
        play();
        return;
    }
    if (playing()) {
        pause();
        setCursor(markerLeft());
    }
    dropTimer();
}

// Edits

void AudioEditor::performAction(int32_t action, float start, float end, float parameter) {
    applyEdit(action, start, end, parameter, EditRules{});
}

void AudioEditor::applyEdit(int32_t action, float start, float end, float parameter, const EditRules& rules) {
    std::lock_guard edit(editLock_);
    const std::shared_ptr<SNSound> s = sound();
    const float length = soundLength();
    // Cutting the end to four decimals forgives rounding in a selection up to the end: with a
    // length of 2 s, 2.00004 becomes 2.0 and passes. The frames below are taken from the uncut
    // end.
    const float checked = rules.truncateEnd ? float(double(int64_t(double(end) * 10000)) / 10000) : end;
    if (!s || checked > length || start >= checked || start < 0)
        throw platform::NamedException::format("NSRangeException", "Selection (%.3fs-%.3fs) out of range (0s-%.3fs)",
                                               double(start), double(checked), double(length));
    const double required = requiredMb(*s);
    const double available = FileManager::sharedInstance().availableDiskMb();
    // A negative amount means that the free space is unknown, and the edit goes on. Whether 0 is a
    // real reading or also unknown depends on the rules.
    const bool known = rules.zeroFreeRefuses ? available >= 0 : available > 0;
    if (known && available < required)
        throw platform::NamedException::format("NSDestinationInvalidException",
                                               "Not enough disk space (required: %.0fMB, available: %.0fMB)",
                                               required, available);
    const float rate = s->sampleRate();
    const uint64_t frames = s->bufferLength();
    const auto endFrame = uint64_t(end * rate);
    // At 44100 Hz, 2.00004 s is frame 88201, which a sound of 88200 frames limits to 88199. An
    // empty sound has failed the range check above, so frames - 1 does not wrap.
    const uint64_t e = endFrame < frames - 1 ? endFrame : frames - 1;
    if (services_.stopSong) services_.stopSong();
    stopNow();
    // The last point at which the edit can be refused with the file untouched. Without
    // undoCopyRequired it goes on even when no copy was made.
    if (!saveUndo() && rules.undoCopyRequired)
        throw platform::NamedException("AudioEditorUndoException",
                                       "No undo copy of the audio file could be made, so it was not changed.");
    const auto first = uint64_t(start * rate);
    s->editRange(SNFrameRange{first, e > first ? e - first : 0}, action, parameter);
    FreezePrint::rewritten(s->path());
    if (rules.refreshRegions) SongRegionEditor(Project::sharedInstance().song()).updateAudioRegionsWithSound(s.get());
}

bool AudioEditor::saveUndo(bool projectStep) {
    const std::shared_ptr<SNSound> s = sound();
    if (!s) return false;
    const double available = FileManager::sharedInstance().availableDiskMb();
    // Asks for twice the amount that applyEdit() does, 120 MB where one edit needs 60, so an edit
    // can pass its own check and still get no undo copy. An amount of 0 or less counts as unknown.
    if (available > 0 && available < 2 * requiredMb(*s)) return false;
    const bool saved = undoManager_->saveUndo();
    // The copies from this one up are new: those of the same numbers before were redos, dropped.
    const std::string path = undoManager_->audioFilePath().string();
    const uint32_t copy = undoManager_->cursor();
    std::lock_guard guard(projectStepsLock_);
    std::erase_if(projectSteps_,
                  [&](const auto& step) { return step.first == path && step.second >= copy; });
    if (saved && projectStep) projectSteps_.emplace(path, copy);
    return saved;
}

bool AudioEditor::nextEditIsProjectStep(bool undo) const {
    const uint32_t cursor = undoManager_->cursor();
    // Uses the numbering of saveUndo(): at cursor 3 an undo concerns copy 3 and a redo copy 4.
    const std::pair<std::string, uint32_t> next{undoManager_->audioFilePath().string(),
                                                undo ? cursor : cursor + 1};
    std::lock_guard guard(projectStepsLock_);
    return projectSteps_.contains(next);
}

bool AudioEditor::undoRedo(bool undo) {
    // Gives up instead of waiting for a running edit. That edit may need the main thread to stop
    // the song, so a main thread waiting here could block both.
    const std::unique_lock edit = tryLockEdits();
    if (!edit.owns_lock()) return false;
    const std::shared_ptr<SNSound> s = sound();
    if (!s) return false;
    if (services_.stopSong) services_.stopSong();
    stopNow();
    const std::string path = s->path();
    Clipboard::sharedInstance().makeSoundIndependent(path);
    undo ? undoManager_->undo() : undoManager_->redo();
    // The path is unchanged but the audio behind it may not be, so the sound is set on the file
    // again and the waveform caches of the former content go. Both have to follow the undo or
    // redo.
    s->setAudioFile(std::string(path));
    s->deleteWaveformCacheFiles();
    // A tempo of 0 counts as unset and is filled from the song.
    if (s->tempo() == 0) s->setTempo(Project::sharedInstance().song().tempo());
    FreezePrint::rewritten(path);
    SongRegionEditor(Project::sharedInstance().song()).updateAudioRegionsWithSound(s.get());
    return true;
}

bool AudioEditor::renameSound(const std::string& newPath) {
    const std::shared_ptr<SNSound> s = sound();
    if (!s) return false;
    stopNow();
    // Read before the renaming; it is needed below to find the regions whose sounds still point to
    // the old file.
    const std::string oldPath = s->path();
    // On failure no region, table or undo copy has been touched; only the preview has stopped.
    if (!s->renameAudioFile(newPath)) return false;
    const SongRegionEditor regions(Project::sharedInstance().song());
    const std::string name = stemOf(newPath);
    for (const auto& region : regions.getAudioRegionsLinkedToFile(newPath)) region->setName(name, false);
    // Other sounds of the old file follow it to its new place; the file has moved already.
    for (const auto& region : regions.getAudioRegionsLinkedToFile(oldPath)) {
        if (const auto audio = std::dynamic_pointer_cast<AudioRegion>(region); audio && audio->sound()) {
            audio->sound()->setPath(newPath);
            audio->sound()->setWavName(std::filesystem::path(newPath).filename().string());
        }
        region->setName(name, false);
    }
    Project& project = Project::sharedInstance();
    // Recorded before the save, because the entry takes the step number current at this moment and
    // keeping a new undo step moves that number.
    project.undoManager().audioFile(oldPath, newPath);
    project.saveWithUndoType(kUndoTypeRenamed, 1);
    undoManager_->renameUndosTo(newPath);
    platform::post("trackContentChanged");
    return true;
}

} // namespace tonaro
