// Offline mixdown of a 3-minute song of 16 audio tracks, each through a channel strip with
// its input filter, compressor and tape saturation on and a send to one reverb bus, as a
// multiple of real time ("frames": what was rendered).

#include <benchmark/benchmark.h>

#include <memory>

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

std::unique_ptr<bench::MixdownRig> rigWithStripsAndReverb() {
    auto rig = std::make_unique<bench::MixdownRig>(kTracks, 0);
    auto reverb = std::make_shared<SNBrimvaleChambraSE>();
    reverb->setEnabled(true);
    auto sendBus = rig->outputBus(AudioController::kSendBusRenderOrder);
    sendBus->addEffect(reverb);
    for (const auto& track : rig->audioTracks) {
        auto strip = std::make_shared<Strip>();
        strip->setEnabled(true);
        strip->setParam(Strip::kFilterBypass, 0.0f);
        strip->setParam(Strip::kFilterLowCut, 0.2f);
        strip->setParam(kStripThreshold, 0.3f);
        strip->setParam(Strip::kSatBypass, 0.0f);
        strip->setParam(kStripDrive, 0.5f);
        track->bus()->addEffect(strip);
        track->bus()->addOutputBus(sendBus)->level.store(kSendLevel);
    }
    return rig;
}

void offlineMixdownOfSixteenChannelStripsAndAReverbSend(benchmark::State& state) {
    bench::timeOfflineMixdowns(state, rigWithStripsAndReverb);
}
BENCHMARK(offlineMixdownOfSixteenChannelStripsAndAReverbSend)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
