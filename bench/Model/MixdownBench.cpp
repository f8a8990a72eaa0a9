// Offline mixdown of a 3-minute song of 16 audio and 16 MIDI tracks on an engine without
// hardware, as a multiple of real time (one rendering thread, 64-frame blocks, WAV out).
// What sounds: the audio tracks play regions of in-memory sounds through their buses into
// output bus 1, and the MIDI tracks' notes reach their sample instruments through the track
// mediator and the trigger, whose voices play into the same output.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Model/MixdownBenchRig.h"

namespace tonaro {
namespace {

constexpr int kAudioTracks = 16;
constexpr int kMidiTracks = 16;

void offlineMixdownOfAThreeMinuteSong(benchmark::State& state) {
    bench::timeOfflineMixdowns(state,
                               [] { return std::make_unique<bench::MixdownRig>(kAudioTracks, kMidiTracks); });
}
BENCHMARK(offlineMixdownOfAThreeMinuteSong)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
