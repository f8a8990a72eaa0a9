// The headless app at rest: a song of 128 MIDI tracks, the transport stopped, the window's
// views as the app makes them; once the layout and the meters' fall have settled, the frames
// the render thread presents and the CPU time of the whole process over 10 s ("frames",
// "cpu_percent" of one core). Other runs show the mixer, whose 128 strips meter their silent
// buses, and add an audio track that monitors its input: the null device's silent input lets
// the engine go idle, so its meters stop too. Goal: no frame at all, and under 0.5 % of a core
// at rest.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/ViewController.h"
#include "bench/App/AppBenchSupport.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/NotificationCenter.h"

namespace {

using namespace tonaro;

constexpr int kTracks = 128;
constexpr double kSettleSeconds = 4; // track-list layout, the meters' cool-down
constexpr double kMeasureSeconds = 10;
constexpr double kLaunchSeconds = 60;
constexpr double kQuitSeconds = 30;

using bench::processCpuSeconds;
using bench::sleepSeconds;

struct RestFigures {
    double frames = 0;
    double cpuSeconds = 0;
    double seconds = 0;
};

/** The app's home of this run, removed before the process ends. */
std::filesystem::path benchHome;

/** Runs the headless app, fills its song, optionally shows the mixer and adds an audio track
    that monitors its (silent) input, then measures. */
RestFigures measureAppAtRest(bool mixerShown, bool inputMonitored) {
    benchHome = bench::useFreshHome("/tmp/tonaro-idle-bench-XXXXXX", true);
    // Kept to the process's end, as the app keeps it: the render thread and the shutdown's
    // queued work use the controllers after the run loop returned.
    auto* delegate = new AppDelegate;
    RestFigures figures;
    std::thread driver([&] {
        bench::waitUntilLaunched(*delegate, kLaunchSeconds);
        // As a project load does, off the main thread, whose queue the drawing of the new
        // headers' labels waits for.
        Song& song = Project::sharedInstance().song();
        for (int i = 0; i < kTracks; ++i)
            SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        if (inputMonitored) {
            // A monitored input that stays silent must not keep the engine awake.
            if (const auto lane = SongTrackList(song).addSoundLaneWithEffects(false))
                lane->setMonitoring(true, true);
        }
        if (mixerShown) platform::DispatchQueue::main().sync([] { platform::post("toggleMixer"); });
        sleepSeconds(kSettleSeconds);
        platform::Drawable* layer = PWView::sharedInstance().layer();
        const uint64_t presents = layer ? layer->presentCount() : 0;
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        sleepSeconds(kMeasureSeconds);
        figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.cpuSeconds = processCpuSeconds() - cpu;
        figures.frames = double((layer ? layer->presentCount() : 0) - presents);
        platform::Application::shared().terminate(0);
    });
    bench::runAppUntilDriverEnds(*delegate, driver);
    if (!bench::shutdownFinished(*delegate, kQuitSeconds))
        std::fprintf(stderr, "the shutdown did not finish\n");
    return figures;
}

bool appHasRun = false;

void BM_StoppedAppOf128Tracks(benchmark::State& state) {
    const bool mixerShown = state.range(0) != 0;
    const bool inputMonitored = state.range(1) != 0;
    if (std::exchange(appHasRun, true)) {
        state.SkipWithError("the app runs once per process: choose one case with --benchmark_filter");
        return;
    }
    for (auto _ : state) {
        const RestFigures figures = measureAppAtRest(mixerShown, inputMonitored);
        state.SetIterationTime(figures.seconds);
        state.counters["frames"] = figures.frames;
        state.counters["cpu_percent"] = 100 * figures.cpuSeconds / figures.seconds;
    }
}
// The app runs once per process (its singletons live until the process ends): the other cases
// run with --benchmark_filter, e.g. BM_StoppedAppOf128Tracks/mixer:1/monitored:1.
BENCHMARK(BM_StoppedAppOf128Tracks)
    ->ArgNames({"mixer", "monitored"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return tonaro::bench::RunAppBenchmarks(argc, argv, benchHome);
}
