// The app in a window with the equaliser's editor open, as a person sees it: the ten-band
// equaliser inserted on a new audio track as the insert chooser does it, its editor shown in the
// effect rack. Then, once it settled, 10 s at rest and 5 s with one band's gain turned through the
// unit's parameter tree, as a knob's drag or its automation turns it. The turn moves at 240 steps a
// second, so that every one of the editor's 60 ticks finds a change waiting: at 60 steps a second
// the steps and the ticks beat, and some ticks would find none and some two. The turn is measured
// from the editor's first picture of it; the time that picture took ("wake_ms") is the resting
// editor's answer to a change that came without a pointer. For each: the editor's new pictures
// ("editor_fps"), the window's presents ("window_fps") and the CPU time of the whole process
// ("cpu_percent" of one core), the main thread's heap allocations ("main_allocs_per_s"); each
// thread's share of the CPU goes to stderr. Goal: at rest no picture nor present and under 0.5 %
// of a core; turned, 60 pictures a second.
//
// Needs an X display (run under xvfb-run -s "-screen 0 1280x1024x24"), else it exits as skipped;
// the software rasteriser as in use: LP_NUM_THREADS=4. The app runs once per process: choose a
// case with --benchmark_filter.

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "App/AppDelegate.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWView.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "bench/App/AppBenchSupport.h"
#include "platform/Application.h"
#include "platform/AudioUnit.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/NotificationCenter.h"
#include "platform/OverlayHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace tonaro;

constexpr const char* kEqualiserName = "Quarvi: Eqwell 10 Stereo";
/** Band 6's gain in the unit's tree: states 0 to 1000 for -18 to +18 dB. */
constexpr uint64_t kGainAddress = 27;
constexpr double kLaunchSeconds = 3, kEditorSeconds = 20, kSettleSeconds = 5;
constexpr double kRestSeconds = 10, kTurnSeconds = 5, kWakeSeconds = 2;
constexpr int kStepsPerSecond = 240;

using bench::processCpuSeconds;
using bench::sleepSeconds;

template <typename Done> bool waitFor(Done done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        sleepSeconds(0.05);
    }
    return true;
}

struct Figures {
    double editorFps = 0, windowFps = 0, cpuPercent = 0, mainAllocationsPerSecond = 0, wakeMs = 0;
    std::string failure;
};

std::atomic<long> editorPictures{0};
std::filesystem::path benchHome;

/** The equaliser on a new audio track's first insert, as the chooser places it; its unit. */
std::shared_ptr<SNEffectAU> insertEqualiser(std::string& failure) {
    std::shared_ptr<SNEffectAU> effect;
    platform::DispatchQueue::main().sync([&] {
        SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
        std::shared_ptr<SNAudioUnitExtNode> blueprint;
        if (host)
            for (const auto& node : host->getBlueprintNodesOfType(1, false, true))
                if (node && node->name() == kEqualiserName) blueprint = node;
        const auto lane = SongTrackList(Project::sharedInstance().song()).addSoundLaneWithEffects(false);
        if (!blueprint || !lane || !lane->bus()) {
            failure =
                blueprint ? "no audio track with a bus" : std::string("the host lists no ") + kEqualiserName;
            return;
        }
        effect = EffectMediator::getDefaultEffectOfType<SNEffectAU>();
        auto node = host->connectNode(blueprint);
        effect->setNode(node);
        if (node) node->createAudioUnitAsync();
        EffectMediator::addEffect(effect, 0, lane->bus().get(), false);
        EffectMediator::setEffect(effect.get(), true);
    });
    return effect;
}

/** The heap allocations the main thread made so far. */
size_t mainThreadAllocations() {
    size_t count = 0;
    platform::DispatchQueue::main().sync([&] { count = testing::threadAllocations(); });
    return count;
}

/** Calls `step` with rising numbers kStepsPerSecond times a second, on a schedule of its own. */
class Stepper {
public:
    explicit Stepper(std::function<void(long)> step) : step_(std::move(step)) {}
    /** Steps until `done()` or `seconds` passed; answers done(). */
    template <typename Done> bool stepUntil(Done done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            step_(next_);
            ++next_;
            std::this_thread::sleep_until(start_ + std::chrono::duration<double>(double(next_) / kStepsPerSecond));
        }
        return true;
    }

private:
    std::function<void(long)> step_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    long next_ = 0;
};

/** Frames, presents and CPU over `seconds` while `stepper` steps; without it the benchmark's
    thread sleeps throughout, so that only the app's own wake-ups count. */
void measure(double seconds, Figures& figures, Stepper* stepper) {
    platform::Drawable* layer = PWView::sharedInstance().layer();
    const uint64_t presents = layer ? layer->presentCount() : 0;
    const long pictures = editorPictures.load();
    const double cpu = processCpuSeconds();
    const auto threads = bench::threadCpuTicks();
    const size_t allocations = mainThreadAllocations();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (stepper)
        stepper->stepUntil([&] { return elapsed() >= seconds; }, seconds);
    else
        sleepSeconds(seconds);
    const double took = elapsed();
    figures.cpuPercent = 100 * (processCpuSeconds() - cpu) / took;
    bench::printThreadCpu(threads, took);
    figures.mainAllocationsPerSecond = double(mainThreadAllocations() - allocations) / took;
    figures.editorFps = double(editorPictures.load() - pictures) / took;
    figures.windowFps = double((layer ? layer->presentCount() : 0) - presents) / took;
}

/** The turn: from the editor's first picture of it (its time to wake into `figures`), measured. */
void measureTurn(platform::AUParameter& gain, Figures& figures) {
    // A sawtooth over a third of the range a second, as before at 60 steps.
    Stepper stepper([&](long step) {
        gain.setValue(float(250 + (step % kStepsPerSecond) * 500 / (kStepsPerSecond - 1)));
    });
    const long before = editorPictures.load();
    const auto start = std::chrono::steady_clock::now();
    if (!stepper.stepUntil([&] { return editorPictures.load() > before; }, kWakeSeconds)) {
        figures.failure = "the editor showed no picture of the turn within 2 s";
        return;
    }
    figures.wakeMs = 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure(kTurnSeconds, figures, &stepper);
}

Figures runApp(bool turning) {
    Figures figures;
    benchHome = bench::useFreshHome("/tmp/tonaro-editor-bench-XXXXXX", false);
    // Kept to the process's end: its render thread may still draw after the run loop returned.
    auto* delegate = new AppDelegate;
    const uint64_t observer = platform::OverlayHost::shared().addPictureObserver([] { ++editorPictures; });
    std::thread driver([&] {
        sleepSeconds(kLaunchSeconds);
        const std::shared_ptr<SNEffectAU> effect = insertEqualiser(figures.failure);
        std::shared_ptr<platform::AUAudioUnit> unit;
        if (effect &&
            !waitFor(
                [&] { return (unit = effect->node() ? effect->node()->auAudioUnit() : nullptr) != nullptr; },
                kEditorSeconds))
            figures.failure = "the equaliser's unit did not start";
        platform::AUParameter* gain = unit && unit->parameterTree()
                                          ? unit->parameterTree()->parameterWithAddress(kGainAddress)
                                          : nullptr;
        if (figures.failure.empty() && !gain) figures.failure = "the unit has no band gain";
        if (figures.failure.empty()) {
            const int64_t target = EffectMediator::getTargetId(effect.get());
            platform::DispatchQueue::global().async([target] {
                platform::post("toggleEffectRack", {{"effectTargetId", target}});
            });
            const long before = editorPictures.load();
            if (!waitFor([&] { return editorPictures.load() > before; }, kEditorSeconds))
                figures.failure = "the editor showed no picture";
        }
        if (figures.failure.empty()) {
            sleepSeconds(kSettleSeconds);
            if (turning)
                measureTurn(*gain, figures);
            else
                measure(kRestSeconds, figures, nullptr);
        }
        platform::Application::shared().terminate(0);
    });
    bench::runAppUntilDriverEnds(*delegate, driver);
    platform::OverlayHost::shared().removePictureObserver(observer);
    return figures;
}

bool appHasRun = false;

void BM_EqualiserEditorInAWindow(benchmark::State& state) {
    if (std::exchange(appHasRun, true)) {
        state.SkipWithError("the app runs once per process: choose one case with --benchmark_filter");
        return;
    }
    for (auto _ : state) {
        const Figures figures = runApp(state.range(0) != 0);
        if (!figures.failure.empty()) {
            state.SkipWithError(figures.failure.c_str());
            return;
        }
        state.SetIterationTime(state.range(0) != 0 ? kTurnSeconds : kRestSeconds);
        state.counters["editor_fps"] = figures.editorFps;
        state.counters["window_fps"] = figures.windowFps;
        state.counters["cpu_percent"] = figures.cpuPercent;
        state.counters["main_allocs_per_s"] = figures.mainAllocationsPerSecond;
        if (state.range(0) != 0) state.counters["wake_ms"] = figures.wakeMs;
    }
}
BENCHMARK(BM_EqualiserEditorInAWindow)
    ->ArgName("turning")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "EqwellEditorWindowBench skipped: no X display (run it under xvfb-run)\n");
        return tonaro::bench::kSkippedExitStatus;
    }
    return tonaro::bench::RunAppBenchmarks(argc, argv, benchHome);
}
