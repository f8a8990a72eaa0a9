// The send path the playback thread uses: MIDI clock and notes through MidiIO onto the
// loopback MIDI system. Counts the messages that reached the device (a send that a full
// queue refuses is not one) and reports allocations per send, which must be 0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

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
        device = midi.addDestination(synth);
        io.enableConnection(MidiIO::kCoreMidi);
        io.setMidiOutEnabled(true);
        platform::RunLoop::main().drain();
    }
    ~LoopbackMidiIO() { platform::Midi::setSharedForTesting(nullptr); }

    /** Messages the device received, once no more arrive. */
    std::size_t settledDeliveries() const {
        constexpr auto kQuiet = std::chrono::milliseconds(20);
        std::size_t last = midi.packetsReceivedBy(device).size();
        for (;;) {
            std::this_thread::sleep_for(kQuiet);
            const std::size_t now = midi.packetsReceivedBy(device).size();
            if (now == last) return now;
            last = now;
        }
    }

    platform::LoopbackMidi midi;
    platform::MidiUniqueId device{};
    MidiIO io;
};

// The device keeps what it receives: a fixed number of rounds bounds its memory.
constexpr benchmark::IterationCount kSendRounds = 200'000;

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
    const std::size_t delivered = fixture.settledDeliveries();
    state.counters["allocations/send"] = benchmark::Counter(double(allocations) / double(sends ? sends : 1));
    state.counters["sent"] = double(sends);
    state.counters["delivered"] = double(delivered);
    state.SetItemsProcessed(int64_t(delivered));
}

void BM_MidiIOClockToEveryDestination(benchmark::State& state) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    sendLoop(state, {clock}, MidiIO::kAnyPort);
}
BENCHMARK(BM_MidiIOClockToEveryDestination)->Iterations(kSendRounds);

void BM_MidiIONoteOnAndOffToOnePort(benchmark::State& state) {
    MidiEvent on;
    on.setKey(60);
    on.setValue(100);
    MidiEvent off = on;
    off.setType(MidiEvent::kNoteOff);
    sendLoop(state, {on, off}, 0);
}
BENCHMARK(BM_MidiIONoteOnAndOffToOnePort)->Iterations(kSendRounds);

void BM_MidiIODelayedClock(benchmark::State& state) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    sendLoop(state, {clock}, MidiIO::kAnyPort, 0.001f);
}
BENCHMARK(BM_MidiIODelayedClock)->Iterations(kSendRounds);

} // namespace
