// The playback thread: tick-start jitter at 120 bpm with 32 MIDI tracks of events on the real
// host clock, and the thread's own cost per 64-frame block of an offline mixdown on an engine
// without hardware, beside the screen notices that mixdown posted (playhead and keyboard).
// TONARO_JITTER_SECONDS sets the span of the jitter run (default 5 s; 60 s for the full figure).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "bench/Model/BenchRegions.h"
#include "bench/Model/EngineBenchRig.h"
#include "bench/support/ProgramHome.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {
namespace {

constexpr int kTracks = 32;
constexpr uint32_t kNoteSpacing = 12; // a note every sixteenth on every track

struct Rig : bench::EngineRig {
    Sequencer* transport = nullptr; // set by the benchmark that runs one
    TrackMediator mediator{mediatorServices([this] { return transport && transport->playing(); })};

    explicit Rig(uint32_t lengthTicks) {
        TrackMediator::setSharedInstanceForTesting(&mediator); // notes reach this rig's engine
        song.setLength(lengthTicks);
        platform::MonitorGuard lock(song.tracksLock());
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_shared<MidiTrack>();
            track->setTrackNumber(uint16_t(t + 1));
            auto region =
                bench::regionOfRepeatedNote(lengthTicks, uint32_t(t % 4), kNoteSpacing, uint8_t(36 + t));
            track->addRegion(region);
            song.tracks().push_back(track);
        }
    }

    ~Rig() { TrackMediator::setSharedInstanceForTesting(nullptr); }

    Sequencer::Services services(std::function<void(double)> sleep) {
        return {root.get(),
                &song,
                &metronome,
                &midi,
                &trigger,
                &mixdown,
                &settings,
                &clock,
                std::move(sleep),
                [](int32_t, uint16_t) {},
                true,
                nullptr,
                nullptr,
                {}};
    }
};

double jitterSeconds() {
    const char* value = std::getenv("TONARO_JITTER_SECONDS");
    const double seconds = value ? std::atof(value) : 5.0;
    return seconds > 0 ? seconds : 5.0;
}

/** Lateness of every tick that the thread slept for, from its due time to its wake-up. */
void tickStartJitter(benchmark::State& state) {
    const double seconds = jitterSeconds();
    const uint32_t ticks = uint32_t(seconds * 96); // 120 bpm, 48 ticks per beat
    for (auto _ : state) {
        Rig rig(ticks + 192);
        std::mutex mutex;
        std::vector<int64_t> lateness;
        lateness.reserve(ticks);
        Sequencer* sequencer = nullptr;
        auto sleep = [&](double s) {
            platform::Thread::sleepFor(s);
            if (!sequencer || !sequencer->playbackThreadRunning()) return;
            const uint64_t now = platform::hostTime();
            const int64_t done = int64_t(rig.song.cursor()) - sequencer->playbackStartCursor();
            const uint64_t due =
                sequencer->playbackStartTime() + Sequencer::nanosecondsPerTick(120, 48) * uint64_t(done);
            std::lock_guard<std::mutex> lock(mutex);
            lateness.push_back(int64_t(now) - int64_t(due));
        };
        Sequencer transport(rig.services(sleep));
        sequencer = &transport;
        rig.transport = &transport;
        transport.setPlaying(true);
        while (rig.song.cursor() < int32_t(ticks))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        transport.setPlaying(false);
        std::lock_guard<std::mutex> lock(mutex);
        std::sort(lateness.begin(), lateness.end());
        if (lateness.empty()) continue;
        state.counters["ticks"] = double(lateness.size());
        state.counters["span_s"] = seconds;
        state.counters["p50_us"] = double(lateness[lateness.size() / 2]) * 1e-3;
        state.counters["p99_us"] = double(lateness[lateness.size() * 99 / 100]) * 1e-3;
        state.counters["max_us"] = double(lateness.back()) * 1e-3;
    }
}
BENCHMARK(tickStartJitter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/** Wall time of an offline mixdown of 20 s of song, per rendered 64-frame block. */
void offlineBlockOverhead(benchmark::State& state) {
    constexpr uint32_t kRangeTicks = 20 * 96;
    const auto path = tonaro::bench::programHome() / "tonaro_sequencer_bench.wav";
    auto& center = platform::NotificationCenter::defaultCenter();
    std::atomic<int> playheadNotices{0}, keyNotices{0};
    const auto playheadObserver =
        center.observe("playheadChanged", nullptr, [&](const platform::Notification&) { ++playheadNotices; });
    const auto keyObserver =
        center.observe("drawKeyboardKey", nullptr, [&](const platform::Notification&) { ++keyNotices; });
    for (auto _ : state) {
        playheadNotices = 0;
        keyNotices = 0;
        Rig rig(kRangeTicks + 192);
        Sequencer transport(rig.services([](double) {})); // no pause before the first tick
        rig.transport = &transport;
        rig.mixdown.setSequencer(&transport);
        rig.mixdown.setPath(path.string());
        rig.mixdown.setTailEnabled(false); // the whole song, untrimmed
        const auto start = std::chrono::steady_clock::now();
        rig.mixdown.start();
        while (rig.mixdown.running())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double blocks = double(rig.mixdown.renderedFrames()) / Sequencer::kOfflineBlockFrames;
        state.SetIterationTime(elapsed);
        state.counters["blocks"] = blocks;
        state.counters["us_per_block"] = elapsed / blocks * 1e6;
        state.counters["ticks"] = kRangeTicks;
        state.counters["playhead_notices"] = playheadNotices.load();
        state.counters["key_notices"] = keyNotices.load();
    }
    std::filesystem::remove(path);
}
BENCHMARK(offlineBlockOverhead)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
