// The audio editor at its heaviest: a 2,048-pixel waveform of a 10-minute stereo file rebuilt
// from its overview, the worker's min/max columns for 2,048 pixels at the overview's threshold,
// and normalizing 5 minutes of 44.1 kHz stereo 24-bit audio in place.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/ViewModels/AudioEditor.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "platform/AudioFile.h"

namespace tonaro {
namespace {

// Three benchmarks run on generated sweep files, each through an `SNSound` of its own from `open`.
// The two that only read share the ten-minute file, while the normalize has a file to itself
// because it changes the audio. Where a benchmark depends on a certain path or result, it checks
// for it and reports an error instead of a misleading time.
constexpr double kRate = 44100;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kWidth = 2048;
constexpr uint64_t kFramesPerWrite = 65536;

/** A stereo sweep of `minutes` at `bits`, written once into a folder removed at exit. */
class SweepFile {
public:
    // `bits` must be a multiple of 8, as the frame size and the byte loop both use `bits / 8`. The
    // files here use 16 and 24.
    SweepFile(const char* name, double minutes, uint32_t bits) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        path_ = (folder_ / name).string();
        platform::AudioStreamBasicDescription f;
        f.mSampleRate = kRate;
        f.mFormatID = platform::kAudioFormatLinearPCM;
        f.mFormatFlags = platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
        f.mChannelsPerFrame = kChannels;
        f.mBitsPerChannel = bits;
        // 4 bytes for 16-bit stereo and 6 for 24-bit. Block size and write offsets are derived
        // from this.
        f.mBytesPerFrame = kChannels * bits / 8;
        f.mBytesPerPacket = f.mBytesPerFrame;
        f.mFramesPerPacket = 1;
        platform::OSStatus status;
        auto file = platform::AudioFile::create(path_, platform::AudioFileType::WAVE, f, true, status);
        if (!file) std::abort();
        const uint64_t frames = uint64_t(minutes * 60 * kRate);
        const uint32_t bytesPerSample = bits / 8;
        // A byte buffer serves every sample size, since C++ has no 24-bit integer type to make an
        // array of.
        std::vector<uint8_t> block(kFramesPerWrite * f.mBytesPerFrame);
        for (uint64_t start = 0; start < frames; start += kFramesPerWrite) {
            const uint64_t n = std::min(kFramesPerWrite, frames - start);
            for (uint64_t i = 0; i < n; ++i) {
                const double t = double(start + i) / kRate;
                const double v = 0.6 * std::sin(t * (200 + t * 10));
                for (uint32_t c = 0; c < kChannels; ++c) {
                    // Scaled to the largest positive sample. At 24 bits that is 8,388,607, so the
                    // left channel peaks at 5,033,164 and the inverted right one at half of that.
                    const auto s = int32_t(std::lround((c ? -v / 2 : v) * ((1 << (bits - 1)) - 1)));
                    // Stores the lowest byte first, as WAV expects. The unsigned cast keeps the
                    // two's complement bits: -2 at 24 bits becomes FE FF FF.
                    for (uint32_t b = 0; b < bytesPerSample; ++b)
                        block[(i * kChannels + c) * bytesPerSample + b] = uint8_t(uint32_t(s) >> (8 * b));
                }
            }
            uint32_t bytes = uint32_t(n * f.mBytesPerFrame);
            file->writeBytes(start * f.mBytesPerFrame, bytes, block.data());
        }
        file->close();
    }
    ~SweepFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const SweepFile& tenMinutes() {
    static SweepFile file("Ten Minutes.wav", 10, 16);
    return file;
}

// Returns null when the file can't be opened, so callers must test the result before use.
// Automatic tempo reading and writing is turned off before the file is set.
std::shared_ptr<SNSound> open(const std::string& path) {
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    return sound->setAudioFile(path) ? sound : nullptr;
}

void BM_WaveformRebuildFromTheOverview(benchmark::State& state) {
    const auto sound = open(tenMinutes().path());
    if (!sound) return state.SkipWithError("cannot open the test file");
    PWThread thread;
    PWTextureManager manager(thread);
    WaveformNode node(&manager);
    node.setSize({kWidth, 300});
    node.setShowStereo(true);
    node.setSound(sound);
    node.zoomAll();
    // A first update outside the loop keeps one-time work out of the timing.
    node.updateFrame();
    for (auto _ : state) {
        // Size, sound and zoom stay the same between passes, so the change has to be flagged by
        // hand each time.
        node.setFrameChanged(true);
        node.updateFrame();
        benchmark::DoNotOptimize(node.lineVBO().count);
    }
    // Guards the meaning of the number: if the last update drew from another source, the run is
    // reported as an error.
    if (node.lastSource() != WaveformNode::Source::Cache) state.SkipWithError("not drawn from the overview");
}
BENCHMARK(BM_WaveformRebuildFromTheOverview)->Unit(benchmark::kMillisecond);

void BM_MinMaxColumnsOnTheWorker(benchmark::State& state) {
    const auto sound = open(tenMinutes().path());
    if (!sound) return state.SkipWithError("cannot open the test file");
    // The most frames a column reads before the overview takes over.
    const uint64_t frames = uint64_t(kWidth) * sound->waveformZoom1To2SppThreshold();
    uint64_t first = 0;
    for (auto _ : state) {
        const WaveformNode::Columns columns =
            WaveformNode::readColumns(*sound, WaveformNode::Source::MinMax, first, frames, kWidth);
        // `SkipWithError` doesn't leave a running loop by itself, hence the return. It also keeps
        // the next line from touching channels of a failed read.
        if (!columns.ok) return state.SkipWithError("the columns could not be read");
        benchmark::DoNotOptimize(columns.channels.front().data());
        // Moves on by one window so that passes read different parts. The modulo keeps the window
        // inside the file, which must be longer than `frames`: with 10 frames and a window of 3,
        // `first` goes 0, 3, 6, 2.
        first = (first + frames) % (sound->bufferLength() - frames);
    }
}
BENCHMARK(BM_MinMaxColumnsOnTheWorker)->Unit(benchmark::kMillisecond);

void BM_Normalize5MinutesStereo24Bit(benchmark::State& state) {
    static SweepFile file("Five Minutes.wav", 5, 24);
    const auto sound = open(file.path());
    if (!sound) return state.SkipWithError("cannot open the test file");
    bool louder = false;
    for (auto _ : state) {
        // Each pass changes the level, so that no pass finds the file already normalized.
        louder = !louder;
        // The target alternates between 1.0 and 0.5, beginning with 1.0.
        if (!sound->editRange(SNFrameRange{0, sound->bufferLength()}, AudioEditor::kNormalize, louder ? 1.0f : 0.5f))
            return state.SkipWithError("the normalize was refused");
    }
}
// An even count ends on 0.5, so a repetition on the same static file begins with a real change to
// 1.0 again.
BENCHMARK(BM_Normalize5MinutesStereo24Bit)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
} // namespace tonaro
