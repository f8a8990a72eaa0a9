// Waveform overview of a 10-minute stereo 16-bit file at 44.1 kHz: computed from the
// audio, and read back from its overview file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Sonnery/Sound/SNSound.h"
#include "platform/AudioFile.h"

namespace {

// Both benchmarks open one generated WAV file and time `calculateWaveformCache` on it; they differ
// in whether the sound is told to save its cache to a file. The WAV is made by a function-local
// static on the first request, in the untimed setup of whichever benchmark asks first. The second
// benchmark deletes its cache files only after its loop, so its passes share them.
constexpr uint64_t kFrames = 10ull * 60 * 44100;
constexpr uint32_t kChannels = 2;
// One block is 262,144 bytes. The 26,460,000 frames take 404 writes, the last of 48,992 frames.
constexpr uint64_t kFramesPerWrite = 65536;

// Writes the test file once per run (a sine sweep) and removes it at exit.
class TenMinuteFile {
public:
    TenMinuteFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
        // `mkdtemp` replaces the X characters in place, so it needs the string's writable buffer.
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        path_ = (folder_ / "Ten Minutes.wav").string();
        platform::AudioStreamBasicDescription f;
        f.mSampleRate = 44100;
        f.mFormatID = platform::kAudioFormatLinearPCM;
        f.mFormatFlags = platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
        f.mChannelsPerFrame = kChannels;
        f.mBitsPerChannel = 16;
        f.mBytesPerFrame = kChannels * 2;
        f.mBytesPerPacket = f.mBytesPerFrame;
        f.mFramesPerPacket = 1;
        platform::OSStatus status;
        auto file = platform::AudioFile::create(path_, platform::AudioFileType::WAVE, f, true, status);
        if (!file) std::abort();
        std::vector<int16_t> block(kFramesPerWrite * kChannels);
        for (uint64_t start = 0; start < kFrames; start += kFramesPerWrite) {
            const uint64_t n = std::min(kFramesPerWrite, kFrames - start);
            for (uint64_t i = 0; i < n; ++i) {
                const double t = double(start + i) / 44100;
                // The phase grows with the square of `t`, so the pitch rises from about 32 Hz to
                // about 1,940 Hz at ten minutes. A peak of 20000 stays within 16 bits.
                const auto v = int16_t(20000 * std::sin(t * (200 + t * 10)));
                block[2 * i] = v;
                // The right channel is the left inverted at half level, 20000 giving -10000, so
                // the two channels differ.
                block[2 * i + 1] = int16_t(-v / 2);
            }
            uint32_t bytes = uint32_t(n * kChannels * 2);
            file->writeBytes(start * kChannels * 2, bytes, block.data());
        }
        file->close();
    }
    ~TenMinuteFile() {
        // With an `error_code` a failed removal is ignored; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const TenMinuteFile& tenMinuteFile() {
    static TenMinuteFile file;
    return file;
}

void BM_ComputeOverview(benchmark::State& state) {
    tonaro::SNSound sound;
    sound.setAutoReadWriteTempo(false);
    // After `SkipWithError` the loop makes no pass, though the lines below it still run.
    if (!sound.setAudioFile(tenMinuteFile().path())) state.SkipWithError("cannot open the test file");
    for (auto _ : state) {
        sound.calculateWaveformCache();
        benchmark::DoNotOptimize(sound.waveformCacheLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sound.bufferByteSize()));
}
BENCHMARK(BM_ComputeOverview)->Unit(benchmark::kMillisecond);

void BM_ReadOverviewFile(benchmark::State& state) {
    tonaro::SNSound sound;
    sound.setAutoReadWriteTempo(false);
    sound.setSaveWaveformCacheToFile(true);
    if (!sound.setAudioFile(tenMinuteFile().path())) state.SkipWithError("cannot open the test file");
    for (auto _ : state) {
        sound.calculateWaveformCache();
        benchmark::DoNotOptimize(sound.waveformCacheLength());
    }
    sound.deleteWaveformCacheFiles();
}
BENCHMARK(BM_ReadOverviewFile)->Unit(benchmark::kMicrosecond);

} // namespace
