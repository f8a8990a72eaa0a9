#pragma once
// Reading and measuring the WAV files that the end-to-end tests' offline mixdowns write:
// the left channel as floats, peaks, one frequency's amplitude, and a mixdown of a range.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "platform/AudioFile.h"
#include "tests/App/HeadlessAppScript.h"

namespace tonaro::test {

/** The left channel of a mixdown file, as floats. */
inline std::vector<float> readLeftChannel(const std::filesystem::path& path, double& rate) {
    platform::OSStatus status = 0;
    const auto file = platform::AudioFile::open(path, status);
    if (!file) return {};
    const platform::AudioStreamBasicDescription& f = file->dataFormat();
    rate = f.mSampleRate;
    std::vector<uint8_t> bytes(size_t(file->dataByteCount()));
    uint32_t count = uint32_t(bytes.size());
    file->readBytes(0, count, bytes.data());
    const uint32_t channels = std::max<uint32_t>(1, f.mChannelsPerFrame), width = f.mBitsPerChannel / 8;
    const bool isFloat = (f.mFormatFlags & platform::kAudioFormatFlagIsFloat) != 0;
    std::vector<float> left;
    for (size_t i = 0; (i + 1) * width * channels <= count; ++i) {
        const uint8_t* p = bytes.data() + i * width * channels;
        float v = 0;
        if (isFloat && width == 4)
            std::memcpy(&v, p, 4);
        else if (width == 2)
            v = float(int16_t(p[0] | (p[1] << 8))) / 32768.0f;
        else if (width == 3)
            v = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
        left.push_back(v);
    }
    return left;
}

inline double peakOf(const std::vector<float>& samples, size_t from, size_t to) {
    double peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, double(std::fabs(samples[i])));
    return peak;
}

/** Amplitude of one frequency over a stretch, by a single-bin DFT. */
inline double amplitudeAt(const std::vector<float>& samples, size_t from, size_t to, double frequency, double rate) {
    double re = 0, im = 0;
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * double(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return to > from ? 2 * std::hypot(re, im) / double(to - from) : 0;
}

/** A mixdown's level in dB at each probe frequency, each the mean amplitude of the bins within
    3 % of it. */
inline std::vector<double> levelsAt(const std::filesystem::path& path, std::span<const double> probes) {
    double rate = 0;
    const std::vector<float> left = readLeftChannel(path, rate);
    std::vector<double> levels;
    for (const double probe : probes) {
        double sum = 0;
        int count = 0;
        for (double f = probe * 0.97; f <= probe * 1.03; f += probe * 0.005, ++count)
            sum += amplitudeAt(left, 0, left.size(), f, rate);
        levels.push_back(20 * std::log10(std::max(1e-9, sum / std::max(1, count))));
    }
    return levels;
}

/** Levels less the reference levels, probe by probe. */
inline std::vector<double> gainsOver(const std::vector<double>& reference, const std::vector<double>& levels) {
    std::vector<double> gains;
    for (size_t i = 0; i < reference.size() && i < levels.size(); ++i) gains.push_back(levels[i] - reference[i]);
    return gains;
}

/** "1000 Hz +9.0 dB, ..." with `decimals` places. */
inline std::string gainsText(std::span<const double> probes, const std::vector<double>& gains, int decimals = 1) {
    std::string text;
    char item[48];
    for (size_t i = 0; i < gains.size() && i < probes.size(); ++i) {
        std::snprintf(item, sizeof item, "%s%.0f Hz %+.*f dB", i ? ", " : "", probes[i], decimals, gains[i]);
        text += item;
    }
    return text;
}

/** Renders ticks `from` to `to` of the song into `path` (no tail, not normalised) and waits.
    It starts once no undo, redo or load rebuilds the song. An earlier file at `path` goes first:
    the mixdown would write beside it ("name (1).wav"), and a reader of `path` would read that. */
inline void mixdownRange(const std::filesystem::path& path, uint32_t from, uint32_t to) {
    waitForTheSongRebuilt();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    Mixdown& mixdown = Mixdown::sharedInstance();
    mixdown.setPath(path.string());
    mixdown.setRangeEnabled(true);
    mixdown.setRangeStartTick(from);
    mixdown.setRangeEndTick(to);
    mixdown.setTailEnabled(false);
    mixdown.setNormalize(false);
    mixdown.start();
    waitUntil([&] { return !mixdown.running(); }, 120);
}

/** The first sample above `threshold`; the size when none is. */
inline size_t firstSoundAt(const std::vector<float>& samples, float threshold) {
    const auto it = std::find_if(samples.begin(), samples.end(), [&](float v) { return std::fabs(v) > threshold; });
    return size_t(it - samples.begin());
}

} // namespace tonaro::test
