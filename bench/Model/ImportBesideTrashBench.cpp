// An audio import on the main thread beside a background save's trash of unused audio, in a project
// of 2,000 takes, 300 of them unused, with 10,000 edit copies in its backup folder (five a take).
// - importBesideTrash/N: the trash starts on its own thread and the import follows N ms later (0:
//   while the trash decides which files are unused, 1: while it moves them);
//   "import_ms" is the import's wall time (median of the rounds), "longest_import_ms" the longest,
//   and "trash_ms" the trash's whole pass. The import alone takes "import_alone_ms".
// Each round brings the 300 unused takes and their copies back first, untimed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTakes = 2000, kUnused = 300, kCopiesPerTake = 5;
constexpr const char* kProject = "Bench.tqp";

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

/** A 16-bit mono WAV of a tenth of a second of silence at 44.1 kHz. */
void writeShortWav(const fs::path& file) {
    constexpr uint32_t kFrames = 4410, kDataBytes = kFrames * 2;
    std::ofstream out(file, std::ios::binary);
    const auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + kDataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    put32(44100 * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(kDataBytes);
    const std::string silence(kDataBytes, '\0');
    out.write(silence.data(), std::streamsize(silence.size()));
}

std::string takeName(int k) {
    return "Take " + std::to_string(k + 1);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct TakesProject {
    testing::TempHome home;
    FileManager files;
    UndoManager undo{files};
    std::unique_ptr<Project> project;
    fs::path audio, backup, source;

    TakesProject() {
        FileManager::setSharedInstanceForTesting(&files);
        project = std::make_unique<Project>(undo);
        audio = files.checkProjectFolderStructure(kProject) / "Audio";
        backup = files.getProjectAudioBackupPath(kProject);
        fs::create_directories(backup);
        project->setProjectFileName(kProject);
        auto lane = SongTrackList(project->song()).addSoundLaneWithEffects(false);
        for (int k = 0; k < kTakes; ++k) {
            const fs::path take = audio / (takeName(k) + ".wav");
            writeText(take, "take");
            if (k >= kUnused) {
                auto sound = std::make_shared<SNSound>();
                sound->setPath(take.string());
                auto region = std::make_shared<AudioRegion>();
                region->setSound(sound);
                region->setPos(uint32_t(k) * 192);
                region->setLength(96);
                lane->addRegion(region);
            }
            for (int n = 1; n <= kCopiesPerTake; ++n)
                writeText(backup / (takeName(k) + " Backup (" + std::to_string(n) + ").wav"), "copy");
        }
        source = home.path() / "Elsewhere" / "Import.wav";
        fs::create_directories(source.parent_path());
        writeShortWav(source);
    }
    ~TakesProject() {
        project->clearAllButUndos();
        project.reset();
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** The unused takes and their copies as the round before found them; the trash emptied. */
    void bringBackTheUnusedTakes() {
        std::error_code ignored;
        fs::remove_all(files.trashDir(), ignored);
        fs::create_directories(files.trashDir());
        for (const auto& entry : fs::directory_iterator(backup))
            if (entry.path().filename().string().starts_with(std::string(kProject).substr(0, 5)))
                fs::remove(entry.path(), ignored);
        for (int k = 0; k < kUnused; ++k) {
            writeText(audio / (takeName(k) + ".wav"), "take");
            for (int n = 1; n <= kCopiesPerTake; ++n)
                writeText(backup / (takeName(k) + " Backup (" + std::to_string(n) + ").wav"), "copy");
        }
    }
    void import() { project->addAudioFile(source.string(), 0, 0, false, false); }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void importBesideTrash(benchmark::State& state) {
    TakesProject takes;
    std::vector<double> imports, trashes, alone;
    for (auto _ : state) {
        state.PauseTiming();
        takes.bringBackTheUnusedTakes();
        const Clock::time_point quiet = Clock::now();
        takes.import();
        alone.push_back(msSince(quiet));
        std::atomic<bool> started{false};
        double trashMs = 0;
        std::thread save([&] {
            started = true;
            const Clock::time_point begin = Clock::now();
            takes.project->trashUnusedAudioFiles();
            trashMs = msSince(begin);
        });
        while (!started.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        takes.import();
        imports.push_back(msSince(begin));
        state.PauseTiming();
        save.join();
        trashes.push_back(trashMs);
        state.ResumeTiming();
    }
    state.counters["import_ms"] = median(imports);
    state.counters["longest_import_ms"] = *std::max_element(imports.begin(), imports.end());
    state.counters["trash_ms"] = median(trashes);
    state.counters["import_alone_ms"] = median(alone);
}
BENCHMARK(importBesideTrash)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

} // namespace
} // namespace tonaro
