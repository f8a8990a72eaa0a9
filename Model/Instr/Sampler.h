#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NotificationCenter.h"

namespace tonaro {

class InstrFileIO;
class Instrument;
class SoundLane;

/** The sampler instrument editor's model: the user sample instrument being edited and its
    file, new user instruments, saving in the foreground or in the background, recording a
    take into the sample folder and bringing imported audio files to the sampler's format
    (16-bit WAV at 44,100 Hz). Operations run on the caller's thread; the background save and
    the take's time-limit check run on the global default-priority queue. The instrument and its
    file path may be read and set from any thread (views set them from notices and touches). */
class Sampler {
public:
    static constexpr float kSampleRate = 44100.0f;
    static constexpr uint8_t kBitsPerSample = 16;
    /** Sample memory in bytes that a take may fill: a fixed budget up to the threshold of
        instrument data, else what the instrument leaves of the larger budget. */
    static constexpr uint64_t kTakeBudgetBytes = 52'428'800;
    static constexpr uint64_t kLargeInstrThresholdBytes = 157'286'400;
    static constexpr uint64_t kLargeInstrBudgetBytes = 209'715'200;
    /** Seconds of the budget kept in reserve. */
    static constexpr double kReserveSeconds = 70.0;

    static Sampler& sharedInstance();
    Sampler();
    virtual ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    /** Seconds a take may last: (budget - 70 x 2 x rate) / (2 x rate), halved for stereo. */
    static double recordingTimeLimit(uint64_t instrSampleBytes, double engineRate, bool stereo);

    // Instruments

    /** Asks for a name in a text popup; confirming runs createNewInstrumentNamed(). */
    bool createNewInstrument();
    /** Makes, saves and selects a new user instrument; the name is made a valid file name
        first. nullptr (nothing done) when no character of it is left. */
    std::shared_ptr<Instrument> createNewInstrumentNamed(const std::string& name);
    /** Unsaved changes of the previous instrument are saved in the background first. */
    void setInstrument(std::shared_ptr<Instrument> instr);
    std::shared_ptr<Instrument> instrument() const {
        std::lock_guard<std::mutex> guard(instrumentLock_);
        return instrument_;
    }
    /** The track takes the instrument's name and the path its file in the user sampler
        folder; posts "samplerInstrChanged". */
    void updateInstrFilePath();
    void setRequireSaving(bool requireSaving);
    bool requireSaving() const { return requireSaving_; }
    /** Computes the waveform overviews of the instrument's samples. */
    void loadInstrument();

    // Saving

    /** In the background. */
    void saveInstrument() { saveInstrument(false); }
    /** `now`: writes the file and relinks the samples; false when that failed, the
        instrument is being saved or is not editable. Otherwise starts a background save
        and answers false. */
    bool saveInstrument(bool now);
    /** Writes the instrument on the global default-priority queue until no change is left. */
    void dispatchSavingInstrument(const std::shared_ptr<Instrument>& instr);

    // Recording a take

    /** Records the track's input into a hidden file of the sample folder; refused with
        "samplerRecordingAborted" when the take would last less than a second or the input
        is not usable. */
    void startRecording();
    /** Closes the take under its visible name, converted to 44,100 Hz when recorded at
        another rate. */
    void stopRecording();
    /** Posts "stopRecording" when take number `takeId` is still running. */
    void checkTimeLimit(uint32_t takeId) const;

    // Imports

    /** The path of a 16-bit 44,100 Hz WAV file as it is, the converted copy of another
        audio file, none for a file that is not audio or whose conversion failed. */
    std::optional<std::string> loadAudioFile(const std::string& path);
    /** Converts into the sample folder under a progress popup that can cancel; none when
        the conversion failed (error popup) or was cancelled. A rate of 0 or less answers the
        path unchanged. */
    std::optional<std::string> convertAudioFile(const std::string& path, float sampleRate);

    // Accessors

    std::optional<std::string> instrFilePath() const {
        std::lock_guard<std::mutex> guard(instrumentLock_);
        return instrFilePath_;
    }
    void setInstrFilePath(std::optional<std::string> path) {
        std::lock_guard<std::mutex> guard(instrumentLock_);
        instrFilePath_ = std::move(path);
    }
    const std::shared_ptr<SoundLane>& t() const { return t_; }
    void setT(std::shared_ptr<SoundLane> track) { t_ = std::move(track); }
    bool recording() const { return recording_; }
    void setRecording(bool recording) { recording_ = recording; }
    uint32_t recID() const { return recId_->load(); }
    const std::optional<std::string>& lastRecPath() const { return lastRecPath_; }
    void setLastRecPath(std::optional<std::string> path) { lastRecPath_ = std::move(path); }
    /** Name of the sampler keyboard's last touched key; part of a take's file name. */
    const std::string& lastTouchedKey() const { return lastTouchedKey_; }
    void setLastTouchedKey(std::string key) { lastTouchedKey_ = std::move(key); }
    InstrFileIO& instrFileIO() const { return *instrFileIO_; }

private:
    /** The path and the track's name of instrument_; under instrumentLock_. */
    void followInstrumentLocked();
    /** Whether the track's input can deliver audio now. */
    bool isInputUsable() const;
    /** The sample folder: "Samples" in the app's audio folder, created when missing. */
    std::string sampleDir() const;
    /** "<name>.tqi", renamed past the library's file names and the user folder's files. */
    std::string freeInstrFileName(const std::string& name) const;

    std::unique_ptr<InstrFileIO> instrFileIO_;
    // Guards instrument_ and instrFilePath_; held while an instrument is set and its path and
    // the track's name follow it (no notice is delivered under it).
    mutable std::mutex instrumentLock_;
    std::optional<std::string> instrFilePath_;
    std::optional<std::string> lastRecPath_;
    std::shared_ptr<Instrument> instrument_;
    std::shared_ptr<SoundLane> t_;
    bool recording_ = false;
    // Shared with pending time-limit checks, which may outlive the sampler.
    std::shared_ptr<std::atomic<uint32_t>> recId_;
    bool requireSaving_ = false;
    std::string lastTouchedKey_;
    platform::ObserverToken viewClosedObserver_;
    platform::ObserverToken rackClosedObserver_;
};

} // namespace tonaro
