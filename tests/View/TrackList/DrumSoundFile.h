#pragma once
// A drum loop written as a WAV file and loaded as the engine's sound, for views that draw
// waveforms.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Sonnery/Sound/SNSound.h"

namespace tonaro::test {

namespace drumsound {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBeatFrames = kRate / 2; // 120 bpm

inline void put16(std::ofstream& out, uint16_t v) {
    out.put(char(v & 0xFF));
    out.put(char(v >> 8));
}

inline void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

} // namespace drumsound

/** A mono 16-bit WAV of `beats` decaying 110 Hz hits, one per beat. */
inline std::shared_ptr<SNSound> drumSound(const std::filesystem::path& path, uint32_t beats) {
    using namespace drumsound;
    const uint32_t frames = beats * kBeatFrames;
    {
        std::ofstream out(path, std::ios::binary);
        out.write("RIFF", 4);
        put32(out, 36 + frames * 2);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1);
        put16(out, 1);
        put32(out, kRate);
        put32(out, kRate * 2);
        put16(out, 2);
        put16(out, 16);
        out.write("data", 4);
        put32(out, frames * 2);
        for (uint32_t i = 0; i < frames; ++i) {
            const double t = double(i % kBeatFrames) / kRate;
            const double v = 0.9 * std::exp(-t * 9) * std::sin(2 * M_PI * 110 * t);
            put16(out, uint16_t(int16_t(std::lround(v * 32767))));
        }
    }
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    if (!sound->setAudioFile(path.string())) return nullptr;
    sound->load();
    return sound;
}

} // namespace tonaro::test
