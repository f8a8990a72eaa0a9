// The equaliser editor's frame as the app draws it: the shell's proxy over the real bundle, its
// primary GUI in a plug-in view of the overlay layer, and one display-link frame of that view
// (idle call, stream fetch, draw on OpenGL ES 3.0 with 4x multisampling, and the presented frame
// read back as the overlay's picture). Goal: 16 ms per frame. Run with LP_NUM_THREADS=4.
//
// Each kind of frame at the editor's 960 x 632 and at the size the window's panel shows it:
// WithAKnobTurning turns one band's gain between frames, so every frame redraws the region that
// changed; Unchanged is the idle frame whose stream draws the same and is not drawn; Whole redraws
// everything every frame. BM_EditorIdleAndStreamFetchWithAKnobTurning is the plug-in's share alone.
// Counters: "drawn", the share of the frames that gave the view a new picture; "damaged", the
// share of the drawable the last frame redrew; "allocsPerFrame", heap allocations of the thread.
#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

#include "platform/GpuGLES3.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/graphics/EqualiserEditorRig.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
namespace gpu = platform::gpu;
using EditorRig = tonaro::testing::EqualiserEditorRig;

namespace {

/** Runs `body` on a started editor, or skips the benchmark with the reason. */
template <typename Body>
void WithStartedEditor(benchmark::State& state, Body body, std::optional<std::pair<int, int>> shown = {}) {
    auto device = gpu::GLES3Device::create();
    if (!device) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    EditorRig rig(device, shown);
    if (!rig.Started()) {
        state.SkipWithError("the equaliser's editor did not start");
        return;
    }
    body(rig);
}

/** The share of the drawable's pixels that the last frame redrew. */
double DamagedShare(EditorRig& rig) {
    const auto& damage = rig.Graphica().GetLastDamage();
    double pixels = 0;
    for (const gpu::ScissorRect& r : damage) pixels += double(r.width) * double(r.height);
    const double whole = double(rig.GpuView().drawableWidth()) * double(rig.GpuView().drawableHeight());
    return pixels == 0 || whole == 0 ? 1.0 : pixels / whole;
}

/** Runs the frames; `between` changes what the next frame shows. */
template <typename Between>
void RunFrames(benchmark::State& state, Between between, std::optional<std::pair<int, int>> shown = {}) {
    WithStartedEditor(state, [&](EditorRig& rig) {
        long frame = 0;
        std::size_t allocations = 0;
        for (auto _ : state) {
            between(rig, frame++);
            const tonaro::testing::ThreadAllocationCount counted;
            rig.Frame();
            allocations += counted.allocations();
        }
        state.counters["drawn"] = double(rig.Drawn()) / double(frame);
        state.counters["damaged"] = rig.Drawn() > 0 ? DamagedShare(rig) : 0.0;
        state.counters["allocsPerFrame"] = double(allocations) / double(frame);
        state.counters["width"] = rig.GpuView().drawableWidth();
        state.counters["height"] = rig.GpuView().drawableHeight();
    }, shown);
}

/** The view's size in the 1024 x 768 window's effect panel (1024 x 342), at the editor's shape. */
constexpr std::pair<int, int> kPanelFitted{519, 342};

void TurnAKnob(EditorRig& rig, long frame) { rig.Set(P::Band(0, 2, P::kGain), frame % 2 == 0 ? 6.0 : -6.0); }
void Unchanged(EditorRig&, long) {}
void Whole(EditorRig& rig, long) { rig.Graphica().RedrawWhole(); }

// The three kinds of frame at the editor's own size and at the size the window's panel shows it.
void BM_EditorFrameWithAKnobTurning(benchmark::State& state) { RunFrames(state, TurnAKnob); }
void BM_EditorFrameInThePanelWithAKnobTurning(benchmark::State& state) { RunFrames(state, TurnAKnob, kPanelFitted); }
void BM_EditorFrameUnchanged(benchmark::State& state) { RunFrames(state, Unchanged); }
void BM_EditorFrameInThePanelUnchanged(benchmark::State& state) { RunFrames(state, Unchanged, kPanelFitted); }
void BM_EditorFrameWhole(benchmark::State& state) { RunFrames(state, Whole); }
void BM_EditorFrameInThePanelWhole(benchmark::State& state) { RunFrames(state, Whole, kPanelFitted); }
BENCHMARK(BM_EditorFrameWithAKnobTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameInThePanelWithAKnobTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameInThePanelUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameInThePanelWhole)->Unit(benchmark::kMillisecond);

void BM_EditorIdleAndStreamFetchWithAKnobTurning(benchmark::State& state) {
    WithStartedEditor(state, [&](EditorRig& rig) {
        long frame = 0;
        std::size_t bytes = 0, allocations = 0;
        for (auto _ : state) {
            TurnAKnob(rig, frame++);
            const tonaro::testing::ThreadAllocationCount counted;
            bytes = rig.IdleAndFetch();
            allocations += counted.allocations();
        }
        state.counters["streamBytes"] = double(bytes);
        state.counters["allocsPerFrame"] = double(allocations) / double(frame);
    });
}
BENCHMARK(BM_EditorIdleAndStreamFetchWithAKnobTurning)->Unit(benchmark::kMillisecond);

} // namespace
