// The generic effect setter as automation playback calls it (a changed value each call, no
// writing), and the channel strip's render overhead on a 512-frame stereo block with every
// module switched off ("rt_percent": time per block in percent of its duration at 48 kHz).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/EffectTarget.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNFilter.h"

namespace {

using namespace tonaro;

constexpr uint32_t kFilterFrequency = 124;
constexpr uint32_t kBlock = 512;
constexpr double kSampleRate = 48000.0;

void BM_GenericSetter(benchmark::State& state) {
    Automator automator;
    Song song{automator};
    auto track = std::make_shared<SoundLane>();
    track->setBus(std::make_shared<SNBus>());
    {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(1);
    }
    track->bus()->addEffect(std::make_shared<SNFilter>());
    EffectMediator::setServicesForTesting({&song, &automator, nullptr, [] { return false; }});
    const int32_t target = EffectTarget::trackSlot(1, 0);
    float value = 0.0f;
    for (auto _ : state) {
        value = value > 0.9f ? 0.0f : value + 0.001f;
        EffectMediator::setEffectId(target, kFilterFrequency, value, false, true);
    }
    EffectMediator::setServicesForTesting({});
}
BENCHMARK(BM_GenericSetter);

void BM_ChannelStripAllModulesOff(benchmark::State& state) {
    SNBrimvaleChannelStrip strip;
    strip.setSampleRate(float(kSampleRate));
    strip.setParam(SNBrimvaleChannelStrip::kCompBypass, 1.0f);
    strip.setEnabled(true);
    std::vector<float> left(kBlock, 0.25f), right(kBlock, -0.25f);
    float* buffers[2] = {left.data(), right.data()};
    for (auto _ : state) {
        strip.renderBuffer(buffers, kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["rt_percent"] =
        benchmark::Counter(double(kBlock) / kSampleRate / 100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChannelStripAllModulesOff);

} // namespace
