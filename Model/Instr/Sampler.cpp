/*
 * Drives the sampler editor: it creates and saves user instruments, records takes and converts
 * imported audio. The edited instrument and its file path change together under one mutex, and
 * notices are posted after it is released. Foreground and background saves both claim the
 * instrument through beginSaving(), so one instrument is not written by two of them at once. A
 * take is recorded under a hidden name and renamed when it stops; a counter of takes tells a late
 * time-limit check whether its take still runs. Imports pass through a converter unless they
 * already have the sampler's format.
 */
#include "Model/Instr/Sampler.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/RecordedTakeConverter.h"
#include "Model/Audio/RecordingFileNames.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/File/WriteFailureNotice.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/HostTime.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr uint8_t kFirstMidiKey = 24;
constexpr uint8_t kFirstOctaveNumber = 0;
constexpr const char* kTrackName = "Sample";
constexpr const char* kInstrExtension = "tqi";
constexpr const char* kSampleFolder = "Samples";
constexpr const char* kProgressIcon = "popup_icon_progress";
constexpr const char* kErrorIcon = "popup_icon_error";
// A take whose limit is below this is refused.
constexpr double kShortestTakeSeconds = 1.0;

/** Tells the user once that an instrument file could not be written, until one is again. */
WriteFailureNotice& instrumentSaveFailure() {
    static WriteFailureNotice* notice = new WriteFailureNotice("The instrument could not be saved"); // for the run
    return *notice;
}

/** Writes the instrument file and points the samples at it; false when either failed. */
bool writeAndRelink(InstrFileIO& io, Instrument& instr, const std::string& path) {
    // Clears any earlier error, so that the one reported below belongs to this write.
    platform::fs::clearWriteError();
    if (!io.writeInstr(&instr, path, false)) {
        instrumentSaveFailure().failed(platform::fs::lastWriteError());
        return false;
    }
    instrumentSaveFailure().succeeded();
    // Samples are linked to the file only once it has been written. A failed link also answers
    // false, but does not count as a write failure for the notice.
    return io.linkInstrSamples(&instr, path);
}

std::string fileNameOf(const std::string& path) {
    return stdfs::path(path).filename().string();
}

/** The first `placeholder` of `text` becomes `value`, taken literally. */
std::string& replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    // A text without the placeholder, such as a translation that lacks it, comes back unchanged.
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), value);
}

// Both starting and stopping a take advance the counter, so a check scheduled for take 5 finds 6
// after the stop and posts nothing.
void postStopWhenRunning(const std::atomic<uint32_t>& recId, uint32_t takeId) {
    if (recId.load() == takeId) platform::post("stopRecording");
}

} // namespace

Sampler& Sampler::sharedInstance() {
    static Sampler* sampler = new Sampler(); // lives for the run: background saves may outlast exit
    return *sampler;
}

Sampler::Sampler()
    : instrFileIO_(std::make_unique<InstrFileIO>()), t_(std::make_shared<SoundLane>()),
      recId_(std::make_shared<std::atomic<uint32_t>>(0)) {
    // Background saves copy these two settings into their own InstrFileIO, so a change made here
    // reaches them as well.
    instrFileIO_->setFirstMidiKey(kFirstMidiKey);
    instrFileIO_->setFirstOctaveNumber(kFirstOctaveNumber);
    t_->setName(std::string(kTrackName));
    auto& center = platform::NotificationCenter::defaultCenter();
    // Closing either view starts a background save, which writes only if the instrument is marked
    // as changed.
    viewClosedObserver_ =
        center.observe("samplerViewClosed", nullptr, [this](const auto&) { saveInstrument(); });
    rackClosedObserver_ =
        center.observe("samplerInstrRackClosed", nullptr, [this](const auto&) { saveInstrument(); });
}

Sampler::~Sampler() = default;

double Sampler::recordingTimeLimit(uint64_t instrSampleBytes, double engineRate, bool stereo) {
    if (engineRate <= 0) return 0;
    // At 44,100 Hz mono a second takes 88,200 bytes. A small instrument leaves (52,428,800 -
    // 6,174,000) / 88,200, about 524 s, or 262 s in stereo. With 200,000,000 bytes of samples the
    // budget is 9,715,200 and the limit about 40 s. The subtraction is done in double because an
    // instrument above the large budget gives a negative result, which unsigned arithmetic would
    // wrap into a huge one; startRecording() then refuses the take.
    const double budget = instrSampleBytes > kLargeInstrThresholdBytes
                              ? double(kLargeInstrBudgetBytes) - double(instrSampleBytes)
                              : double(kTakeBudgetBytes);
    const double bytesPerSecond = 2.0 * engineRate;
    const double seconds = (budget - kReserveSeconds * bytesPerSecond) / bytesPerSecond;
    return stereo ? seconds / 2.0 : seconds;
}

// Instruments

bool Sampler::createNewInstrument() {
    PopupContent content;
    content.title = platform::L("New instrument");
    content.hasCancelBtn = true;
    PopupPresenter::shared().showTextInput(
        content, platform::L("Enter an instrument name"),
        [this](const std::string& text) { createNewInstrumentNamed(text); });
    // Returned as soon as the popup is requested; the instrument does not exist until the name is
    // confirmed.
    return true;
}

std::string Sampler::freeInstrFileName(const std::string& name) const {
    const FileManager& files = FileManager::sharedInstance();
    const InstrLibrary& library = InstrLibrary::sharedInstance();
    std::string fileName = name + "." + kInstrExtension;
    // The library is asked with both values of its flag, and a new name is tried until neither
    // lookup finds an instrument.
    while (library.getInstrWithFilename(fileName, true) || library.getInstrWithFilename(fileName, false))
        fileName = files.getNextDuplicateNameOf(fileName);
    stdfs::path path = files.deruRidarevUserDir() / fileName;
    // A file can lie in the user folder without being known to the library, so the disk is checked
    // too.
    if (FileManager::pathExists(path)) path = FileManager::getNextDuplicatePathOf(path);
    return path.filename().string();
}

std::shared_ptr<Instrument> Sampler::createNewInstrumentNamed(const std::string& text) {
    // The name becomes a file name: nothing of it may lead out of the user folder.
    const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
    if (name.empty()) return nullptr;
    InstrLibrary& library = InstrLibrary::sharedInstance();
    std::shared_ptr<Instrument> instr = library.createNewUserInstr();
    const std::string fileName = freeInstrFileName(name);
    // Taken from the final file name, so that an instrument renamed as a duplicate shows the same
    // name as its file.
    instr->setName(stdfs::path(fileName).stem().string());
    instr->setSourceFileName(fileName);
    // The source file name must be set by now, because the path is derived from it here. The save
    // that follows works on the current instrument and its path, so it has to come after this
    // call.
    setInstrument(instr);
    saveInstrument(true);
    library.addInstr(instr);
    library.updateDeruRidarevUserTreeAndNotify(true);
    platform::post("instrFolderChanged");
    Project::sharedInstance().selectInstr(instr);
    platform::post("instrChanged");
    platform::post("trackSelected");
    return instr;
}

void Sampler::setInstrument(std::shared_ptr<Instrument> instr) {
    {
        std::lock_guard<std::mutex> guard(instrumentLock_);
        if (instr == instrument_) return;
        // Must run before the pointer is replaced. The lock is held here, so
        // dispatchSavingInstrument() must not call instrument() or instrFilePath(), which would
        // lock the same non-recursive mutex again.
        if (instrument_ && instrument_->saveMe()) dispatchSavingInstrument(instrument_);
        instrument_ = std::move(instr);
        followInstrumentLocked();
    }
    // Posted outside the lock, since an observer may well ask for instrument() or the path.
    // Setting the instrument already held posts nothing.
    platform::post("samplerInstrChanged");
}

// Needed after the current instrument's name, source file name or editable state has changed, as
// the stored path and the track's name do not follow by themselves.
void Sampler::updateInstrFilePath() {
    {
        std::lock_guard<std::mutex> guard(instrumentLock_);
        followInstrumentLocked();
    }
    platform::post("samplerInstrChanged");
}

// Without an instrument the path is cleared and the track keeps its last name. An editable
// instrument has its file in the user folder; any other is looked up in the app bundle and has no
// path when it is not found there.
void Sampler::followInstrumentLocked() {
    if (!instrument_) {
        instrFilePath_.reset();
        return;
    }
    if (t_) t_->setName(instrument_->name());
    const std::string& fileName = instrument_->sourceFileName();
    if (instrument_->isEditable()) {
        instrFilePath_ = (FileManager::sharedInstance().deruRidarevUserDir() / fileName).string();
    } else {
        const auto resource =
            platform::Bundle::main().resourcePath(stdfs::path(fileName).stem().string(), kInstrExtension);
        instrFilePath_ = resource ? std::optional<std::string>(resource->string()) : std::nullopt;
    }
}

void Sampler::setRequireSaving(bool requireSaving) {
    // The instrument's own mark is what setInstrument() and the background save look at; the
    // sampler's flag is kept beside it.
    if (const auto instr = instrument()) instr->setSaveMe(requireSaving);
    requireSaving_ = requireSaving;
}

void Sampler::loadInstrument() {
    if (const auto instr = instrument()) instr->calculateWaveformCaches();
}

// Saving

bool Sampler::saveInstrument(bool now) {
    const std::shared_ptr<Instrument> instr = instrument();
    if (!now) {
        // Reports nothing: a background save that ended at once must not let a second run here.
        dispatchSavingInstrument(instr);
        return false;
    }
    // From here on the instrument is claimed. Each path below has to reach setSaving(false), or
    // later saves of it would be turned away.
    if (!instr || !instr->beginSaving()) return false;
    bool saved = false;
    const std::optional<std::string> path = instrFilePath();
    // A bundled instrument, or one without a path, is not written; the claim is still released and
    // the answer is false.
    if (instr->isEditable() && path) {
        saved = writeAndRelink(*instrFileIO_, *instr, *path);
        requireSaving_ = !saved;
        if (!saved) std::fprintf(stderr, "sampler: saving %s failed\n", path->c_str());
    }
    instr->setSaving(false);
    instr->setSaveMe(false);
    return saved;
}

void Sampler::dispatchSavingInstrument(const std::shared_ptr<Instrument>& instr) {
    if (!instr || !instr->isEditable() || !instr->beginSaving()) return;
    // Built from the instrument itself and not from instrFilePath_: the instrument may be about to
    // be replaced, and setInstrument() calls this with the lock held.
    const std::string path =
        (FileManager::sharedInstance().deruRidarevUserDir() / instr->sourceFileName()).string();
    const uint8_t firstKey = instrFileIO_->firstMidiKey(), firstOctave = instrFileIO_->firstOctaveNumber();
    // The closure owns the instrument and copies of the path and key settings, so it does not
    // touch the sampler and the instrument stays alive after being replaced in the editor.
    platform::DispatchQueue::global().async([instr, path, firstKey, firstOctave] {
        // A reader and writer of its own: the foreground's is not shared across threads.
        InstrFileIO io;
        io.setFirstMidiKey(firstKey);
        io.setFirstOctaveNumber(firstOctave);
        while (instr->saveMe()) {
            // Cleared before the write, not after it: an edit made during the write sets the mark
            // again and causes another pass.
            instr->setSaveMe(false);
            writeAndRelink(io, *instr, path);
        }
        instr->setSaving(false);
    });
}

// Recording a take

bool Sampler::isInputUsable() const {
    Sonnery& sonnery = Sonnery::sharedInstance();
    const uint32_t inputId = t_->inputId();
    switch (t_->inputType()) {
    case SNInputTypeInterApp: {
        SNInterAppAudio* interApp = sonnery.interAppAudio();
        // Id 0 counts as no input. The tests run from left to right, so the node is looked up only
        // on an existing, connected object.
        return inputId != 0 && interApp && interApp->connected() && interApp->getNodeWithId(inputId);
    }
    case SNInputTypeAudiobus:
        return inputId != 0 && sonnery.audiobus() && sonnery.audiobus()->isAudioInputPortConnected(inputId);
    case SNInputTypeHardware:
        // Ids count from 0 and stereo also needs the next channel: with two channels, id 0 passes
        // in stereo (1 < 2) and id 1 does not (2 < 2). The 64-bit sum cannot wrap for a large id.
        return uint64_t(inputId) + (t_->stereo() ? 1 : 0) < sonnery.engine().inputChannelCount();
    default:
        return true;
    }
}

std::string Sampler::sampleDir() const {
    const FileManager& files = FileManager::sharedInstance();
    const stdfs::path dir = files.audioDir() / kSampleFolder;
    files.createDir(dir);
    return dir.string();
}

void Sampler::startRecording() {
    Sonnery& sonnery = Sonnery::sharedInstance();
    const double rate = sonnery.engine().sampleRate();
    const std::shared_ptr<Instrument> instr = instrument();
    const uint64_t instrBytes = instr ? instr->getSize() : 0;
    const double limit = recordingTimeLimit(instrBytes, rate, t_->stereo());
    // Checked before anything is changed, so a refused take leaves the audio session, the paths
    // and the take counter alone.
    if (limit < kShortestTakeSeconds || !isInputUsable()) {
        recording_ = false;
        platform::post("samplerRecordingAborted");
        return;
    }
    AudioController& audioController = AudioController::sharedInstance();
    if (!audioController.audioSessionRecMode()) audioController.setAudioSessionRecMode(true);

    // The key's name is user-visible text too: both parts pass the valid-name filter.
    const std::string takeName = t_->name().value_or("") + " - " + lastTouchedKey_;
    const RecordingFileNames::Paths paths =
        RecordingFileNames::forTrack(sampleDir(), takeName, FileManager::sharedInstance());
    // The sampler remembers the name the take will end up with, while the track holds the hidden
    // name that is written now and that stopRecording() uses to find the file in the recorder.
    lastRecPath_ = paths.visible.string();
    t_->setAudioRecPath(paths.hidden.string());
    // fetch_add() returns the old value, so adding 1 gives this take's own number.
    const uint32_t takeId = recId_->fetch_add(1) + 1;
    if (limit > kShortestTakeSeconds) {
        // The closure holds the counter weakly: a pending check neither keeps it alive nor reads
        // it after the sampler is gone.
        std::weak_ptr<std::atomic<uint32_t>> running = recId_;
        platform::DispatchQueue::global().after(platform::Seconds(limit), [running, takeId] {
            if (const auto id = running.lock()) postStopWhenRunning(*id, takeId);
        });
    }
    std::shared_ptr<SNAudioFileWriter> writer = sonnery.recorder().addRecAudioFile(
        paths.hidden.string(), t_->inputType(), t_->inputId(), t_->stereo(), float(rate), kBitsPerSample);
    if (!writer) {
        std::fprintf(stderr, "sampler: cannot record into %s\n", paths.hidden.c_str());
        // Undoes the start: the check scheduled above becomes stale and both paths are cleared.
        recId_->fetch_add(1); // the time-limit check does nothing
        lastRecPath_.reset();
        t_->setAudioRecPath(std::nullopt);
        recording_ = false;
        platform::post("samplerRecordingAborted");
        return;
    }
    t_->setAudioFileWriter(writer);
    writer->setTimestamp(platform::hostTime());
    // The timestamp is set before the writer is armed, and the recorder is switched on last, once
    // the writer is ready.
    writer->setArmed(true);
    sonnery.recorder().setRecording(true);
    recording_ = true;
    // Keeps the engine from idling during the take; stopRecording() allows it again.
    sonnery.setIdleAllowed(false);
    sonnery.setIdle(false);
}

void Sampler::checkTimeLimit(uint32_t takeId) const {
    postStopWhenRunning(*recId_, takeId);
}

void Sampler::stopRecording() {
    // Makes the pending time-limit check stale first, so that it cannot ask for a second stop
    // while the file is being closed.
    recId_->fetch_add(1);
    Sonnery& sonnery = Sonnery::sharedInstance();
    sonnery.setIdleAllowed(true);
    float takeRate = 0;
    if (const auto& recPath = t_->audioRecPath()) {
        // The rate is read while the recorder still has the file, since the next two calls stop
        // and remove it.
        takeRate = sonnery.recorder().getRecAudioFileSampleRate(*recPath);
        sonnery.recorder().stopRecAudioFile(*recPath);
        sonnery.recorder().removeRecAudioFile(*recPath);
        const stdfs::path hidden = *recPath;
        if (RecordingFileNames::isHidden(hidden)) {
            const stdfs::path visible = RecordingFileNames::visiblePathOf(hidden);
            if (FileManager::movePath(hidden, visible, true)) {
                t_->setAudioRecPath(visible.string());
                if (recording_) lastRecPath_ = visible.string();
            }
        }
    }
    // A take at 48,000 Hz is converted and one at 44,100 Hz stays as it is. The rate is still 0
    // when the track had no recording path, which also skips the conversion.
    if (lastRecPath_ && takeRate != kSampleRate && takeRate > 0) {
        // The converted file replaces the take in one rename; a failure keeps the take.
        RecordedTakeConverter(AudioFileConverter::sharedInstance(), FileManager::sharedInstance(),
                              PopupPresenter::shared())
            .convert(*lastRecPath_, kSampleRate);
    }
    t_->setAudioFileWriter(nullptr);
    t_->setAudioRecPath(std::nullopt);
    recording_ = false;
}

// Imports

std::optional<std::string> Sampler::loadAudioFile(const std::string& path) {
    const FileManager& files = FileManager::sharedInstance();
    if (FileManager::getTypeOfPath(path) == FileManager::kWav) {
        float rate = 0, bits = 0;
        uint8_t channels = 0;
        // Fills the three values by reference. The channel count does not affect the choice, so
        // mono and stereo files are both accepted as they are.
        AudioFileConverter::sharedInstance().getSampleRate(rate, bits, channels, path);
        if (rate == kSampleRate && bits == kBitsPerSample) return path;
    } else if (!files.isAudioFile(path)) {
        return std::nullopt;
    }
    // Reached by WAV files with another rate or bit depth and by audio files of other types.
    return convertAudioFile(path, kSampleRate);
}

std::optional<std::string> Sampler::convertAudioFile(const std::string& path, float sampleRate) {
    if (sampleRate <= 0) return path;
    AudioFileConverter& converter = AudioFileConverter::sharedInstance();
    PopupPresenter& popups = PopupPresenter::shared();
    const std::string name = fileNameOf(path);
    PopupContent content;
    content.title = platform::L("Importing");
    std::string adding = platform::L("Adding %@");
    content.text = replaceFirst(adding, "%@", name);
    content.icon = kProgressIcon;
    // "kick.aif" becomes "kick.wav" in the sample folder. If that exists, the next duplicate name
    // is used, so an earlier import is not overwritten.
    stdfs::path destination = stdfs::path(sampleDir()) / stdfs::path(name).replace_extension("wav");
    if (FileManager::pathExists(destination)) destination = FileManager::getNextDuplicatePathOf(destination);
    content.hasCancelBtn = true;
    content.cancelBlock = [&converter] { converter.setCancelled(true); };
    // The rate goes in first, so that nothing of the file name is read as a placeholder.
    std::string converting = platform::L("Converting %@\nto %.1fkHz wav format...");
    // 44,100 Hz is shown as "44.1".
    replaceFirst(converting, "%.1f", formatText("%.1f", double(sampleRate) / 1000.0));
    content.text = replaceFirst(converting, "%@", name);
    const PopupPresenter::PopupPtr popup = popups.showMessage(content, true);
    try {
        const stdfs::path written = converter.convertFile(path, destination, sampleRate);
        // The progress popup is dismissed on both the normal and the exception path, before any
        // error is shown.
        popups.dismiss(popup);
        if (written.empty()) return std::nullopt;
        return written.string();
    } catch (const std::exception& e) {
        popups.dismiss(popup);
        // A cancelled conversion can also end in an exception; the user asked for that, so no
        // error popup appears.
        if (!converter.cancelled()) {
            PopupContent error;
            error.title = platform::L("Error");
            error.text = e.what();
            error.icon = kErrorIcon;
            error.hasOkBtn = true;
            popups.showMessage(error, true);
        }
        return std::nullopt;
    }
}

} // namespace tonaro
