// The designers a plug-in runs when a parameter moves, and the EQ graph's update: a bell
// designed and evaluated at one point (goal: 1 µs), the 512-point curve of 10 bands after one
// band changes (goal: 0.2 ms), and a bell matched to its design at a reference rate (goal: 50 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "quarvilib/params/ZCParam_Base.h"
#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/BiquadEvaluation.h"
#include "quarvilib/runtime/filters/EqCurve.h"
#include "quarvilib/runtime/filters/MitraBellWithRefSR.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kRate = 48000;

void BellDesignedAndEvaluated(benchmark::State& state) {
    BIQUAD section;
    TQuarviComplex<double> z1;
    TQuarviComplex<double> z2;
    // The evaluation point is converted once, outside the loop, so the timing covers the design
    // and the magnitude only.
    AngleToZ(0.3, z1, z2);
    double frequency = 100.0;
    for (auto _ : state) {
        ComputeMitraBiquad(false, frequency, 1.5, 6.0, section, kRate);
        benchmark::DoNotOptimize(BiquadSqMag(z1, z2, section));
        // Rises by 1% a pass, so each design gets a new frequency, and restarts at 100 once past
        // 15000. The highest value used is below 15150, well under half of kRate.
        frequency = frequency > 15000.0 ? 100.0 : frequency * 1.01;
    }
}
BENCHMARK(BellDesignedAndEvaluated);

void EqCurveAfterOneBandChanges(benchmark::State& state) {
    constexpr int kPoints = 512;
    constexpr int kBands = 10;
    ZCParam_Base frequencyParam;
    frequencyParam.SetScaleLog(20.0, 20000.0, 0.01);
    std::vector<ZCPoint2D<short>> points(kPoints);
    std::vector<TQuarviComplex<double>> z1(kPoints), z2(kPoints);
    // Fills the points and both z arrays once; later curve computations reuse the same axes.
    ZUInit_ZPlain_Axes<short>(kPoints, points.data(), frequencyParam, z1.data(), z2.data(), kRate, 0.0);
    std::vector<BIQUAD> bands(kBands);
    // Each band has its own row of 512 values. The sections keep raw pointers into these rows, so
    // the rows must not be resized or destroyed while the curve is computed.
    std::vector<std::vector<int16_t>> shares(kBands, std::vector<int16_t>(kPoints, 0));
    const auto design = [&](int band, double gainDb) {
        // Spreads the bands quadratically as 80 times (band + 1) squared: band 0 is at 80 Hz, band
        // 4 at 2000 Hz and band 9 at 8000 Hz.
        const double hz = 40.0 * (band + 1) * (band + 1) * 2.0;
        ComputeMitraBiquad(false, hz, 1.0, gainDb, bands[band], kRate);
        bands[band].contributions = shares[band].data();
        bands[band].axisPosition = static_cast<int32_t>(frequencyParam.RealWorldToState(hz));
        // Marks this band's stored share as out of date after its coefficients change. The other
        // nine flags are left alone, which is what makes the timed case a one-band update.
        bands[band].curveValid = 0;
    };
    for (int band = 0; band < kBands; ++band) design(band, band % 2 ? -6.0 : 6.0);
    // A first full computation before timing, so that the loop doesn't include the initial work
    // for all ten bands.
    Compute_Eq_Curve<short>(kPoints, kBands, bands.data(), points.data(), z1.data(), z2.data(), 100.0);
    double gain = 1.0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const tonaro::testing::ThreadAllocationCount counted;
        design(4, gain);
        Compute_Eq_Curve<short>(kPoints, kBands, bands.data(), points.data(), z1.data(), z2.data(), 100.0);
        benchmark::DoNotOptimize(points.data());
        // Climbs in steps of 0.5 to 12.5, then drops to -12, so consecutive passes never design
        // the same bell.
        gain = gain > 12.0 ? -12.0 : gain + 0.5;
        allocations += counted.total();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(EqCurveAfterOneBandChanges)->Unit(benchmark::kMicrosecond);

void BellMatchedToAReferenceRate(benchmark::State& state) {
    BIQUAD section;
    double frequency = 500.0;
    for (auto _ : state) {
        MitraBellWithRefSR(false, frequency, 1.2, 9.0, section, 44100, 192000);
        benchmark::DoNotOptimize(section.b0);
        // Grows by 5% a pass and stays at or below 21000, which is under half of 44100, the lower
        // of the two rates passed.
        frequency = frequency > 20000.0 ? 500.0 : frequency * 1.05;
    }
}
BENCHMARK(BellMatchedToAReferenceRate)->Unit(benchmark::kMicrosecond);

} // namespace
