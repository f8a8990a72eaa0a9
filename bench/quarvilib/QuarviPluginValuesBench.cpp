// Plug-in values: 10,000 "GUI:get_value" reads of a bound GUI through the export items, as text
// and as bytes (goal 50 ms for the 10,000).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr int kReads = 10000;
constexpr const char* kToolbarKey = "GUI:get_value:GUI_is_toolbar_under_point:Primary:120:-40";
constexpr const char* kScalingKey = "GUI:get_value:GUI_scaling_factor:Primary:";

/** A GUI with a toolbar button at one point. */
class BenchGUI final : public qr::ZCPluginValueGUI {
public:
    const char* GetGUIName() const override { return "Primary"; }
    uint32_t* GetRedrawRequestPtr() override { return &redraw_; }
    double* GetScalingFactorPtr() override { return &scaling_; }
    bool GetLimitRect(int, qr::ZURect<double>&) const override { return false; }
    bool IsToolbarControlUnderPoint(int16_t x, int16_t y) const override { return x == 120 && y == -40; }
    void GetControlNameByLocation(int16_t, int16_t, qr::ZCFixedStringBase& name) const override { name.clear(); }
    bool IsControlSelected(const char*) const override { return false; }
    void System_ExecuteCopy() override {}
    void System_ExecuteSwitch() override {}
    void ShowAllHTMLs() override {}
    void HideAllHTMLs() override {}

private:
    uint32_t redraw_ = 0;
    double scaling_ = 2.0;
};

struct Bound {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    BenchGUI gui;
    Bound() {
        algorithm.FinishCreate();
        algorithm.BindGUIValues(gui);
    }
    ~Bound() { algorithm.UnbindGUIValues(gui); }
};

void BM_GUIGetValueTextReads(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) {
        for (int read = 0; read < kReads; ++read) {
            qr::ZCFixedString<127> text;
            bound.algorithm.GetPluginValueStr(kToolbarKey, text);
            if (text.empty()) std::abort();
            benchmark::DoNotOptimize(text.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_GUIGetValueTextReads)->Unit(benchmark::kMillisecond);

void BM_GUIGetValueByteReads(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) {
        for (int read = 0; read < kReads; ++read) {
            double scaling = 0;
            if (bound.algorithm.GetPluginValueBinary(kScalingKey, &scaling, sizeof scaling) != 0 || scaling != 2.0)
                std::abort();
            benchmark::DoNotOptimize(scaling);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_GUIGetValueByteReads)->Unit(benchmark::kMillisecond);

} // namespace
