/*
 * Writes a generated sine to a WAV file and reads it back as a loaded sound, so a benchmark needs
 * no audio file of its own.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro::bench {

/** A mono 16-bit WAV of a quiet sine, written at `path` and loaded into memory. */
inline std::shared_ptr<SNSound> sineSound(const std::filesystem::path& path, float seconds, float hz) {
    constexpr float kRate = 44100.0f;
    // The cast drops a fraction of a frame. One second gives 44100 frames, and frames * 2 below is
    // 88200, two bytes per sample.
    const auto frames = uint32_t(seconds * kRate);
    std::vector<float> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = 0.05f * std::sin(6.2831853f * hz * float(i) / kRate);
    auto writer = SNAudioFileWriter::create(path.string(), 0, 0, false, kRate, 16, frames * 2);
    writer->setRecording(true);
    writer->writeFloatLeft(samples.data(), nullptr, frames);
    // The file must be closed before load() reads it.
    writer->closeFile();
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    sound->setAudioFile(path.string());
    sound->load();
    return sound;
}

} // namespace tonaro::bench
