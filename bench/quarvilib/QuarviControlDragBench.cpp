// A vertical drag event on a GUI control down to the algorithm's state update under its
// parameter lock, scale conversion included (goal 5 us per event, no allocation).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

void BM_ControlDragToStateUpdate(benchmark::State& state) {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
    param.SetScaleLog(20, 20000, 0.01);
    param.dState[0] = 500;
    qr::ZCGUIControl control;
    qr::ZCRegisterInfo info(qr::ERegisterType::MouseVertical, nullptr);
    control.Register(qr::ZCParamRegistrationData(&algorithm, 0, true, info));
    qr::PluginViewManager::ZCEventData event;
    qr::ZURect<double> range{1000, 1000, 0, 0};
    double delta = 1.5;
    std::size_t allocations = 0;
    for (auto _ : state) {
        // Up and down across the scale so that every event changes the state.
        if (algorithm.GetParamState(0) > 990 || algorithm.GetParamState(0) < 10) delta = -delta;
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(control.MouseDrag(event, 0, delta, range));
        allocations += counted.allocations();
    }
    if (algorithm.updateParamCalls < int(state.iterations())) std::abort(); // every event reached the update
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlDragToStateUpdate);

} // namespace
