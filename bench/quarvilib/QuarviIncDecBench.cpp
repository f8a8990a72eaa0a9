// One tick of the inc/dec button's auto-repeat without the parameter update: a tick that waits
// for its rate, and a tick that steps (goal 5 us per tick).
#include <benchmark/benchmark.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/CIncDec.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** Counts its steps instead of updating the parameters. */
class CountingIncDec final : public qr::CIncDec {
public:
    using CIncDec::CIncDec;
    Buffer* UpdateValue() override {
        ++steps;
        return nullptr;
    }
    long steps = 0;
};

void RunTicks(benchmark::State& state, const char* rates) {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    qr::CStandardGUI_X gui(container, "Primary");
    CountingIncDec control(&gui);
    control.SetDrawableRect({0, 0, 20, 40});
    qr::XML::CXMLElement element("Class", "");
    element.push_back(new qr::XML::CXMLElement("Rates", rates));
    element.push_back(new qr::XML::CXMLElement("WhenToChangeRates", "0.6"));
    control.ReadFromXMLWithAlgSelf(&element, &algorithm);
    control.FinishCreate();
    qr::PluginViewManager::ZCEventData event;
    event.SetMouseLocation({5, 5});
    event.SetMouseButtonPressed(qr::PluginViewManager::ePrimaryButton, true);
    qr::ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    control.MouseDown(event, range, track);
    control.Stop(); // the benchmark ticks by hand
    for (auto _ : state) control.YourCallbackFunc();
    state.counters["steps"] = double(control.steps);
    state.SetItemsProcessed(state.iterations());
}

void BM_IncDecTickWaiting(benchmark::State& state) { RunTicks(state, "1e12 1e12"); }
BENCHMARK(BM_IncDecTickWaiting);

void BM_IncDecTickStepping(benchmark::State& state) { RunTicks(state, "0 0"); }
BENCHMARK(BM_IncDecTickStepping);

} // namespace
