/*
 * Checks the worker's ring of six taps against a slow model that computes the same recurrence one
 * sample at a time. Both receive the same layout, coefficients, gain ramps and random input, and
 * the four output sums are compared frame by frame, so a mismatch names the first block and frame
 * that diverge. Since all state carries from block to block, both sides must get their setters at
 * the same sample. A second test compares skipping ahead with processing silence, looking at the
 * ramp values alone.
 */
#include "brimvale/effects/pluginset/WorkerFpu.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace Brimvale::PluginSet::ChambraPlugin;

namespace {

constexpr int32_t kTaps = 6; // three pairs: the butterfly signs +, -, +
constexpr int32_t kRing = 23;
constexpr int32_t kGainRamp = 10;
constexpr int32_t kCoefficientRamp = 16;
constexpr float kDiffusion = 0.3f;

/** Per-tap coefficient tables in the order the planner hands them over. */
struct Coefficients {
    std::array<float, kTaps> g0L, b1L, a1L, g0H, b1H, a1H;
};

// The a1 values stay within ±0.5, which keeps each one-pole section stable. The comma operators
// fix the order of the draws, so one seed gives one set of tables.
Coefficients randomCoefficients(std::mt19937& random) {
    std::uniform_real_distribution<float> gain(0.3f, 0.6f), pole(-0.5f, 0.5f);
    Coefficients c{};
    for (int32_t t = 0; t < kTaps; ++t) {
        c.g0L[t] = gain(random), c.b1L[t] = pole(random), c.a1L[t] = pole(random);
        c.g0H[t] = -gain(random), c.b1H[t] = pole(random), c.a1H[t] = pole(random);
    }
    return c;
}

/** The ring written out plainly: every tap at (position + t) mod P, ramps stepped per sample. */
class ReferenceRing {
public:
    ReferenceRing(const int32_t* positions, const float* left, const float* right)
        : ring(kRing, 0.0f), position(positions, positions + kTaps), leftGain(left, left + kTaps),
          rightGain(right, right + kTaps) {}

    // Stores per tap the form that line() consumes: gain, a1 + b1, a1, for the low and then the
    // high section. A ramp of zero or less takes effect at once; otherwise the steps start from
    // the present values, so a new target in mid-ramp causes no jump.
    void setCoefficients(const Coefficients& c, int32_t ramp) {
        for (int32_t t = 0; t < kTaps; ++t) {
            const float target[6] = {c.g0L[t], c.a1L[t] + c.b1L[t], c.a1L[t],
                                     c.g0H[t], c.a1H[t] + c.b1H[t], c.a1H[t]};
            for (int32_t k = 0; k < 6; ++k) {
                if (ramp <= 0)
                    coef[t][k] = target[k];
                else
                    step[t][k] = (target[k] - coef[t][k]) / float(ramp);
            }
        }
        coefLeft = ramp;
    }
    // The ramp is a divisor here, so it must be positive. Going from 0 to 0.7 in 10 samples gives
    // steps of 0.07.
    void setGains(int32_t ramp, float in, float out) {
        inStep = (in - inGain) / float(ramp);
        outStep = (out - outGain) / float(ramp);
        gainLeft = ramp;
    }
    void sample(float x, float y, float out[4]) {
        // The input gain is read before its step and the output gain after it. On the first sample
        // of the 0 to 0.7 and 0 to 0.9 ramps, the input is thus scaled by 0 and the sums by 0.09.
        // Changing either order shifts that ramp by one sample against the worker.
        const float gIn = inGain;
        if (gainLeft > 0) --gainLeft, inGain += inStep, outGain += outStep;
        if (coefLeft > 0) {
            --coefLeft;
            for (int32_t t = 0; t < kTaps; ++t)
                for (int32_t k = 0; k < 6; ++k)
                    coef[t][k] += step[t][k];
        }
        float sums[4] = {};
        for (int32_t pair = 0; pair < kTaps / 2; ++pair) {
            const float s = pair % 2 == 0 ? 1.0f : -1.0f;
            const int32_t a = 2 * pair, b = a + 1;
            // With distinct positions no two taps share a cell within a sample. What one tap
            // writes is next read by the tap just below it in ring order: the value written at 17
            // reaches the tap at 12 five samples later, and the one at 0 wraps to 22 after one.
            float& cellA = ring[size_t((position[a] + t) % kRing)];
            float& cellB = ring[size_t((position[b] + t) % kRing)];
            // Both old values are copied first, because the sums and both butterfly outputs need
            // them after the cells are overwritten.
            const float A = cellA, B = cellB;
            sums[0] += A * leftGain[a], sums[1] += A * rightGain[a];
            sums[2] += B * leftGain[b], sums[3] += B * rightGain[b];
            cellA = line(a, (A + s * B + x * gIn));
            cellB = line(b, (B - s * A + y * gIn));
        }
        ++t;
        for (int32_t k = 0; k < 4; ++k)
            out[k] = sums[k] * outGain;
    }

private:
    // Two one-pole, one-zero sections in series, then a first-order all-pass. Each section keeps s
    // = e + a1 * s and outputs e + (a1 + b1) * s from the old s, so the output has to be computed
    // before the state is updated.
    float line(int32_t tap, float in) {
        const float* c = coef[tap];
        const float e = in * c[0];
        const float lowOut = e + c[1] * low[tap];
        low[tap] = e + c[2] * low[tap];
        const float e2 = lowOut * c[3];
        const float highOut = e2 + c[4] * high[tap];
        high[tap] = e2 + c[5] * high[tap];
        const float ap = allPass[tap] - kDiffusion * highOut;
        allPass[tap] = highOut + kDiffusion * ap;
        return ap;
    }

    std::vector<float> ring;
    std::vector<int32_t> position;
    std::vector<float> leftGain, rightGain;
    int64_t t = 0;
    float coef[kTaps][6] = {}, step[kTaps][6] = {};
    float low[kTaps] = {}, high[kTaps] = {}, allPass[kTaps] = {};
    int32_t coefLeft = 0, gainLeft = 0;
    float inGain = 0.0f, outGain = 0.0f, inStep = 0.0f, outStep = 0.0f;
};

// All six tables have the same pointer type, so a swapped argument would still compile; the order
// is g0, b1, a1, low before high.
void setCoefficients(WorkerFpu& worker, const Coefficients& c, int32_t ramp) {
    worker.setFilterCoefficients(c.g0L.data(), c.b1L.data(), c.a1L.data(), c.g0H.data(), c.b1H.data(),
                                 c.a1H.data(), ramp);
}

TEST(WorkerFpuTest, TheButterflyFiltersAndWrapMatchAPlainModuloRing) {
    std::mt19937 random(11);
    const int32_t positions[kTaps] = {17, 3, 9, 22, 0, 12}; // unsorted: the worker sorts its own list
    const float left[kTaps] = {0.9f, -0.2f, 0.1f, 0.8f, 0.7f, -0.3f};
    const float right[kTaps] = {0.1f, 0.85f, 0.75f, -0.15f, 0.2f, 0.6f};
    auto worker = WorkerFpu::create();
    ASSERT_NE(worker, nullptr);
    worker->setLayout(kTaps, kRing, positions, left, right);
    worker->setDiffusion(kDiffusion);
    ReferenceRing reference(positions, left, right);
    const Coefficients first = randomCoefficients(random), second = randomCoefficients(random);
    setCoefficients(*worker, first, 0);
    reference.setCoefficients(first, 0);
    worker->setGains(kGainRamp, 0.7f, 0.9f);
    reference.setGains(kGainRamp, 0.7f, 0.9f);

    std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
    constexpr int32_t kBlock = 37; // blocks that end anywhere in the ring
    for (int32_t block = 0; block < 12; ++block) {
        // By now 111 samples have run and the 10-sample gain ramp is over, so the 16-sample
        // coefficient ramp is tested alone, with a filled ring, and ends inside this block.
        if (block == 3) {
            setCoefficients(*worker, second, kCoefficientRamp);
            reference.setCoefficients(second, kCoefficientRamp);
        }
        std::array<float, kBlock> x{}, y{};
        for (int32_t i = 0; i < kBlock; ++i)
            x[i] = signal(random), y[i] = signal(random);
        std::array<std::array<float, kBlock>, 4> out{};
        worker->process(kBlock, x.data(), y.data(), out[0].data(), out[1].data(), out[2].data(),
                        out[3].data());
        for (int32_t i = 0; i < kBlock; ++i) {
            float expected[4];
            reference.sample(x[i], y[i], expected);
            for (int32_t k = 0; k < 4; ++k)
                ASSERT_NEAR(out[k][i], expected[k], 1e-4f)
                    << "block " << block << " frame " << i << " sum " << k;
        }
    }
}

TEST(WorkerFpuTest, SkippingStepsBothRampsAsProcessingSilenceWould) {
    std::mt19937 random(3);
    const int32_t positions[kTaps] = {1, 5, 8, 13, 16, 20};
    const float weights[kTaps] = {};
    auto processed = WorkerFpu::create(), skipped = WorkerFpu::create();
    const Coefficients target = randomCoefficients(random);
    for (WorkerFpu* w : {processed.get(), skipped.get()}) {
        w->setLayout(kTaps, kRing, positions, weights, weights);
        setCoefficients(*w, target, 40);
        w->setGains(50, 0.5f, 0.25f);
    }
    // Thirty steps leave both ramps unfinished: 30 of 40 for the coefficients and 30 of 50 for the
    // gains, which puts the input gain at 0.3 and the output gain at 0.15. The four outputs may
    // share one buffer since their contents are not looked at.
    std::array<float, 30> silence{}, out{};
    processed->process(30, silence.data(), silence.data(), out.data(), out.data(), out.data(), out.data());
    skipped->advance(30);
    EXPECT_FLOAT_EQ(skipped->inputGain(), processed->inputGain());
    EXPECT_FLOAT_EQ(skipped->outputGain(), processed->outputGain());
    for (int32_t t = 0; t < kTaps; ++t)
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_NEAR(skipped->coefficient(t, k), processed->coefficient(t, k), 1e-6f);
    // Far more than the 10 coefficient and 20 gain steps that remain, so a ramp that failed to
    // stop would overshoot.
    skipped->advance(1000); // ends on the targets
    EXPECT_FLOAT_EQ(skipped->inputGain(), 0.5f);
    EXPECT_FLOAT_EQ(skipped->outputGain(), 0.25f);
    EXPECT_NEAR(skipped->coefficient(0, 0), target.g0L[0], 1e-6f);
}

} // namespace
