#pragma once
// WAV files for the sound tests, written through the platform writer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tonaro::testing {

/** Sample value in -1..1 of a frame and channel. */
using SampleFn = std::function<double(uint64_t frame, uint32_t channel)>;

struct WavLayout {
    uint32_t channels = 1;
    uint32_t bits = 16;
    bool isFloat = false;
    double sampleRate = 44100;
};

/** Writes `frames` frames; integer data is scaled to full scale and rounded, 8-bit data
    is unsigned. Answers the raw data bytes written. */
std::vector<uint8_t> writeWav(const std::filesystem::path& path, const WavLayout& layout, uint64_t frames,
                              const SampleFn& sample);

/** A RIFF/WAVE file with a "fmt " of the given tag and bits and `dataBytes` of data. */
void writeWavWithFormatTag(const std::filesystem::path& path, uint16_t tag, uint16_t channels, uint16_t bits,
                           uint32_t dataBytes);

} // namespace tonaro::testing
