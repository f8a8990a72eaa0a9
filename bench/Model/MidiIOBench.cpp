// The send path the playback thread uses: MIDI clock and notes through MidiIO onto the
// loopback MIDI system. Reports allocations per send, which must be 0.

#include <benchmark/benchmark.h>

#include "Model/IO/MidiIO.h"
#include "Model/Project/MidiEvent.h"
#include "platform/LoopbackMidi.h"
#include "platform/RunLoop.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace tonaro;

/** A MidiIO with CoreMIDI on a loopback that has one device destination. */
struct LoopbackMidiIO {
    LoopbackMidiIO() {
        platform::Midi::setSharedForTesting(&midi);
        platform::MidiEndpoint synth;
        synth.name = synth.displayName = "Synth";
        midi.addDestination(synth);
        io.enableConnection(MidiIO::kCoreMidi);
        io.setMidiOutEnabled(true);
        platform::RunLoop::main().drain();
    }
    ~LoopbackMidiIO() { platform::Midi::setSharedForTesting(nullptr); }

    platform::LoopbackMidi midi;
    MidiIO io;
};

void sendLoop(benchmark::State& state, const std::vector<MidiEvent>& events, uint8_t port, float delay = 0) {
    LoopbackMidiIO fixture;
    fixture.io.setMidiOutDelay(delay);
    std::size_t allocations = 0, sends = 0;
    for (auto _ : state) {
        testing::ThreadAllocationCount count;
        for (const MidiEvent& e : events)
            fixture.io.midiOut(e, port);
        allocations += count.total();
        sends += events.size();
    }
    state.counters["allocations/send"] = benchmark::Counter(double(allocations) / double(sends ? sends : 1));
    state.SetItemsProcessed(int64_t(sends));
}

void BM_MidiIOClockToEveryDestination(benchmark::State& state) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    sendLoop(state, {clock}, MidiIO::kAnyPort);
}
BENCHMARK(BM_MidiIOClockToEveryDestination);

void BM_MidiIONoteOnAndOffToOnePort(benchmark::State& state) {
    MidiEvent on;
    on.setKey(60);
    on.setValue(100);
    MidiEvent off = on;
    off.setType(MidiEvent::kNoteOff);
    sendLoop(state, {on, off}, 0);
}
BENCHMARK(BM_MidiIONoteOnAndOffToOnePort);

void BM_MidiIODelayedClock(benchmark::State& state) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    sendLoop(state, {clock}, MidiIO::kAnyPort, 0.001f);
}
BENCHMARK(BM_MidiIODelayedClock);

} // namespace
