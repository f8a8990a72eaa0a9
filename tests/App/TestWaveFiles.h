#pragma once
// The sound files of the end-to-end tests: 16-bit stereo WAV files they play, and the first
// channel of the mixdowns they read back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/AudioFile.h"

namespace tonaro::test {

/** Writes interleaved 16-bit frames of `channels` channels as a WAV file at `rate`; answers the path. */
inline std::filesystem::path writeWav16(const std::filesystem::path& path, const std::vector<int16_t>& data,
                                        uint32_t rate, uint16_t channels) {
    const auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = uint32_t(data.size() * 2);
    out.write("RIFF", 4);
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, channels);
    u32(out, rate);
    u32(out, rate * 2 * channels);
    u16(out, uint16_t(2 * channels));
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
    return path;
}

/** Writes interleaved 16-bit stereo frames as a WAV file at `rate`; answers the path. */
inline std::filesystem::path writeStereoWav16(const std::filesystem::path& path, const std::vector<int16_t>& data,
                                              uint32_t rate) {
    return writeWav16(path, data, rate, 2);
}

/** Two seconds of a 330 Hz tone, 16-bit stereo at `rate`; answers the path. */
inline std::filesystem::path writeTone(const std::filesystem::path& path, uint32_t rate) {
    std::vector<int16_t> data;
    for (uint32_t i = 0; i < 2 * rate; ++i) {
        const auto v = int16_t(10000 * std::sin(2 * M_PI * 330 * i / rate));
        data.insert(data.end(), {v, v});
    }
    return writeStereoWav16(path, data, rate);
}

/** Seconds of white noise from a fixed seed, 16-bit stereo at 44.1 kHz; answers the path. */
inline std::filesystem::path writeNoiseLoop(const std::filesystem::path& path, uint32_t seconds = 2) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    std::vector<int16_t> data(size_t(seconds) * 44100 * 2);
    for (int16_t& s : data) s = int16_t(sample(random));
    return writeStereoWav16(path, data, 44100);
}

/** The first channel of a 16-bit, 24-bit or float file as values from -1 to 1, and the file's
    rate; empty when it does not open. */
inline std::vector<double> readFirstChannel(const std::filesystem::path& path, double& rate) {
    platform::OSStatus status = 0;
    const auto file = platform::AudioFile::open(path, status);
    if (!file) return {};
    const platform::AudioStreamBasicDescription& f = file->dataFormat();
    rate = f.mSampleRate;
    std::vector<uint8_t> bytes(size_t(file->dataByteCount()));
    uint32_t count = uint32_t(bytes.size());
    file->readBytes(0, count, bytes.data());
    const uint32_t channels = std::max<uint32_t>(1, f.mChannelsPerFrame);
    const uint32_t width = f.mBitsPerChannel / 8;
    const bool isFloat = (f.mFormatFlags & platform::kAudioFormatFlagIsFloat) != 0;
    std::vector<double> samples;
    for (size_t frame = 0; width && (frame + 1) * width * channels <= count; ++frame) {
        const uint8_t* p = bytes.data() + frame * width * channels;
        double v = 0;
        if (isFloat && width == 4) {
            float x;
            std::memcpy(&x, p, 4);
            v = x;
        } else if (width == 2) {
            v = int16_t(p[0] | (p[1] << 8)) / 32768.0;
        } else if (width == 3) {
            v = (int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0;
        }
        samples.push_back(v);
    }
    return samples;
}

} // namespace tonaro::test
