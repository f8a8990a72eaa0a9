/*
 * Builds the lookup tables that smooth the jumps and corners of the band-limited oscillators. A
 * windowed sinc is summed into a step, the ideal step is subtracted, and the remainder is scaled
 * to a peak of 1; ramp tables sum that remainder once more. buildOscTables fills one static set,
 * which stepResidual and rampResidual hand out by width. The tables are rewritten in place without
 * a lock, so nothing may read them during a rebuild, and they hold zeros until the first one.
 */
#include "sonvar/voice/OscTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Sonvar {

namespace {

constexpr int32_t kStepPoints = 2048;
// Must hold width * kStepPoints + 1 values; the widest table, 32, needs 65537.
constexpr int32_t kOscScratchSize = 262144;
constexpr float kMinTableCutoff = 500.0f;

// The extra entry makes the index width * kPointsPerSample itself valid.
template <int32_t W> struct ResidualTable {
    float values[W * OscTables::kPointsPerSample + 1];
};

struct OscTableSet {
    ResidualTable<4> step4;
    ResidualTable<8> step8;
    ResidualTable<16> step16;
    ResidualTable<32> step32;
    ResidualTable<4> ramp4;
    ResidualTable<8> ramp8;
    ResidualTable<16> ramp16;
    double builtRate = 0.0;
    float builtCutoff = 0.0f;
    float builtBeta = 0.0f;
};

/** Zero-initialised static storage: usable before any constructor has run. */
OscTableSet gOscTables;

/** Modified Bessel function of the first kind, order 0, by its power series (converges fast for
    the window's arguments, |x| <= beta). */
double besselI0(double x) {
    const double quarterSquare = x * x * 0.25;
    double term = 1.0;
    double sum = 1.0;
    // Stops once a term is too small to change a double sum; for x = 0 that is after one pass,
    // with the result 1.
    for (int32_t k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= quarterSquare / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

void buildStepResidual(int32_t width, float* table, float* scratch, double sampleRate, float cutoff, float beta) {
    makeBandLimitedStep(width, kStepPoints, scratch, sampleRate, cutoff, 1.0f, beta);
    const int32_t last = width * OscTables::kPointsPerSample;
    std::copy(scratch, scratch + last, table);
    // The copy leaves out the end point, which is set to the peak value of the scaled step.
    table[last] = 1.0f;
}

void buildRampResidual(int32_t width, float* table, float* scratch, double sampleRate, float cutoff, float beta) {
    makeBandLimitedStep(width, kStepPoints, scratch, sampleRate, cutoff, 1.0f, beta);
    const int32_t m = width * kStepPoints;
    // The remainder is positive before the centre and negative after it, so its running sum climbs
    // to a peak in the middle, and dividing by the largest value makes that peak 1.
    for (int32_t i = 1; i <= m; ++i) scratch[i] += scratch[i - 1];
    float largest = 0.0f;
    for (int32_t i = 0; i <= m; ++i) largest = std::max(largest, scratch[i]);
    const int32_t last = width * OscTables::kPointsPerSample;
    for (int32_t j = 0; j <= last; ++j) table[j] = scratch[j] / largest;
}

} // namespace

// A width other than 4, 8 or 16 gets the 32 table, so the caller's index range must match the
// table returned.
const float* OscTables::stepResidual(int32_t width) {
    switch (width) {
    case 4: return gOscTables.step4.values;
    case 8: return gOscTables.step8.values;
    case 16: return gOscTables.step16.values;
    default: return gOscTables.step32.values;
    }
}

const float* OscTables::rampResidual(int32_t width) {
    switch (width) {
    case 4: return gOscTables.ramp4.values;
    case 8: return gOscTables.ramp8.values;
    default: return gOscTables.ramp16.values;
    }
}

void makeBandLimitedStep(int32_t width, int32_t points, float* out, double sampleRate, float cutoff, float scale,
                         float beta) {
    const int32_t m = width * points;
    const double i0Beta = besselI0(beta);
    const float omega = float(2.0 * cutoff * std::numbers::pi / sampleRate);
    float previous = 0.0f;
    for (int32_t i = 0; i <= m; ++i) {
        // Time in samples from -width to +width. The tiny offset keeps t off 0 at the centre,
        // where sin(a) / a would be 0 / 0.
        const float t = float(2.0 * width * (double(i) - m / 2 + 0.00001) / m);
        const float a = omega * t;
        const double centred = 2.0 * i / m - 1.0;
        // A Kaiser window, 1 at the centre and 1 / I0(beta) at the ends; max stops rounding from
        // putting a negative number under the root.
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - centred * centred))) / i0Beta;
        out[i] = float(std::sin(double(a)) / a * window + previous);
        previous = out[i];
    }
    const float total = out[m];
    const int32_t half = int32_t(float(m + 1) * 0.5f);
    float largest = 0.0f;
    for (int32_t i = 0; i <= m; ++i) {
        const float v = 2.0f * out[i] / total;
        // The sum now runs from 0 to 2. Taking 2 off from the centre on leaves the remainder: for
        // width 4 and 2048 points, entry 4095 is near 1 and entry 4096 near -1.
        out[i] = i < half ? v : v - 2.0f;
        largest = std::max(largest, out[i]);
    }
    for (int32_t i = 0; i <= m; ++i) out[i] = out[i] / largest * scale;
}

void buildOscTables(double sampleRate, float cutoff, float beta) {
    // Limited before the comparison below, so that a repeated call with an out-of-range cutoff
    // still finds its tables built.
    cutoff = std::min(std::max(cutoff, kMinTableCutoff), float(sampleRate));
    if (sampleRate == gOscTables.builtRate && cutoff == gOscTables.builtCutoff && beta == gOscTables.builtBeta) return;
    const std::unique_ptr<float[]> scratch(new float[kOscScratchSize]);
    buildStepResidual(4, gOscTables.step4.values, scratch.get(), sampleRate, cutoff, beta);
    buildStepResidual(8, gOscTables.step8.values, scratch.get(), sampleRate, cutoff, beta);
    buildStepResidual(16, gOscTables.step16.values, scratch.get(), sampleRate, cutoff, beta);
    buildStepResidual(32, gOscTables.step32.values, scratch.get(), sampleRate, cutoff, beta);
    buildRampResidual(4, gOscTables.ramp4.values, scratch.get(), sampleRate, cutoff, beta);
    buildRampResidual(8, gOscTables.ramp8.values, scratch.get(), sampleRate, cutoff, beta);
    buildRampResidual(16, gOscTables.ramp16.values, scratch.get(), sampleRate, cutoff, beta);
    // Recorded after the tables are filled, so a failed scratch allocation does not mark them as
    // built.
    gOscTables.builtRate = sampleRate;
    gOscTables.builtCutoff = cutoff;
    gOscTables.builtBeta = beta;
}

} // namespace Sonvar
