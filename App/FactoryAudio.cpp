/*
 * Holds a sound as interleaved float samples, adds mono parts to it and writes it out as WAV, M4A
 * or FLAC. Samples may go beyond full scale while mixing and are limited only when pcm16() turns
 * them into 16-bit values. WAV and AAC go straight through write(); FLAC takes a detour over a
 * temporary WAV file.
 */
#include "App/FactoryAudio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "Model/File/FlacEncoder.h"
#include "platform/AudioTypes.h"
#include "platform/ExtAudioFile.h"
#include "platform/NamedException.h"

namespace tonaro {
namespace {

constexpr int16_t kFullScale16 = 32767;
constexpr uint32_t kPcmBits = 16;
constexpr uint32_t kFlacCompression = 8;
constexpr uint32_t kAacBitRate = 96000;

} // namespace

FactoryAudio::FactoryAudio(uint32_t channels, uint32_t frames)
    : channels_(std::max(channels, 1u)), data_(size_t(frames) * channels_, 0.0f) {}

// Adds to what is there. The pan runs from -1 to 1 and only lowers the far side: 0 keeps both at
// full gain, 0.5 gives left half and right full. Mono ignores it.
void FactoryAudio::mix(const std::vector<float>& mono, uint32_t startFrame, float gain, float pan) {
    const float left = channels_ == 1 ? gain : gain * std::min(1.0f, 1.0f - pan);
    const float right = channels_ == 1 ? gain : gain * std::min(1.0f, 1.0f + pan);
    // What reaches past the end is cut off, and a start beyond it adds nothing. The sum is made in
    // size_t so that it cannot wrap at 32 bits.
    const size_t end = std::min<size_t>(frames(), size_t(startFrame) + mono.size());
    for (size_t frame = startFrame; frame < end; ++frame) {
        const float s = mono[frame - startFrame];
        for (uint32_t c = 0; c < channels_; ++c)
            data_[frame * channels_ + c] += s * (c == 0 ? left : right);
    }
}

float FactoryAudio::peak() const {
    float peak = 0;
    for (float s : data_)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

std::vector<int16_t> FactoryAudio::pcm16(uint32_t channels) const {
    std::vector<int16_t> out(size_t(frames()) * channels);
    for (size_t frame = 0; frame < frames(); ++frame)
        for (uint32_t c = 0; c < channels; ++c) {
            // Missing channels repeat the last one, so mono fills both sides of a stereo file;
            // asking for fewer takes the first ones and does not mix them down.
            const float s = data_[frame * channels_ + std::min(c, channels_ - 1)];
            // Clamped first, as a louder sample would not fit into 16 bits. 0.5 becomes 16383.5
            // and is rounded to 16384; -1 becomes -32767.
            out[frame * channels + c] = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * kFullScale16));
        }
    return out;
}

bool FactoryAudio::write(const std::filesystem::path& path, bool aac, uint32_t channels) const {
    platform::OSStatus status = 0;
    platform::AudioStreamBasicDescription format = platform::packedLinearPcm(kSampleRate, channels, kPcmBits, false);
    if (aac) {
        // Only rate, format and channel count are given for AAC; the other fields stay zero. The
        // samples handed to the file are 16-bit PCM in either case.
        format = {};
        format.mSampleRate = kSampleRate;
        format.mFormatID = platform::kAudioFormatMPEG4AAC;
        format.mChannelsPerFrame = channels;
    }
    auto file = platform::ExtAudioFile::create(
        path, aac ? platform::ExtAudioFileType::M4A : platform::ExtAudioFileType::WAVE, format, true, status);
    if (!file) {
        std::fprintf(stderr, "factory sound not written: %s: status %d\n", path.c_str(), int(status));
        return false;
    }
    if (aac) file->setEncoderBitRate(kAacBitRate);
    const std::vector<int16_t> data = pcm16(channels);
    const bool written = file->write(frames(), data.data()) == 0;
    // close() stands first so that it is called even after a failed write; its own failure counts
    // too.
    return file->close() == 0 && written;
}

bool FactoryAudio::writeWav(const std::filesystem::path& path) const {
    return write(path, false, channels_);
}

bool FactoryAudio::writeAac(const std::filesystem::path& path) const {
    return write(path, true, channels_);
}

bool FactoryAudio::writeFlac(const std::filesystem::path& path, const std::filesystem::path& scratch) const {
    // The encoder takes the stereo WAV layout of the app's writer.
    const std::filesystem::path wav = scratch / (path.stem().string() + ".flac-source.wav");
    bool encoded = false;
    if (write(wav, false, 2)) {
        std::atomic<float> progress{0};
        // The encoder can throw; callers here expect false, so the exception ends at this point.
        try {
            encoded = FlacEncoder::convert(wav, path, kFlacCompression, progress);
        } catch (const platform::NamedException& e) {
            std::fprintf(stderr, "factory sound not encoded: %s: %s\n", path.c_str(), e.what());
        }
    }
    // Done after success and failure alike; a file that was never created is no error.
    std::error_code ec;
    std::filesystem::remove(wav, ec);
    return encoded;
}

} // namespace tonaro
