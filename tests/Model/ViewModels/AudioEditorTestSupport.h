#pragma once
// Sounds of the audio editor's tests: a stereo drum loop (kick on every beat, a hat between),
// other signals by function, written as 16-bit WAV files and opened as sounds.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Model/File/FileManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

constexpr uint32_t kEditorRate = 44100;

/** Sample value -1..1 of a frame and channel. */
using EditorSignal = std::function<double(uint32_t frame, uint16_t channel)>;

inline std::filesystem::path writeSignal(const std::filesystem::path& path, uint32_t frames, uint16_t channels,
                                         const EditorSignal& signal, uint32_t rate = kEditorRate) {
    std::vector<int16_t> data;
    data.reserve(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
            data.push_back(int16_t(std::lround(std::clamp(signal(i, c), -1.0, 1.0) * 32767)));
    return writeWav16(path, data, rate, channels);
}

/** At 120 bpm: a falling 60 Hz kick on every beat, louder on the left, a noisy hat on the
    off-beats, louder on the right. */
inline double drumLoop(uint32_t frame, uint16_t channel) {
    const uint32_t beat = kEditorRate / 2;
    const double t = double(frame % beat) / kEditorRate;
    const double kick = 0.9 * std::exp(-t * 12) * std::sin(2 * M_PI * (60 + 80 * std::exp(-t * 30)) * t);
    const double h = double((frame + beat / 2) % beat) / kEditorRate;
    const uint32_t n = frame * 1103515245u + 12345u;
    const double hat = 0.35 * std::exp(-h * 60) * (double(n >> 16 & 0x7FFF) / 16384.0 - 1.0);
    return channel == 0 ? kick + 0.4 * hat : 0.6 * kick + hat;
}

/** The file as a sound, its overview computed; nullptr when it does not open. */
inline std::shared_ptr<SNSound> openSound(const std::filesystem::path& path) {
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    if (!sound->setAudioFile(path.string())) return nullptr;
    return sound;
}

/** One home and file manager for every case of a program: the project's undo history keeps
    the file manager it first met, so it must outlive all cases. */
inline FileManager& editorFiles() {
    static testing::TempHome home;
    static FileManager files;
    return files;
}

} // namespace tonaro::test
