// The song's range query over the largest song: 10,000 tracks of 10 regions each, asked for
// a window of a few bars, for all regions and for the audible ones only.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"

namespace tonaro {
namespace {

constexpr int kTracks = 10'000;
constexpr int kRegionsPerTrack = 10;
constexpr uint32_t kRegionLength = 384; // two bars

/** Regions two bars long with two-bar gaps, shifted by a beat from track to track. */
void fill(Song& song) {
    platform::MonitorGuard lock(song.tracksLock());
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<MidiTrack>();
        track->setTrackNumber(uint16_t(t + 1));
        for (int r = 0; r < kRegionsPerTrack; ++r) {
            auto region = std::make_shared<MidiRegion>();
            region->setPos(uint32_t(r) * 2 * kRegionLength + uint32_t(t % 8) * 48);
            region->setLength(kRegionLength);
            region->setMute(r % 3 == 0);
            track->addRegion(region);
        }
        song.tracks().push_back(track);
    }
}

void getRegionsFrom(benchmark::State& state) {
    Automator automator;
    Song song(automator);
    fill(song);
    const bool onlyAudible = state.range(0) != 0;
    uint32_t from = 0;
    size_t found = 0;
    for (auto _ : state) {
        const auto regions = song.getRegionsFrom(from, from + 768, onlyAudible);
        found += regions.size();
        from = (from + 192) % (kRegionsPerTrack * 2 * kRegionLength);
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kTracks * kRegionsPerTrack);
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(getRegionsFrom)->Arg(0)->Arg(1)->ArgName("onlyAudible")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tonaro
