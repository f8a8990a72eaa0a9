// Rebuilds of the editors' drawing nodes at their worst: a 10,000-note region all on screen,
// the whole keyboard, and lanes of 10,000 points all inside the window. Each warms its buffers
// first and then counts the allocations of the measured rebuilds.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/PianorollNode.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Times how long five drawing nodes take to rebuild their geometry from synthetic data, and how
// much they allocate while doing it. A benchmark builds a region or an automation lane, gives the
// node its data, size and visible range, then hands it to measureRebuilds, which marks it changed
// and updates it in a loop. The figure counters are read from the node's buffers afterwards, so
// they describe the last rebuild. Nodes are declared after the texture manager and the automator
// they refer to, and so are destroyed before them.
constexpr uint32_t kCount = 10000;
constexpr uint32_t kSpacing = 12;
constexpr double kScreenWidth = 2732;

// Notes and controller events share the same 10,000 positions, 12 ticks apart, in a region of
// 120,000 ticks. Notes last 10 ticks, which leaves a gap of 2 before the next one.
std::shared_ptr<MidiRegion> denseRegion() {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(kCount * kSpacing);
    MidiRegion::NoteList notes;
    for (uint32_t i = 0; i < kCount; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * kSpacing);
        note->setLength(10);
        // Keys cycle through 36 to 83, so note 50 gets key 38. The note area benchmark shows
        // exactly these 48 rows; change both together or notes fall outside its view.
        note->setKey(uint8_t(36 + i % 48));
        note->setVelocity(uint8_t(i % 128));
        // Every seventh note is selected, 1,429 in all, so a rebuild meets both states.
        note->setSelected(i % 7 == 0);
        notes.push_back(note);
    }
    region->addNotes(notes);
    MidiRegion::EventList events;
    for (uint32_t i = 0; i < kCount; ++i) {
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEvent::kControlChange);
        event->setKey(7);
        event->setPos(i * kSpacing);
        event->setValue(uint16_t(i % 128));
        event->setSelected(i % 9 == 0);
        events.push_back(event);
    }
    region->addEvents(events);
    return region;
}

/** Rebuilds `node` once per iteration after `warm` rebuilds, and reports the allocations. */
template <typename Node> void measureRebuilds(benchmark::State& state, Node& node) {
    for (int i = 0; i < 3; ++i) {
        // The changed mark is set again before each update, because a rebuild is wanted every time
        // although the data stays the same.
        node.setFrameChanged(true);
        node.updateFrame();
    }
    // Created after the three warm-up rebuilds, so that the growth of the buffers stays out of the
    // count.
    testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        node.setFrameChanged(true);
        node.updateFrame();
        benchmark::ClobberMemory();
    }
    // kAvgIterations divides the total by the number of iterations: 500 allocations over 250
    // rebuilds would be reported as 2.
    state.counters["allocations_per_rebuild"] =
        benchmark::Counter(double(allocations.total()), benchmark::Counter::kAvgIterations);
}

void BM_NoteAreaRebuild10000Notes(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    MidiEditorRegionNode node(&manager);
    node.setRegion(denseRegion());
    node.setSize({kScreenWidth, 480});
    node.setKeyStart(36);
    node.setKeyRange(48);
    measureRebuilds(state, node);
    state.counters["notes"] = double(node.noteFills().figures());
    state.counters["marks"] = double(node.noteMarkVBO().count / 4); // runs of notes sharing a pixel column
}
BENCHMARK(BM_NoteAreaRebuild10000Notes)->Unit(benchmark::kMillisecond);

void BM_VelocityLaneRebuild10000Notes(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    MidiEditorVelocityNode node(&manager);
    node.setRegion(denseRegion());
    node.setSize({kScreenWidth, 120});
    measureRebuilds(state, node);
    state.counters["bars"] = double(node.bars().figures());
}
BENCHMARK(BM_VelocityLaneRebuild10000Notes)->Unit(benchmark::kMillisecond);

void BM_KeyboardRebuildAllKeys(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    PianorollNode node(&manager);
    node.setSize({80, 1280});
    node.setKeyStart(0);
    node.setKeyRange(132);
    measureRebuilds(state, node);
    state.counters["keys"] = double(node.pianorollVBO().count / 4);
}
BENCHMARK(BM_KeyboardRebuildAllKeys)->Unit(benchmark::kMillisecond);

void BM_ControllerLaneRebuild10000Points(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    MidiEditorEventNode node(&manager);
    node.setRegion(denseRegion());
    // Must name the type and key that denseRegion gives its events, or the lane has nothing to
    // draw.
    node.setType(MidiEvent::kControlChange, 7);
    node.setSize({kScreenWidth, 120});
    node.setStartTick(0, float(kCount * kSpacing));
    measureRebuilds(state, node);
    // Selected points have a buffer of their own, so both counts are added before dividing by the
    // four vertices of a point.
    state.counters["points"] = double((node.pointVBO().count + node.pointSelVBO().count) / 4);
}
BENCHMARK(BM_ControllerLaneRebuild10000Points)->Unit(benchmark::kMillisecond);

void BM_AutomationLaneRebuild10000Points(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    Automator automator;
    {
        // Four parallel arrays: index i describes one point in each, so they must grow together.
        // Point 150, for example, is at tick 1,800 with value 0.5, curve 0 and no selection.
        AutomationLane::Points points;
        for (uint32_t i = 0; i < kCount; ++i) {
            points.positions.push_back(i * kSpacing);
            points.values.push_back(float(i % 100) / 100);
            points.curves.push_back(int32_t(i % 3));
            points.selected.push_back(i % 9 == 0);
        }
        // Held while the lane is added and filled; the enclosing block ends it before the node is
        // given the automator.
        platform::SemaphoreGuard guard(automator.storeLock());
        automator.addAutomationWithType(4, 100)->setPoints(std::move(points));
    }
    AutomationNode node(&manager);
    node.setAutomator(automator);
    // Type 4 and target 100 repeat the values the lane was added with; the node finds it by them.
    node.setType(4);
    node.setTargetId(100);
    node.setSize({kScreenWidth, 120});
    node.setStartTick(0, float(kCount * kSpacing));
    measureRebuilds(state, node);
    state.counters["points"] = double((node.pointVBO().count + node.pointSelVBO().count) / 4);
}
BENCHMARK(BM_AutomationLaneRebuild10000Points)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
