// Plug-in values: 10,000 "GUI:get_value" reads of a bound GUI through the export items, as text
// and as bytes (goal 50 ms for the 10,000).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestValueGUI.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr int kReads = 10000;
constexpr const char* kToolbarKey = "GUI:get_value:GUI_is_toolbar_under_point:Primary:10:20";
constexpr const char* kScalingKey = "GUI:get_value:GUI_scaling_factor:Primary:";

/** A finished algorithm with its primary GUI bound. */
struct Bound {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    // This member exists to run FinishCreate between the two constructors around it. Members are
    // initialised in declaration order, so moving it below the GUI would bind the GUI to an
    // unfinished algorithm.
    int finished = algorithm.FinishCreate();
    tonaro::testing::TestValueGUI gui{algorithm};
};

void BM_GUIGetValueTextReads(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) {
        for (int read = 0; read < kReads; ++read) {
            // The text is new for each read, so the check for empty cannot pass on the result of
            // an earlier one.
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
            // Starting from 0 makes a read that writes nothing fail here. The exact comparison
            // works because 1.5 has an exact binary form.
            if (bound.algorithm.GetPluginValueBinary(kScalingKey, &scaling, sizeof scaling) != 0 || scaling != 1.5)
                std::abort();
            benchmark::DoNotOptimize(scaling);
        }
    }
    // Items are single reads, while the reported time is for a batch: 50 ms per pass is 5 us per
    // read.
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_GUIGetValueByteReads)->Unit(benchmark::kMillisecond);

} // namespace
