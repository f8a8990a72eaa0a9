// Undo history: a mouse-wheel step recorded as a parameter snapshot of 100 parameters and merged
// into the current step of a full 32-level history (goal 20 us per step).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "quarvilib/params/undo/ZCUndoCommandParameters.h"
#include "quarvilib/params/undo/ZCUndoManager.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr unsigned long kParams = 100;
// The fill loop below inserts steps 0 to 32, that is 33 commands against a limit of 32, so the
// history is already at its limit when the timing starts.
constexpr uint16_t kLevel = 32;
constexpr qr::Undo::EUndoType kWheelStep = 3;

void BM_InsertCommandMergingOnAFullHistory(benchmark::State& state) {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    for (unsigned long index = 0; index < kParams; ++index) algorithm.Params().emplace_back().SetScaleLin(0, 1, 0.001);
    qr::Undo::ZCUndoManager manager;
    manager.setUndoLevel(kLevel);
    for (int step = 0; step <= kLevel; ++step) {
        algorithm.UpdateParamState(0, double(step), false);
        manager.InsertCommand(new qr::Undo::ZCUndoCommandParameters(&algorithm, 2), qr::Undo::eInsertNew);
    }
    int wheel = 0;
    for (auto _ : state) {
        // The value runs 1, 2, up to 999, then 0, so two steps in a row differ and the new
        // snapshot is not equal to the one before it.
        algorithm.UpdateParamState(1, double(++wheel % 1000), false);
        manager.addEvent("Wheel");
        // The fill uses type 2 and the wheel type 3, so the first wheel command meets a different
        // type on top and the later ones meet their own. The command is handed over as a raw
        // pointer and is not deleted here.
        manager.InsertCommand(new qr::Undo::ZCUndoCommandParameters(&algorithm, kWheelStep),
                              qr::Undo::eInsertMergeSameType);
    }
    if (manager.GetUndoStackSize() != kLevel) std::abort();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertCommandMergingOnAFullHistory)->Unit(benchmark::kMicrosecond);

} // namespace
