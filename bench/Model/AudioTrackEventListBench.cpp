// Rebuilding the event list and the cache sharing of an audio track with 1,000 regions.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {
namespace {

constexpr uint32_t kRegions = 1000;
constexpr uint32_t kSounds = 10;

/** Regions of ten sounds, each overlapping the next, with fades. */
void fill(SoundLane& track) {
    std::shared_ptr<SNSound> sounds[kSounds];
    for (auto& s : sounds) {
        s = std::make_shared<SNSound>();
        s->setSampleRate(44100.0f);
        s->setBufferLength(44100 * 4);
        s->setWavName("loop.wav");
    }
    for (uint32_t i = 0; i < kRegions; ++i) {
        auto region = std::make_shared<AudioRegion>();
        region->setPos(i * 100);
        region->setLength(120);
        region->setLengthExact(120);
        region->setReleaseTicks(24);
        region->setSound(sounds[i % kSounds]);
        track.addRegion(region);
    }
}

void BM_AudioTrackEventRebuild(benchmark::State& state) {
    SoundLane track;
    fill(track);
    track.calculateEventsAndNotify(false);
    for (auto _ : state) {
        track.calculateEventsAndNotify(false);
        benchmark::DoNotOptimize(track.events().data());
    }
    state.SetItemsProcessed(state.iterations() * kRegions);
}
BENCHMARK(BM_AudioTrackEventRebuild)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro

