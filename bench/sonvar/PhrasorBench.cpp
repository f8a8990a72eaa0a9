// The phrase player with 8 held notes, "1/16" and a four-lane phrase, one 512-sample block
// (goal: 20 us, no allocation); one event recorder push (goal: 50 ns).

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EventList.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/EventRecorder.h"
#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;
using Brimvale::Kmx::Event;

// Half of the maxSamplesPerBlock of 1024 given to setupProcessing below, so each timed block stays
// within the announced limit.
constexpr int32_t kBlock = 512;

/** One bar of sixteenths in each of four lanes, each lane walking up the held notes. */
std::vector<uint8_t> fourLanePhrase() {
    // Lane n is shifted by 7 * n ticks, so no two lanes start a note at the same position. The
    // last event, step 15 of lane 3, runs from 1821 to 1911 and still ends inside the 16 * 120 =
    // 1920 ticks of the phrase.
    ArpeggioData data;
    PhrasorArpeggio& phrase = data.phrase();
    for (int32_t lane = 0; lane < 4; ++lane) {
        phrase.header().setLane(lane, false, 3 + lane % 3, 1 << lane);
        for (int32_t step = 0; step < 16; ++step) {
            PhraseEvent event;
            event.start = 120 * step + 7 * lane;
            event.end = event.start + 90;
            event.lane = uint8_t(lane);
            event.keyReference = 1;
            event.data1 = 60;
            event.data2 = uint8_t(80 + step);
            phrase.appendEvent(event);
        }
    }
    // The buffer must have its full size before getData, which is given just a pointer and no
    // length.
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    data.getData(bytes.data());
    return bytes;
}

// Takes a plain value and normalizes it through the parameter's own type, because
// setParameterValue is fed the normalized form. The id must be in the phrasor table: the row found
// is used directly.
void setPlain(PhrasorAlgo& algo, int32_t id, double plain) {
    const ParameterDef* row = phrasorParameterTable().find(id);
    algo.setParameterValue(id, row->type->toNormalized(plain));
}

void BM_PhrasePlayerEightNotesFourLanes(benchmark::State& state) {
    auto* algo = new PhrasorAlgo;
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = 48000.0;
    setup.maxSamplesPerBlock = 1024;
    algo->setupProcessing(setup);
    setPlain(*algo, PhrasorAlgo::kActiveId, 1.0);
    std::vector<uint8_t> bytes = fourLanePhrase();
    Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    algo->setParameterData(PhrasorState::kArpDataId, &stream);
    EventList input(LockFree::NodePool::Growth::whenEmpty);
    EventList output(LockFree::NodePool::Growth::whenEmpty);
    BlockContext context;
    context.processData.numSamples = kBlock;
    context.processData.inputEvents = &input;
    context.processData.outputEvents = &output;
    // Keys rise by three semitones from 48 to 69, and n doubles as the note id, so the eight notes
    // have ids 0 to 7.
    for (int16_t n = 0; n < 8; ++n) {
        Event on;
        on.type = Event::kNoteOn;
        on.noteOn = {0, int16_t(48 + 3 * n), 0.0f, 0.8f, 0, n};
        input.addEvent(on);
    }
    int64_t position = 0;
    // Clearing the input after each call means the note-ons reach the first block alone. No
    // note-off is ever sent, so the notes stay held, while blockStart moves on through 0, 512,
    // 1024 and so forth without a gap.
    auto runBlock = [&] {
        context.blockStart = position;
        algo->process(context);
        benchmark::DoNotOptimize(output.eventCount());
        output.clear();
        input.clear();
        position += kBlock;
    };
    for (int32_t i = 0; i < 400; ++i) runBlock(); // warm-up: the pools hold enough nodes
    // Created after the warm-up, so node allocations made while the pools were growing stay out of
    // the reported count.
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) runBlock();
    state.counters["allocations"] = double(allocations.total());
    state.counters["held"] = algo->sortedCount();
    algo->release();
}
BENCHMARK(BM_PhrasePlayerEightNotesFourLanes);

void BM_EventRecorderPush(benchmark::State& state) {
    EventRecorderComponent recorder;
    recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    Event event;
    event.type = Event::kNoteOn;
    event.noteOn = {0, 60, 0.0f, 0.5f, 0, 1};
    uint32_t pushed = 0;
    // The offset equals the number of pushes since the last drain. When that number reaches
    // kCapacity the recorder is emptied with the timer paused, so the drain is not timed and no
    // more than kCapacity events are pushed between two drains.
    for (auto _ : state) {
        event.sampleOffset = int32_t(pushed);
        benchmark::DoNotOptimize(recorder.push(event));
        if (++pushed == EventRecorderComponent::kCapacity) {
            state.PauseTiming();
            recorder.drain();
            pushed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_EventRecorderPush);

} // namespace
