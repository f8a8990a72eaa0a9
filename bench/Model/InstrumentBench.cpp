// Instrument files and key lookup: loading 200 instrument files of 8 samples each (the
// library's start-up), and getSamplesForKey over every key of an instrument of 128 samples.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Paths.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// Times two parts of the instrument model: reading instrument files from disk and finding the
// samples that answer a key. The load benchmark first writes its own input: a few short raw
// recordings go into the library folder, every saved instrument shares them, and the timed loop
// reads back the returned paths. The lookup benchmark builds its one instrument in memory.
constexpr int kFiles = 200;
constexpr int kSamplesPerFile = 8;
constexpr uint64_t kFramesPerSample = 4410; // 0.1 s mono
constexpr int kKeySamples = 128;

// Writes 8,820 bytes, two for each of the 4,410 frames and all equal to the index, and hands the
// sound the whole file from offset 0.
std::shared_ptr<SNSound> rawSound(const stdfs::path& folder, int index) {
    const stdfs::path raw = folder / ("s" + std::to_string(index) + ".raw");
    std::vector<char> bytes(kFramesPerSample * 2, char(index));
    std::ofstream(raw, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto sound = std::make_shared<SNSound>();
    sound->setInstrFile(raw.string(), 0, bytes.size());
    sound->setWavName("s" + std::to_string(index) + ".wav");
    return sound;
}

std::vector<std::string> writeInstrumentFiles() {
    InstrFileIO io;
    const stdfs::path folder = platform::libraryFolder();
    std::vector<std::shared_ptr<SNSound>> sounds;
    for (int s = 0; s < kSamplesPerFile; ++s)
        sounds.push_back(rawSound(folder, s));
    std::vector<std::string> paths;
    for (int f = 0; f < kFiles; ++f) {
        Instrument instr;
        instr.setName("Instrument " + std::to_string(f));
        instr.setInstrId(uint32_t(1000 + f));
        for (int s = 0; s < kSamplesPerFile; ++s) {
            auto sample = instr.addSample();
            // Base keys lie an octave apart: sample 0 gets 24, sample 7 gets 108.
            sample->setBaseKey(uint8_t(24 + 12 * s));
            sample->setSound(sounds[size_t(s)]);
        }
        instr.autoMapSamples(true);
        paths.push_back((folder / ("I" + std::to_string(f) + ".tqi")).string());
        // A failed write ends the process, so that no load is timed on an incomplete set of files.
        if (!io.writeInstr(&instr, paths.back(), true)) std::abort();
    }
    return paths;
}

void loadInstrumentFiles(benchmark::State& state) {
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count; the files are written once per process.
    static const std::vector<std::string> paths = writeInstrumentFiles();
    InstrFileIO io;
    io.setFirstMidiKey(24);
    for (auto _ : state) {
        // Local to the pass, so giving up the previous pass's list counts in the time too.
        std::vector<std::shared_ptr<Instrument>> loaded;
        for (const std::string& path : paths)
            loaded.push_back(io.loadInstrFromFile(path));
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(loadInstrumentFiles)->Unit(benchmark::kMillisecond);

void getSamplesForKey(benchmark::State& state) {
    Instrument instr;
    instr.setHighestKey(127);
    for (int s = 0; s < kKeySamples; ++s)
        instr.addSample()->setBaseKey(uint8_t(s));
    instr.autoMapSamples(true);
    size_t found = 0;
    for (auto _ : state)
        for (int key = 0; key < 128; ++key)
            found += instr.getSamplesForKey(uint8_t(key)).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(getSamplesForKey)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tonaro
