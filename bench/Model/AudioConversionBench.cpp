// Importing a 5-minute stereo MP3 into the app's WAV format, and encoding a 5-minute WAV
// mixdown into FLAC at compression level 5.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "Model/File/AudioFileConverter.h"
#include "tests/Model/File/AudioFixtures.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr uint32_t kRate = 44100;
constexpr uint64_t kFrames = uint64_t(kRate) * 300;

/** A folder of its own under the system's temporary folder, removed at the end. */
struct BenchFolder {
    stdfs::path path;
    BenchFolder() {
        char name[] = "/tmp/tonaro-bench-XXXXXX";
        path = ::mkdtemp(name);
        ::setenv("TONARO_HOME", path.c_str(), 1);
    }
    ~BenchFolder() { stdfs::remove_all(path); }
};

void BM_Mp3ToWav(benchmark::State& state) {
    BenchFolder folder;
    testing::writeFixtureMp3(folder.path / "in.mp3", kRate, 2, kFrames);
    AudioFileConverter converter([] { return -1.0; });
    for (auto _ : state) {
        const stdfs::path out = converter.convertFile(folder.path / "in.mp3", folder.path / "out.wav", kRate);
        state.PauseTiming();
        stdfs::remove(out);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kFrames));
}
BENCHMARK(BM_Mp3ToWav)->Unit(benchmark::kMillisecond);

void BM_WavToFlacLevel5(benchmark::State& state) {
    BenchFolder folder;
    testing::writeFixtureWav(folder.path / "mix.wav", kRate, 2, kFrames);
    AudioFileConverter converter([] { return -1.0; });
    for (auto _ : state) {
        const auto out = converter.convertWavToFlac(folder.path / "mix.wav", folder.path / "mix.flac", 5);
        state.PauseTiming();
        if (out) stdfs::remove(*out);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kFrames));
}
BENCHMARK(BM_WavToFlacLevel5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
