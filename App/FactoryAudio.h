#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tonaro {

/** A sound of the factory content being made: interleaved float frames at 44.1 kHz into
    which mono signals are mixed, written as 16-bit WAV, as FLAC or as AAC. */
class FactoryAudio final {
public:
    static constexpr double kSampleRate = 44100;

    FactoryAudio(uint32_t channels, uint32_t frames);

    uint32_t channels() const { return channels_; }
    uint32_t frames() const { return uint32_t(data_.size() / channels_); }

    /** Adds `gain` x the signal from `startFrame` on, as far as it fits; `pan` -1 (left)
        to 1 (right) weights the channels of a stereo sound. */
    void mix(const std::vector<float>& mono, uint32_t startFrame, float gain, float pan = 0);
    /** The largest magnitude of any sample. */
    float peak() const;

    /** 16-bit linear PCM; false when the file cannot be written. */
    bool writeWav(const std::filesystem::path& path) const;
    /** A FLAC file of the stereo form of the sound, encoded through a WAV file in `scratch`. */
    bool writeFlac(const std::filesystem::path& path, const std::filesystem::path& scratch) const;
    /** AAC in an MPEG-4 file, whatever the file's extension. */
    bool writeAac(const std::filesystem::path& path) const;

private:
    std::vector<int16_t> pcm16(uint32_t channels) const;
    bool write(const std::filesystem::path& path, bool aac, uint32_t channels) const;

    uint32_t channels_;
    std::vector<float> data_;
};

} // namespace tonaro
