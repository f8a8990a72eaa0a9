#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace tonaro {

/** Turns imported audio files (WAV, M4A, MP3, Ogg Vorbis, FLAC) into the app's 16-bit WAV
    files and finished WAV mixdowns into M4A/AAC or FLAC files. A conversion runs on the
    caller's background task; the user interface reads `progress` and sets `cancelled`.
    Conversions never overwrite an existing target: they write to its next free duplicate
    name and answer the path they wrote. Errors are raised as platform::NamedException
    ("NSObjectInaccessibleException", "NSDestinationInvalidException", "NSGenericException");
    a target left incomplete by an error is deleted. */
class AudioFileConverter final {
public:
    static AudioFileConverter& sharedInstance();
    /** `availableDiskMb` answers the free space in MB, negative when unknown; by default the
        FileManager::getAvailableDiskMB(). */
    explicit AudioFileConverter(std::function<double()> availableDiskMb = {});
    AudioFileConverter(const AudioFileConverter&) = delete;
    AudioFileConverter& operator=(const AudioFileConverter&) = delete;

    // State shared with the user interface (any thread)

    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void setCancelled(bool cancelled) { cancelled_.store(cancelled, std::memory_order_relaxed); }
    /** 0..1 of the running conversion. */
    float progress() const { return progress_.load(std::memory_order_relaxed); }
    void setProgress(float progress) { progress_.store(progress, std::memory_order_relaxed); }
    void resetProgress() { setProgress(0.0f); }

    // Conversions (the caller's thread)

    /** Any supported file to the app's WAV format at `sampleRate` (0 keeps the source's);
        a FLAC source at its rate keeps its bit depth. Answers the path written; an empty
        path when either path is empty (nothing is done). Raises for a missing source, an
        unsupported extension, too little disk space (1.5 × the size of a WAV source, 11 ×
        others), a failure ("Unknown audio file conversion error") and a cancellation
        ("Audio file conversion cancelled"). */
    std::filesystem::path convertFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                      double sampleRate);
    /** An M4A file with AAC at 44,100 Hz and `bitRate` bits per second, written through a
        temporary file. Answers the path written, or an empty path when cancelled (nothing
        stays). Raises for a
        missing source, too little disk space (half the WAV's size) and a failure ("AAC
        conversion error"). */
    std::filesystem::path convertWavToAAC(const std::filesystem::path& wav, const std::filesystem::path& target,
                                          uint32_t bitRate);
    /** A FLAC file at libFLAC's compression level 0..8 from a 16-bit stereo WAV with a
        "FLLR" filler before its data. Answers the path written, or nothing when encoding
        failed (the target is deleted). Raises for a source of another layout. */
    std::optional<std::filesystem::path> convertWavToFlac(const std::filesystem::path& wav,
                                                          const std::filesystem::path& target, uint32_t compression);
    /** An Ogg Vorbis file to a 16-bit WAV; answers the stream's sample rate and stores the
        path written in `written` when given. */
    double convertOgg(const std::filesystem::path& source, const std::filesystem::path& target,
                      std::filesystem::path* written = nullptr);
    /** A FLAC file to a WAV of the stream's bit depth: 0 on success (also when a path is
        empty: nothing is done), 1 when decoding failed. */
    int convertFlac(const std::filesystem::path& source, const std::filesystem::path& target,
                    std::filesystem::path* written = nullptr);
    /** The data format of a WAV file; the outputs stay unchanged when it cannot be opened. */
    void getSampleRate(float& sampleRate, float& bitRate, uint8_t& channels, const std::filesystem::path& wav) const;

private:
    /** Raises "NSDestinationInvalidException" when the known free space is below `requiredMb`. */
    void checkDiskSpace(double requiredMb) const;
    /** The target, or its next duplicate when it exists. */
    static std::filesystem::path freeTargetFor(const std::filesystem::path& target);
    /** Lets `write` fill a temporary file beside the target, flushes it and renames it to
        the target or its next free duplicate: the name taken. Empty when `write` answered
        false or the file could not be put in place, and then nothing stays; an exception
        of `write` passes on after the temporary is removed. */
    static std::filesystem::path writeThroughTemp(const std::filesystem::path& target,
                                                  const std::function<bool(const std::filesystem::path&)>& write);
    /** Converts the written WAV to the rate through a temporary file beside it that then
        replaces it; answers whether the replacement succeeded. */
    bool resampleInPlace(const std::filesystem::path& wav, double sampleRate);
    /** Runs the conversion step of the source's kind (a FileManager::FileType); answers
        whether it failed. */
    bool convertByType(int32_t type, const std::filesystem::path& source, const std::filesystem::path& target,
                       double sampleRate);

    std::atomic<bool> cancelled_{false};
    std::atomic<float> progress_{0.0f};
    std::function<double()> availableDiskMb_;
};

} // namespace tonaro
