// Unzipping a 100 MB project bundle: a project file and five 20 MB WAV files.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "Model/File/FileManager.h"
#include "bench/support/ProgramHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// Builds the bundle before the timed loop and times only its unpacking. writeNoise fills the
// project's audio folder, FileManager zips the project, and each pass unpacks that one zip into
// the same destination folder. A failed zip ends the run early.
constexpr size_t kWavFiles = 5;
constexpr size_t kWavBytes = 20 * 1048576;

/** A quiet noise signal as 16-bit samples: compresses about as badly as a recording. */
void writeNoise(const stdfs::path& path, size_t bytes, uint32_t seed) {
    std::minstd_rand random(seed);
    std::normal_distribution<float> noise(0.0f, 2000.0f);
    std::vector<int16_t> samples(bytes / 2);
    // With a deviation of 2000 the 16-bit limit lies about 16 deviations out, so in practice the
    // cast does not overflow.
    for (int16_t& s : samples)
        s = int16_t(noise(random));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

void BM_UnzipProjectBundle(benchmark::State& state) {
    const stdfs::path& home = tonaro::bench::programHome();
    FileManager files;
    files.createProjectFolderStructure("Song.tqp");
    std::ofstream(files.getProjectFilePath("Song.tqp"), std::ios::binary) << std::string(8, '\0');
    // This generator turns seed 0 into 1, so counting seeds from 0 would make the first two takes
    // identical.
    for (size_t i = 0; i < kWavFiles; ++i)
        writeNoise(files.getProjectAudioPath("Song.tqp") / ("Take " + std::to_string(i) + ".wav"), kWavBytes,
                   uint32_t(i + 1));
    const stdfs::path bundle = home / "Song.zip";
    if (!files.zipProject("Song.tqp", bundle)) {
        state.SkipWithError("bundle not built");
        return;
    }
    const stdfs::path dest = home / "dest";
    for (auto _ : state) {
        if (files.unzipFile(bundle, dest, true, false) != FileManager::kZipOK) state.SkipWithError("unzip failed");
    }
    // Counts unpacked WAV bytes, 5 * 20,971,520 = 104,857,600 a pass, not the zip's size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWavFiles * kWavBytes));
}
BENCHMARK(BM_UnzipProjectBundle)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
