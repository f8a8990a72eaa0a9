// The share panel's project zip: a project with 100 MB of audio packed for sharing (goal:
// 2 s), and how soon a cancel stops it (goal: 0.2 s); one tick of the mixdown panel's
// progress timer (goal: 20 µs).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Trovary/MixdownView.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr size_t kTakes = 5;
constexpr size_t kTakeBytes = 20 * 1048576;

/** A temporary folder, removed with everything in it when the process ends. */
struct TemporaryHome {
    fs::path path;
    ~TemporaryHome() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

/** A home of its own, made once per process, with a project of five 20 MB takes. */
FileManager& sharingBenchFiles() {
    static TemporaryHome home{[] {
        char name[] = "/tmp/tonaro-sharebench-XXXXXX";
        return fs::path(::mkdtemp(name));
    }()};
    static FileManager* files = [] {
        ::setenv("TONARO_HOME", home.path.c_str(), 1);
        FileManager& shared = FileManager::sharedInstance();
        shared.createProjectFolderStructure("Song.tqp");
        std::ofstream(shared.getProjectFilePath("Song.tqp"), std::ios::binary) << std::string(8, '\0');
        std::minstd_rand random(1);
        std::normal_distribution<float> noise(0.0f, 2000.0f); // compresses about as badly as a recording
        std::vector<int16_t> samples(kTakeBytes / 2);
        for (size_t i = 0; i < kTakes; ++i) {
            for (int16_t& s : samples)
                s = int16_t(noise(random));
            std::ofstream(shared.getProjectAudioPath("Song.tqp") / ("Take " + std::to_string(i) + ".wav"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(kTakeBytes));
        }
        return &shared;
    }();
    return *files;
}

void BM_ZipProjectForSharing(benchmark::State& state) {
    FileManager& files = sharingBenchFiles();
    const fs::path zip = files.tempDir() / "Song.zip";
    for (auto _ : state) {
        files.setCancelled(false);
        if (!files.zipProject("Song.tqp", zip)) state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTakes * kTakeBytes));
}
BENCHMARK(BM_ZipProjectForSharing)->Unit(benchmark::kMillisecond)->Iterations(2);

/** The time from the cancel flag to the zip's return, a quarter into the job. */
void BM_ZipProjectCancel(benchmark::State& state) {
    FileManager& files = sharingBenchFiles();
    const fs::path zip = files.tempDir() / "Cancelled.zip";
    for (auto _ : state) {
        files.setCancelled(false);
        files.setProgress(0);
        std::atomic<bool> zipped{true}, ended{false};
        std::thread job([&] {
            zipped = files.zipProject("Song.tqp", zip);
            ended = true;
        });
        while (!ended && files.progress() < 0.25f)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        files.setCancelled(true);
        job.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (zipped) state.SkipWithError("the zip was not cancelled");
    }
    files.setCancelled(false);
}
BENCHMARK(BM_ZipProjectCancel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MixdownProgressTick(benchmark::State& state) {
    sharingBenchFiles();
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    Project::sharedInstance().setProjectFileName("Song.tqp");
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    MixdownView panel(pixwell, nullptr, 1, {&popups, {}});
    panel.setFrame({{0, 0}, {1648, 770}});
    for (auto _ : state)
        panel.updateProgressBar();
}
BENCHMARK(BM_MixdownProgressTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tonaro
