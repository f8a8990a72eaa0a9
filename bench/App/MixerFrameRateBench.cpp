// The headless app playing a song with the mixer shown, its tracks in turn an audio track
// playing a take, a sampler track and a synth track, each with notes or regions all along and
// 20 automation lanes (volume, pan, three sends and fifteen synth parameters, ramping from bar to
// bar, so that every tick changes them): the frames the render thread presents per second with
// the lanes switched off ("fps_without_lanes") and on ("fps_with_lanes"), and their "ratio",
// which should be 0.8 or more. Each automated volume or pan posts "trackVolumePanChanged" from
// the sequencer's ticks, which the mixer answers on the main thread: beside the frames, the
// notices the main thread received ("notices_per_s_with_lanes") and the median wait of round
// trips through the main queue asked every 50 ms ("main_wait_ms_without_lanes",
// "main_wait_ms_with_lanes"; one still out at the end counts until then).
// Cases: 200 and 48 tracks; the app runs once per process, so choose one with
// --benchmark_filter, e.g. BM_PlayingMixerFrameRate/tracks:48.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/ViewController.h"
#include "bench/App/AppBenchSupport.h"
#include "bench/Model/BenchRegions.h"
#include "bench/support/SineSound.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/NotificationCenter.h"

namespace {

using namespace tonaro;

constexpr uint32_t kTicksPerBar = 192;
constexpr uint32_t kSongBars = 64;
constexpr int32_t kTrackTargetStep = 100; // a track's automation target: its number × 100
constexpr double kSettleSeconds = 4;       // the strips' layout, the first frames of the song
constexpr double kMeasureSeconds = 10;
constexpr double kProbeSeconds = 0.05;
constexpr double kLaunchSeconds = 60;
constexpr double kQuitSeconds = 30;
constexpr uint32_t kVolume = 1, kPan = 2, kFirstSend = 4, kSends = 3, kFirstSynthParam = 100, kSynthParams = 15;

using bench::sleepSeconds;

/** A lane of `type` on track `number` that ramps between `low` and `high` from bar to bar. */
void addRampingLane(Automator& automator, uint32_t type, uint16_t number, float low, float high) {
    for (uint32_t bar = 0; bar <= kSongBars; ++bar)
        automator.writeValue(bar % 2 ? high : low, bar * kTicksPerBar, 2, type, number * kTrackTargetStep, false,
                             false);
}

void addLanes(Automator& automator, uint16_t number) {
    addRampingLane(automator, kVolume, number, 0.3f, 0.9f);
    addRampingLane(automator, kPan, number, -0.5f, 0.5f);
    for (uint32_t send = 0; send < kSends; ++send) addRampingLane(automator, kFirstSend + send, number, 0.1f, 0.7f);
    for (uint32_t param = 0; param < kSynthParams; ++param)
        addRampingLane(automator, kFirstSynthParam + param, number, 0.2f, 0.8f);
    automator.setMode(Automator::kModeRead, number * kTrackTargetStep);
}

/** A take of a quiet sine, `seconds` long, written at `path`, loaded and shared by its regions. */
std::shared_ptr<SNSound> sineTake(const std::filesystem::path& path, float seconds) {
    auto sound = bench::sineSound(path, seconds, 220.0f);
    sound->setSharedAudioFile(true);
    return sound;
}

/** An audio track playing `take` from bar to bar, a sampler track or a synth track playing 8ths. */
std::shared_ptr<TrackTemplate> addPlayingTrack(Song& song, int index, const std::shared_ptr<SNSound>& take) {
    constexpr uint32_t kEighth = kTicksPerBar / 8;
    if (index % 3 == 0) {
        const auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
        for (uint32_t bar = 0; lane && bar < kSongBars; ++bar) {
            auto region = std::make_shared<AudioRegion>();
            region->setSound(take);
            region->setPos(bar * kTicksPerBar);
            region->setLength(kTicksPerBar);
            lane->addRegion(region);
        }
        return lane;
    }
    InstrLibrary& library = InstrLibrary::sharedInstance();
    const auto instr = library.getInstrWithId(index % 3 == 1 ? Instrument::kFallbackInstrId : Instrument::kSynthInstrId);
    const auto track = SongTrackList(song).addMidiTrackWithInstr(instr, false);
    if (!track) return nullptr;
    track->addRegion(bench::regionOfRepeatedNote(kSongBars * kTicksPerBar, 0, kEighth, uint8_t(48 + index % 24)));
    track->calculateEventsAndNotify(true);
    return track;
}

void setLanesEnabled(Automator& automator, uint16_t tracks, bool enabled) {
    for (uint16_t number = 1; number <= tracks; ++number)
        automator.setEnabled(enabled, Automator::kAnyType, number * kTrackTargetStep);
}

struct PhaseFigures {
    double fps = 0;
    double medianMainWaitMs = 0;
    double noticesPerSecond = 0;
};

/** Round trips through the main queue, asked at a steady pace whether or not the earlier ones
    came back; one still out at the end counts as waiting until then. */
class MainQueueProbes {
public:
    void ask() {
        const size_t index = state_->ask();
        platform::DispatchQueue::main().async([state = state_, index] { state->answer(index); });
    }
    double medianWaitMs() const { return state_->medianWaitMs(); }

private:
    struct State {
        std::mutex lock;
        std::vector<std::chrono::steady_clock::time_point> asked;
        std::vector<double> waitsMs; // negative: not answered yet

        size_t ask() {
            std::lock_guard<std::mutex> guard(lock);
            asked.push_back(std::chrono::steady_clock::now());
            waitsMs.push_back(-1);
            return asked.size() - 1;
        }
        void answer(size_t index) {
            std::lock_guard<std::mutex> guard(lock);
            waitsMs[index] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked[index])
                                 .count();
        }
        double medianWaitMs() {
            std::lock_guard<std::mutex> guard(lock);
            const auto now = std::chrono::steady_clock::now();
            std::vector<double> waits = waitsMs;
            for (size_t i = 0; i < waits.size(); ++i)
                if (waits[i] < 0) waits[i] = std::chrono::duration<double, std::milli>(now - asked[i]).count();
            if (waits.empty()) return 0;
            std::sort(waits.begin(), waits.end());
            return waits[waits.size() / 2];
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>(); // answers may come after the phase
};

/** The frames presented, the main queue's round trips and the volume and pan notices the main
    thread received over kMeasureSeconds. */
PhaseFigures measurePhase() {
    std::atomic<uint64_t> notices{0};
    const auto counting = platform::NotificationCenter::defaultCenter().observeOnMain(
        "trackVolumePanChanged", nullptr, [&](const platform::Notification&) { notices.fetch_add(1); });
    platform::Drawable* layer = PWView::sharedInstance().layer();
    const uint64_t presents = layer ? layer->presentCount() : 0;
    MainQueueProbes probes;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(kMeasureSeconds);
    while (std::chrono::steady_clock::now() < end) {
        probes.ask();
        sleepSeconds(kProbeSeconds);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PhaseFigures figures;
    figures.fps = double((layer ? layer->presentCount() : 0) - presents) / seconds;
    figures.noticesPerSecond = double(notices.load()) / seconds;
    figures.medianMainWaitMs = probes.medianWaitMs();
    return figures;
}

/** The app's home of this run, removed before the process ends. */
std::filesystem::path benchHome;

struct RunFigures {
    PhaseFigures withoutLanes, withLanes;
};

RunFigures measurePlayingMixer(uint16_t tracks) {
    benchHome = bench::useFreshHome("/tmp/tonaro-mixer-fps-bench-XXXXXX", true);
    // Kept to the process's end, as the app keeps it.
    auto* delegate = new AppDelegate;
    RunFigures figures;
    std::thread driver([&] {
        bench::waitUntilLaunched(*delegate, kLaunchSeconds);
        Song& song = Project::sharedInstance().song();
        Automator& automator = Automator::sharedInstance();
        song.setLength(kSongBars * kTicksPerBar);
        const auto take = sineTake(benchHome / "Take.wav", 2.0f);
        for (uint16_t i = 0; i < tracks; ++i)
            if (const auto track = addPlayingTrack(song, i, take)) addLanes(automator, track->trackNumber());
        setLanesEnabled(automator, tracks, false);
        platform::DispatchQueue::main().sync([] {
            platform::post("toggleMixer");
            Sequencer::sharedInstance().setPlaying(true);
        });
        sleepSeconds(kSettleSeconds);
        figures.withoutLanes = measurePhase();
        setLanesEnabled(automator, tracks, true);
        sleepSeconds(kSettleSeconds);
        figures.withLanes = measurePhase();
        // Also told at once: a main thread that cannot keep up takes long to reach the shutdown.
        std::fprintf(stderr, "%u tracks: %.2f fps without lanes, %.2f with lanes\n", unsigned(tracks),
                     figures.withoutLanes.fps, figures.withLanes.fps);
        platform::DispatchQueue::main().sync([] { Sequencer::sharedInstance().setPlaying(false); });
        platform::Application::shared().terminate(0);
    });
    bench::runAppUntilDriverEnds(*delegate, driver);
    if (!bench::shutdownFinished(*delegate, kQuitSeconds))
        std::fprintf(stderr, "the shutdown did not finish\n");
    return figures;
}

bool appHasRun = false;

void BM_PlayingMixerFrameRate(benchmark::State& state) {
    if (std::exchange(appHasRun, true)) {
        state.SkipWithError("the app runs once per process: choose one case with --benchmark_filter");
        return;
    }
    for (auto _ : state) {
        const RunFigures figures = measurePlayingMixer(uint16_t(state.range(0)));
        state.SetIterationTime(2 * kMeasureSeconds);
        state.counters["fps_without_lanes"] = figures.withoutLanes.fps;
        state.counters["fps_with_lanes"] = figures.withLanes.fps;
        state.counters["ratio"] = figures.withoutLanes.fps > 0 ? figures.withLanes.fps / figures.withoutLanes.fps : 0;
        state.counters["main_wait_ms_without_lanes"] = figures.withoutLanes.medianMainWaitMs;
        state.counters["main_wait_ms_with_lanes"] = figures.withLanes.medianMainWaitMs;
        state.counters["notices_per_s_with_lanes"] = figures.withLanes.noticesPerSecond;
    }
}
BENCHMARK(BM_PlayingMixerFrameRate)
    ->ArgName("tracks")
    ->Arg(200)
    ->Arg(48)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return tonaro::bench::RunAppBenchmarks(argc, argv, benchHome);
}
