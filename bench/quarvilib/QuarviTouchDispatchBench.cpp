// A touch message of ten moving fingers through the standard GUI's dispatch, the controls' own
// work left out (goal 100 us per message, no allocation).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** Takes every touch and does nothing with it. */
class IdleControl final : public qr::ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    Buffer* TouchDown(Event&, qr::ZURect<double>&, bool&) override { return nullptr; }
    Buffer* TouchDrag(Event&, double, double, qr::ZURect<double>&) override {
        ++drags;
        return nullptr;
    }
    Buffer* TouchUp(Event&) override { return nullptr; }
    static inline long drags = 0;
};

constexpr int kFingers = 10;

void BM_TouchTenFingersMoving(benchmark::State& state) {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    qr::CStandardGUI_X gui(container, "Primary");
    gui.SetSelectionLevels();
    for (int i = 0; i < kFingers; ++i) {
        auto* control = new IdleControl(&gui);
        control->SetDrawableRect({0, short(i * 40), 400, short(i * 40 + 30)});
        control->SetMinMax(0, 3);
        gui.AddNewControl(control, true);
    }
    qr::Utils::ZCStMemObj records(kFingers * sizeof(qr::PluginViewManager::ZCTouchEvent));
    auto* fingers = static_cast<qr::PluginViewManager::ZCTouchEvent*>(records.GetPtr());
    const auto fill = [&](uint32_t flags, short y) {
        for (int i = 0; i < kFingers; ++i) {
            fingers[i].Clear();
            fingers[i].m_id = i + 1;
            fingers[i].m_flags = flags;
            fingers[i].m_location = {short(i * 40 + 10), y};
        }
    };
    bool handled = false;
    for (int i = 0; i < kFingers; ++i) {
        qr::Utils::ZCStMemObj one(&fingers[0], sizeof fingers[0]);
        auto* record = static_cast<qr::PluginViewManager::ZCTouchEvent*>(one.GetPtr());
        record->Clear();
        record->m_id = i + 1;
        record->m_flags = qr::PluginViewManager::ZCTouchEvent::kBegan;
        record->m_location = {short(i * 40 + 10), 200};
        gui.DoTouch(one, handled);
    }
    if (gui.GetTouchMap().size() != kFingers) std::abort();
    short y = 200;
    std::size_t allocations = 0;
    for (auto _ : state) {
        y = short(y == 300 ? 100 : y + 5);
        fill(qr::PluginViewManager::ZCTouchEvent::kMoved, y);
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(gui.DoTouch(records, handled));
        allocations += counted.allocations();
    }
    if (IdleControl::drags < long(state.iterations())) std::abort(); // the fingers reached their controls
    gui.Dispose();
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchTenFingersMoving);

} // namespace
