// Offline mixdown of a 3-minute song of 16 audio tracks, each through a channel strip with
// its input filter, compressor and tape saturation on and a send to one reverb bus, as a
// multiple of real time ("frames": what was rendered). And the strips at scale: 8 to 128
// tracks, each with a strip, over 30 s of the song; "strip_pct" is the playback thread's
// time per strip beyond the same tracks' mixdown without strips, in % of real time, and
// "strip_cpu_pct" the same of the CPU time (steadier on a busy machine). Goals:
// 64 strips at least 15x real time; strip_pct at 128 within 1.2x of that at 8.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Model/Audio/AudioController.h"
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

void offlineMixdownOfTracksEachWithAChannelStrip(benchmark::State& state) {
    const auto tracks = int(state.range(0));
    const bench::MixdownTimes plain = [tracks] {
        bench::MixdownRig rig(tracks, 0); // gone before the timed rig is made
        return bench::runOfflineMixdown(rig, kScaleSongTicks);
    }();
    auto withStrips = [tracks] {
        auto rig = std::make_unique<bench::MixdownRig>(tracks, 0);
        for (const auto& track : rig->audioTracks)
            track->bus()->addEffect(stripWithFilterCompressorAndTape());
        return rig;
    };
    bench::timeOfflineMixdowns(state, withStrips, kScaleSongTicks);
    labelWithDigest(state);
    const double songSeconds = bench::songSecondsOf(kScaleSongTicks);
    auto perStrip = [&](double withStrips, double without) {
        return 100.0 * (withStrips - without) / (tracks * songSeconds);
    };
    state.counters["plain_x_realtime"] = songSeconds / plain.rendered;
    state.counters["strip_pct"] = perStrip(state.counters["render_s"], plain.rendered);
    state.counters["strip_cpu_pct"] = perStrip(state.counters["render_cpu_s"], plain.renderedCpu);
}
BENCHMARK(offlineMixdownOfTracksEachWithAChannelStrip)
    ->RangeMultiplier(2)
    ->Range(8, 128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
