// Host automation and MIDI down to the parameter's state: set-by-index from the host and a MIDI
// controller to its attached parameter, under the parameter lock (goal 2 us each, no allocation
// after warm-up).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// Answers 0 to every request without touching its arguments, so the timings contain almost nothing
// of a host's own work.
int SilentHost(int, int64_t, void*, void*, void*) { return 0; }

/** An algorithm with 32 parameters, each led by one automation control. */
struct AutomatedAlgorithm {
    static constexpr unsigned long kParams = 32;
    // The order matters: the parameters exist before the controls that register for them by index,
    // and the manager is tied to the algorithm before it receives a control.
    AutomatedAlgorithm() {
        for (unsigned long p = 0; p < kParams; ++p) {
            qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
            param.SetScaleLog(20, 20000, 0.01);
            param.dState[0] = 500;
        }
        algorithm.SetExecCallBack(&SilentHost, 1);
        manager().Init(&algorithm);
        for (unsigned long p = 0; p < kParams; ++p) {
            auto control = std::make_unique<qr::ZCAutomationControl>(&algorithm, "Control");
            control->AddRegistration(qr::ZCParamRegistrationData(p));
            // One number serves as parameter index, second reference value and MIDI controller
            // number, so controller 5 leads to parameter 5.
            control->SetAutomationRefCons(1, long(p));
            // The same 4 is passed as the third argument of the event in the MIDI benchmark; the
            // two have to agree for the control to be found.
            control->SetMIDIEventType(4);
            control->SetMIDIControlID(int(p));
            manager().AddNewAutomationControl(std::move(control));
        }
    }
    qr::ZCAutomationManager& manager() { return algorithm.AutomationManager(); }
    // Must stay above algorithm: members are initialised in declaration order, and the next
    // initialiser reads this pointer.
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
};

void BM_HostSetsControlByIndex(benchmark::State& state) {
    AutomatedAlgorithm automated;
    unsigned long index = 0;
    double value = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        // 7 shares no factor with 32, so all the controls are visited before one repeats: 7, 14,
        // 21, 28, 3 and so on.
        index = (index + 7) % AutomatedAlgorithm::kParams;
        // Runs from 1 to 999 and starts again at 1. A control comes round after 32 calls, when the
        // value has moved by 32 or, across the restart, by -967, so it is never handed the same
        // value twice running.
        value = value >= 999 ? 1 : value + 1;
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(automated.manager().SetControllerValue(index, value));
        allocations += counted.allocations();
    }
    if (automated.algorithm.updateParamCalls < int(state.iterations())) std::abort(); // every call changed a state
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostSetsControlByIndex);

void BM_MidiControllerToItsParameter(benchmark::State& state) {
    AutomatedAlgorithm automated;
    // 0xB0 is the MIDI status byte for a control change on the first channel; the next two bytes
    // are the controller number and its value.
    uint8_t bytes[4] = {0xB0, 0, 0, 0};
    std::size_t allocations = 0;
    for (auto _ : state) {
        // A step of 5 also reaches all 32 controllers before repeating, and each comes back with a
        // value 32 higher, modulo 128.
        bytes[1] = uint8_t((bytes[1] + 5) % AutomatedAlgorithm::kParams);
        bytes[2] = uint8_t((bytes[2] + 1) % 128);
        const qr::qrMIDI::QuarviMidiEvent event(1, 0, 4, 0, bytes, nullptr);
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(automated.manager().MidiProcessControlChange(event));
        allocations += counted.allocations();
    }
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MidiControllerToItsParameter);

} // namespace
