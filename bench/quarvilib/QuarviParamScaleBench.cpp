// One state converted to its real-world value and back, for each scale kind (goal: 50 ns).
#include <benchmark/benchmark.h>

#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/ZCParam_Base.h"

namespace {

using namespace qrQuarviV12_6_0_140;

// The two lists stay empty for scales described by minimum, maximum and resolution. Where both are
// given they have equal length and are read side by side: in "linearRanges", state 500 stands
// beside 10.
struct Kind {
    const char* type;
    double minimum, maximum, resolution;
    std::vector<double> states, realWorlds;
};

const Kind kKinds[] = {
    {"linear", -24, 24, 0.1, {}, {}},
    {"linear", 0, 1000, 2, {}, {}},
    {"logarithmic", 20, 20000, 0.01, {}, {}},
    {"toggle", 0, 0, 8, {}, {}},
    {"toggleRanges", 0, 0, 1, {}, {1, 2, 4, 8, 16, 32, 64, 128}},
    {"toggleMap", 0, 0, 1, {0, 125, 250, 375, 500, 625, 750, 1000}, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"linearRanges", 0, 0, 0.1, {0, 250, 500, 750, 1000}, {0, 1, 10, 100, 1000}},
    {"linearRangesWithRounding", 0, 0, 0.1, {0, 250, 500, 750, 1000}, {0, 1, 10, 100, 1000}},
    {"STDFreq", 0, 0, 0.1, {}, {}},
};

void StateToRealWorldAndBack(benchmark::State& state) {
    // The benchmark's argument is the row number, so a new row also needs a wider DenseRange
    // below.
    const Kind& kind = kKinds[state.range(0)];
    ZCParam_Base param;
    param.SetScale(kind.minimum, kind.maximum, kind.resolution, 1001, 0, ZCFixedString<63>(kind.type), nullptr,
                   nullptr, kind.states, kind.realWorlds);
    state.SetLabel(kind.type);
    double paramState = 0;
    for (auto _ : state) {
        const double realWorld = param.ScaleFunc(paramState, &param.fScale);
        benchmark::DoNotOptimize(param.RealWorldToState(realWorld));
        // States 0 to 999 are visited in turn, then 0 again. The converted-back state is not fed
        // in here, so rounding cannot build up from one pass to the next.
        paramState = paramState >= 999 ? 0 : paramState + 1;
    }
}

} // namespace

BENCHMARK(StateToRealWorldAndBack)->DenseRange(0, 8);
