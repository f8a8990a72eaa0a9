// Offline mixdown of a 3-minute song of 16 audio tracks, each through a channel strip with
// its input filter, compressor and tape saturation on and a send to one reverb bus, as a
// multiple of real time ("frames": what was rendered). And the strips at scale: 8 to 128
// tracks over 30 s of the song, each with the heavy strip above, or with the inserts a new
// track gets (a disabled strip and a disabled EQ), untouched or with the strip switched on
// (its compressor at the defaults, the other modules bypassed), the heavy and the switched-on
// strip also with the tracks playing the first eight tracks' signals over and over;
// "strip_pct" is the playback thread's time per track beyond the same tracks' mixdown without
// inserts, in % of real time, and "strip_cpu_pct" the same of the CPU time (steadier on a busy
// machine), each figure the least of several turns of both mixdowns, and "strip_mean_pct" the
// playback thread's figure from the mean of the turns (the least of the short cases' many
// turns finds this machine's fast spells more often than that of the long cases' few).
// Goals: 64 strips at least 15x real time; strip_pct at 128 within 1.2x of that at 8.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "bench/Model/MixdownBenchRig.h"

namespace tonaro {
namespace {

using Strip = SNBrimvaleChannelStrip;

constexpr int kTracks = 16;
constexpr float kSendLevel = 0.3f;
constexpr int kStripThreshold = 7;
constexpr int kStripDrive = 22;

std::shared_ptr<Strip> stripWithFilterCompressorAndTape() {
    auto strip = std::make_shared<Strip>();
    strip->setEnabled(true);
    strip->setParam(Strip::kFilterBypass, 0.0f);
    strip->setParam(Strip::kFilterLowCut, 0.2f);
    strip->setParam(kStripThreshold, 0.3f);
    strip->setParam(Strip::kSatBypass, 0.0f);
    strip->setParam(kStripDrive, 0.5f);
    return strip;
}

std::unique_ptr<bench::MixdownRig> rigWithStripsAndReverb() {
    auto rig = std::make_unique<bench::MixdownRig>(kTracks, 0);
    auto reverb = std::make_shared<SNBrimvaleChambraSE>();
    reverb->setEnabled(true);
    auto sendBus = rig->outputBus(AudioController::kSendBusRenderOrder);
    sendBus->addEffect(reverb);
    for (const auto& track : rig->audioTracks) {
        track->bus()->addEffect(stripWithFilterCompressorAndTape());
        track->bus()->addOutputBus(sendBus)->level.store(kSendLevel);
    }
    return rig;
}

/** The counters' digest as an exact integer. */
void labelWithDigest(benchmark::State& state) {
    state.SetLabel("digest " + std::to_string(uint32_t(state.counters["digest"])));
}

void offlineMixdownOfSixteenChannelStripsAndAReverbSend(benchmark::State& state) {
    bench::timeOfflineMixdowns(state, rigWithStripsAndReverb);
    labelWithDigest(state);
}
BENCHMARK(offlineMixdownOfSixteenChannelStripsAndAReverbSend)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr uint32_t kScaleSongTicks = bench::kMixdownSongTicks / 6; // 30 s
/** The signals that the repeated-signal cases play over and over. */
constexpr int kRepeatedSignals = 8;

/** 8 to 128 tracks. */
void asScaleCase(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(8, 128)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

/** Mixdowns of a scale case, plain and with inserts in turn: this machine's speed drifts over
    seconds, and the least time of each kind is the least disturbed. The short cases get more
    turns (8 tracks 8, 64 and 128 tracks 3). */
int turnsFor(int tracks) {
    return std::clamp(128 / tracks, 3, 8);
}

/** The times of one kind of mixdown over the turns: the least of each, and the mean. */
struct TurnTimes {
    static constexpr double kUnset = std::numeric_limits<double>::infinity();
    bench::MixdownTimes least{kUnset, kUnset, kUnset};
    double renderedSum = 0.0;
    int turns = 0;

    void add(const bench::MixdownTimes& t) {
        least = {std::min(least.rendered, t.rendered), std::min(least.elapsed, t.elapsed),
                 std::min(least.renderedCpu, t.renderedCpu)};
        renderedSum += t.rendered;
        ++turns;
    }
    double meanRendered() const { return renderedSum / std::max(turns, 1); }
};

/** Times the mixdown of `state.range(0)` tracks, each given its inserts by `insert`, against
    the same tracks without inserts, in turns; `distinctSignals` as the rig's. Every turn must
    mix down the same file. */
void timeTracksWithInserts(benchmark::State& state,
                           const std::function<void(bench::MixdownRig&, SoundLane&)>& insert,
                           int distinctSignals = 0) {
    const auto tracks = int(state.range(0));
    TurnTimes plain, withInserts;
    for (auto _ : state) {
        double firstDigest = -1.0;
        for (int turn = 0, turns = turnsFor(tracks); turn < turns; ++turn) {
            {
                bench::MixdownRig rig(tracks, 0, distinctSignals); // gone before the next rig is made
                plain.add(bench::runOfflineMixdown(rig, kScaleSongTicks));
            }
            auto rig = std::make_unique<bench::MixdownRig>(tracks, 0, distinctSignals);
            for (const auto& track : rig->audioTracks)
                insert(*rig, *track);
            withInserts.add(bench::runOfflineMixdown(*rig, kScaleSongTicks));
            bench::recordMixdown(state, withInserts.least, *rig, kScaleSongTicks);
            if (firstDigest < 0.0) firstDigest = state.counters["digest"];
            if (state.counters["digest"] != firstDigest)
                state.SkipWithError("the turns mixed down different files");
        }
        state.SetIterationTime(withInserts.least.elapsed);
    }
    labelWithDigest(state);
    const double songSeconds = bench::songSecondsOf(kScaleSongTicks);
    auto perStrip = [&](double withStrips, double without) {
        return 100.0 * (withStrips - without) / (tracks * songSeconds);
    };
    state.counters["plain_x_realtime"] = songSeconds / plain.least.rendered;
    state.counters["strip_pct"] = perStrip(withInserts.least.rendered, plain.least.rendered);
    state.counters["strip_mean_pct"] = perStrip(withInserts.meanRendered(), plain.meanRendered());
    state.counters["strip_cpu_pct"] = perStrip(withInserts.least.renderedCpu, plain.least.renderedCpu);
}

void addHeavyStrip(bench::MixdownRig&, SoundLane& track) {
    track.bus()->addEffect(stripWithFilterCompressorAndTape());
}

void offlineMixdownOfTracksEachWithAChannelStrip(benchmark::State& state) {
    timeTracksWithInserts(state, addHeavyStrip);
}
BENCHMARK(offlineMixdownOfTracksEachWithAChannelStrip)->Apply(asScaleCase);

/** The same where the tracks play the eight signals of the first eight over and over, so that
    each strip does the same work at every count. */
void offlineMixdownOfTracksEachWithAChannelStripPlayingEightSignals(benchmark::State& state) {
    timeTracksWithInserts(state, addHeavyStrip, kRepeatedSignals);
}
BENCHMARK(offlineMixdownOfTracksEachWithAChannelStripPlayingEightSignals)->Apply(asScaleCase);

/** The inserts the app gives a new track, through its own call on this rig's song. */
void addNewTrackInserts(bench::MixdownRig& rig, SoundLane& track) {
    EffectMediator::setServicesForTesting({&rig.song, &rig.automator, &rig.controller, [] { return false; }});
    EffectMediator::addDefaultInsertsForTrack(&track);
    EffectMediator::setServicesForTesting({});
}

void offlineMixdownOfTracksEachWithTheStripANewTrackGets(benchmark::State& state) {
    timeTracksWithInserts(state, addNewTrackInserts);
}
BENCHMARK(offlineMixdownOfTracksEachWithTheStripANewTrackGets)->Apply(asScaleCase);

/** The inserts a new track gets, with the strip switched on and nothing else touched: its
    compressor runs. */
void addNewTrackInsertsWithTheStripOn(bench::MixdownRig& rig, SoundLane& track) {
    addNewTrackInserts(rig, track);
    track.bus()->getEffectAtIndex(0)->setEnabled(true);
}

void offlineMixdownOfTracksEachWithTheNewTracksStripSwitchedOn(benchmark::State& state) {
    timeTracksWithInserts(state, addNewTrackInsertsWithTheStripOn);
}
BENCHMARK(offlineMixdownOfTracksEachWithTheNewTracksStripSwitchedOn)->Apply(asScaleCase);

/** The same where the tracks play the eight signals of the first eight over and over, so that
    each strip does the same work at every count (above, the signals rise to 14 kHz at 128). */
void offlineMixdownOfTracksEachWithTheNewTracksStripSwitchedOnPlayingEightSignals(benchmark::State& state) {
    timeTracksWithInserts(state, addNewTrackInsertsWithTheStripOn, kRepeatedSignals);
}
BENCHMARK(offlineMixdownOfTracksEachWithTheNewTracksStripSwitchedOnPlayingEightSignals)->Apply(asScaleCase);

} // namespace
} // namespace tonaro
