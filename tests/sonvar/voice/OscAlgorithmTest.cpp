/*
 * Runs the oscillator algorithms behind a common base class and compares them with known
 * waveforms, levels and table choices. The factory builds an algorithm inside storage supplied by
 * the caller, who must end its life with an explicit destructor call. A voice then goes through
 * start, and setFrequency before each render call, which is the path of the helper class here.
 * Other tests call renderFromPhases or renderFromCounters to check single points of a cycle
 * without advancing a phase. Increments are in cycles per sample, and phase counters use the full
 * 32-bit range for one cycle, so they wrap by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "VoiceSoundTesting.h"
#include "sonvar/core/EngineRandom.h"
#include "sonvar/voice/OscAlgorithmFactory.h"
#include "sonvar/voice/OscTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace {

using namespace Sonvar;
using sonvar_testing::dftMagnitude;
using sonvar_testing::peakOf;
using sonvar_testing::rmsOf;

constexpr double kRate = 48000.0;

OscParams fixedPhase(float phase = 0.0f, float waveform = 0.0f, bool topLevel = true, bool quality = false) {
    OscParams params;
    // A retriggered start takes the given phase and has no random drift, which makes the output
    // repeatable.
    params.retriggered = true;
    params.phase = phase;
    params.waveform = waveform;
    params.topLevel = topLevel;
    params.quality = quality;
    return params;
}

/** An algorithm of `id` started at `increment`, rendered for `samples` samples in calls of 32. */
class RenderedAlgorithm {
public:
    RenderedAlgorithm(int32_t id, float increment, const OscParams& params, int32_t samples = 4800)
        : params_(params) {
        // The object lives inside storage_, so `algorithm` points into this instance, which has to
        // stay where it was built.
        algorithm = createOscAlgorithm(id, storage_);
        algorithm->start(60, params_, increment);
        // Cleared first because a render call may add to the buffer instead of replacing its
        // contents, as the noise algorithm does.
        out.assign(size_t(samples), 0.0f);
        for (int32_t done = 0; done < samples; done += 32) {
            // Called before each block of at most 32 samples; 5000 samples make 156 full blocks
            // and one of 8.
            algorithm->setFrequency(params_, increment);
            algorithm->render(out.data() + done, std::min(32, samples - done), params_);
        }
    }
    // Only the destructor is run, with no delete: the memory belongs to storage_, which is
    // released after this body.
    ~RenderedAlgorithm() { algorithm->~OscAlgorithmBase(); }

    OscAlgorithmBase* algorithm;
    std::vector<float> out;

private:
    OscParams params_;
    OscAlgorithmStorage storage_;
};

class OscAlgorithmTest : public testing::Test {
protected:
    void SetUp() override { setVoiceSampleRate(kRate); }
};

TEST_F(OscAlgorithmTest, TheFactoryBuildsEveryKnownIdAndNothingElse) {
    // Id 22 is a gap inside the known range, so the factory cannot be tested by a simple upper
    // limit.
    const int32_t known[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23};
    OscAlgorithmStorage storage;
    for (int32_t id : known) {
        OscAlgorithmBase* algorithm = createOscAlgorithm(id, storage);
        ASSERT_NE(algorithm, nullptr) << id;
        EXPECT_EQ(algorithm->typeId, id);
        EXPECT_EQ(algorithm->increment, 0.0f);
        EXPECT_FALSE(algorithm->started);
        // Ends this object before the next round builds another one in the same storage.
        algorithm->~OscAlgorithmBase();
    }
    for (int32_t id : {-1, 22, 24, 100}) EXPECT_EQ(createOscAlgorithm(id, storage), nullptr) << id;
}

TEST_F(OscAlgorithmTest, EveryAlgorithmStaysFiniteAndBoundedFromLowToHighNotes) {
    for (int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23}) {
        // Reaches from a period of 2000 samples to just below half the sample rate, where a cycle
        // has barely more than two samples.
        for (float increment : {0.0005f, 0.01f, 0.1f, 0.3f, 0.49999f}) {
            for (bool quality : {false, true}) {
                const RenderedAlgorithm r(id, increment, fixedPhase(0.0f, 0.6f, true, quality), 1024);
                EXPECT_TRUE(sonvar_testing::allFinite(r.out)) << id << " " << increment;
                EXPECT_LT(peakOf(r.out), 4.0f) << id << " " << increment << " " << quality;
            }
        }
    }
}

TEST_F(OscAlgorithmTest, TheStepTablesEndAtOneAndStartNearZero) {
    for (int32_t width : {4, 8, 16, 32}) {
        const float* table = OscTables::stepResidual(width);
        // The last valid index, not the length: a table has one point more than width *
        // kPointsPerSample.
        const int32_t last = width * OscTables::kPointsPerSample;
        EXPECT_EQ(table[last], 1.0f) << width;
        EXPECT_NEAR(table[last - 1], 1.0f, 0.01f) << width;
        EXPECT_LT(std::fabs(table[0]), 0.01f) << width;
    }
    for (int32_t width : {4, 8, 16}) {
        const float* table = OscTables::rampResidual(width);
        float peak = 0.0f;
        for (int32_t j = 0; j <= width * OscTables::kPointsPerSample; ++j) peak = std::fmax(peak, table[j]);
        EXPECT_FLOAT_EQ(peak, 1.0f) << width;
        EXPECT_LT(std::fabs(table[0]), 0.01f) << width;
    }
}

TEST_F(OscAlgorithmTest, TheSawPicksItsStepTableByPeriod) {
    // The rows sit on both sides of the limits: a period above 64 samples takes width 32, above 32
    // takes 16, above 16 takes 8, and from 16 down to 5 it is 4. At 4 samples there is no table,
    // shown by width 0.
    const struct {
        uint32_t period;
        int32_t width;
    } cases[] = {{1000, 32}, {65, 32}, {64, 16}, {33, 16}, {32, 8}, {17, 8}, {16, 4}, {7, 4}, {5, 4}, {4, 0}};
    for (const auto& c : cases) EXPECT_EQ(OscAlgorithmSaw::stepWidth(c.period), c.width) << c.period;
    // The triangle uses half the saw's width at long periods and gives up earlier: period 10 still
    // has a table, 9 has none.
    const struct {
        uint32_t period;
        int32_t width;
    } triangle[] = {{65, 16}, {64, 8}, {33, 8}, {32, 4}, {13, 4}, {10, 4}, {9, 0}};
    for (const auto& c : triangle) EXPECT_EQ(OscAlgorithmTriangle::rampWidth(c.period), c.width) << c.period;
}

TEST_F(OscAlgorithmTest, TheSawPassesThroughZeroAtItsJump) {
    OscAlgorithmSaw saw;
    saw.start(60, fixedPhase(0.0f, 0.0f, false), 0.01f);
    ASSERT_EQ(saw.periodSamples, 100u);
    const int32_t width = OscAlgorithmSaw::stepWidth(saw.periodSamples);
    for (uint32_t c : {1000u, 0xFFFFFFFFu - 1000u}) {
        // The subtraction wraps in 32 bits before it is read as signed. Counter 1000, just after
        // the jump, gives almost +1; the counter just before the jump gives almost -1. The
        // correction must bring both close to zero.
        const float naive = float(int32_t(0x80000000u - c)) * 0x1p-31f;
        const float corr = saw.stepCorrection(c, width);
        EXPECT_NEAR(std::fabs(naive), 1.0f, 1e-3f);
        EXPECT_NEAR(naive + corr, 0.0f, 0.02f) << c;
    }
    // Half a cycle away from the jump there is no correction.
    EXPECT_EQ(saw.stepCorrection(0x80000000u, width), 0.0f);

    const RenderedAlgorithm r(kOscSaw, 0.01f, fixedPhase());
    float largestStep = 0.0f;
    for (size_t i = 1; i < r.out.size(); ++i) largestStep = std::fmax(largestStep, std::fabs(r.out[i] - r.out[i - 1]));
    EXPECT_LT(largestStep, 1.3f * OscAlgorithmBase::kTopLevelGain); // a naive saw steps by 2
    // A saw's fundamental has the amplitude 2 / pi and dftMagnitude reports half of that, so 1 /
    // pi, about 0.318, times the gain is expected. The 4800 samples hold 48 whole cycles, so
    // nothing leaks into other bins.
    EXPECT_NEAR(dftMagnitude(r.out, kRate * 0.01, kRate), OscAlgorithmBase::kTopLevelGain / std::acos(-1.0), 0.02);
}

TEST_F(OscAlgorithmTest, TheSawFadesToSilenceNearTheBandLimit) {
    // Equal limits of 0 demand exact silence, while the other rows only bracket the level.
    const struct {
        float increment;
        float minRms;
        float maxRms;
    } cases[] = {
        {0.45f, 0.0f, 0.0f},    // above 0.44: the additive sum is 0
        {0.43f, 0.0f, 0.15f},   // tapered
        {0.3f, 0.2f, 1.0f},     // additive, full level
        {0.18f, 0.3f, 1.0f},    // blend of step and sum
    };
    for (const auto& c : cases) {
        const RenderedAlgorithm r(kOscSaw, c.increment, fixedPhase(), 2048);
        EXPECT_GE(rmsOf(r.out), c.minRms) << c.increment;
        EXPECT_LE(rmsOf(r.out), c.maxRms) << c.increment;
    }
    const RenderedAlgorithm silent(kOscSaw, 0.45f, fixedPhase(), 64);
    // The period is rounded up to whole samples: 1 / 0.45 is 2.22, which gives 3.
    EXPECT_EQ(silent.algorithm->periodSamples, 3u);
}

TEST_F(OscAlgorithmTest, TriangleAndSineHitTheirCornersAndFade) {
    OscAlgorithmTriangle triangle;
    triangle.start(60, fixedPhase(0.0f, 0.0f, false), 0.001f);
    const float phases[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f};
    const float expected[] = {0.0f, 0.5f, 1.0f, 0.0f, -1.0f};
    float out[5];
    triangle.renderFromPhases(phases, out, 5, fixedPhase());
    // The tolerance leaves room for the rounded corners of a band-limited triangle. The expected
    // peak is a full 1 although the params ask for the top level, so renderFromPhases adds no
    // gain.
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expected[i], 0.02f) << phases[i];

    OscAlgorithmSine sine;
    sine.start(60, fixedPhase(), 0.001f);
    sine.renderFromPhases(phases, out, 5, fixedPhase());
    // Reuses the triangle's values, which a sine shares at these phases except at an eighth of a
    // cycle, where 0.5 becomes sqrt(0.5), about 0.707.
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expected[i] == 0.5f ? std::sqrt(0.5f) : expected[i], 1e-5f);

    // The rows fit a straight line (0.48 - increment) / 0.05, held between 0 and 1: 0.45 gives
    // 0.03 / 0.05 = 0.6, and 0.43 is the last point at full level.
    const struct {
        float increment;
        float fade;
    } fades[] = {{0.2f, 1.0f}, {0.43f, 1.0f}, {0.45f, 0.6f}, {0.48f, 0.0f + 0.0f}, {0.6f, 0.0f}};
    for (const auto& f : fades) {
        OscAlgorithmSine s;
        s.start(60, fixedPhase(), f.increment);
        EXPECT_NEAR(s.fade, f.fade, 1e-4f) << f.increment;
    }

    const RenderedAlgorithm rendered(kOscTriangle, 0.005f, fixedPhase(0.0f, 0.0f, false));
    EXPECT_NEAR(rmsOf(rendered.out), 1.0 / std::sqrt(3.0), 0.01);
    // The amplitude of a triangle's fundamental is 8 / pi^2; the measured half is 4 / pi^2, about
    // 0.405.
    EXPECT_NEAR(dftMagnitude(rendered.out, kRate * 0.005, kRate), 4.0 / (std::acos(-1.0) * std::acos(-1.0)), 0.01);
}

/** Units in the last place between two floats of the same sign. */
int32_t ulpsBetween(float a, float b) {
    int32_t x, y;
    // Copies the bits, since reading a float through an integer pointer is undefined. Neighbouring
    // floats of one sign have neighbouring bit patterns, so the difference of the integers counts
    // the steps between them.
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return std::abs(x - y);
}

TEST_F(OscAlgorithmTest, TheSineIsCorrectlyRoundedAtThePhasesOfItsCounters) {
    constexpr float kPiF = 3.14159265358979f;
    constexpr float kTwoPiF = 6.28318530717959f;
    OscAlgorithmSine sine;
    sine.start(60, fixedPhase(), 0.001f);
    std::vector<float> phases;
    // Counters below 2^24 convert to float without rounding. The odd step of 4093 varies the low
    // bits and gives 4100 phases spread over the cycle.
    for (uint32_t q = 0; q < (1u << 24); q += 4093) phases.push_back(float(q) * 0x1p-24f);
    for (float edge : {0.25f, 0.5f, 0.75f, 1.0f - 0x1p-24f}) phases.push_back(edge);
    std::vector<float> out(phases.size());
    for (size_t i = 0; i < phases.size(); i += 64)
        sine.renderFromPhases(phases.data() + i, out.data() + i, int32_t(std::min<size_t>(64, phases.size() - i)),
                              fixedPhase());
    int32_t offByOne = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        // sin(pi - 2 pi p) equals sin(2 pi p). The argument is formed in single precision on
        // purpose, as the expected result is the double-precision sine of exactly this float,
        // rounded once.
        const float x = kPiF - kTwoPiF * phases[i];
        ASSERT_EQ(out[i], float(std::sin(double(x)))) << phases[i];
        const float single = std::sin(x);
        // Near a zero crossing the two results may differ in sign, and counting steps between bit
        // patterns only works within one sign.
        if (std::signbit(single) == std::signbit(out[i])) {
            ASSERT_LE(ulpsBetween(out[i], single), 1) << phases[i];
        }
        if (out[i] != single) ++offByOne;
    }
    EXPECT_LT(offByOne, int32_t(phases.size() / 20)); // where single precision rounds the other way
}

TEST_F(OscAlgorithmTest, TheSineRendersTheCountersItAdvancesInAnyCount) {
    const float increment = 0.45f; // in the fade
    // Mixes odd, very short and longer counts, so that a render loop working in groups must also
    // get its leftover samples right.
    for (int32_t count : {1, 2, 3, 4, 5, 7, 32, 63, 64}) {
        OscAlgorithmSine sine;
        sine.start(60, fixedPhase(0.3f), increment);
        ASSERT_NEAR(sine.fade, 0.6f, 1e-4f);
        const uint32_t first = sine.phaseCounter;
        std::vector<float> phases(size_t(count) * 2), expected(phases.size()), out(phases.size());
        // The counter moves on before a sample is computed, so the first sample uses first + 1 *
        // increment and not `first` itself. The sum wraps at 2^32, as the oscillator's own counter
        // does.
        for (size_t i = 0; i < phases.size(); ++i)
            phases[i] = OscAlgorithmBase::counterToPhase(first + uint32_t(i + 1) * sine.incrementCounter);
        sine.renderFromPhases(phases.data(), expected.data(), int32_t(phases.size()), fixedPhase());
        sine.render(out.data(), count, fixedPhase());
        // The second call must continue exactly where the first one stopped, so both halves
        // together are compared bit for bit with one pass.
        sine.render(out.data() + count, count, fixedPhase());
        EXPECT_EQ(out, expected) << count;
        EXPECT_EQ(sine.phaseCounter, first + uint32_t(2 * count) * sine.incrementCounter) << count;
    }
}

TEST_F(OscAlgorithmTest, AStartDriftDecaysToZeroWithoutDenormals) {
    OscParams free = fixedPhase();
    free.retriggered = false; // free phase: a start drift
    for (int32_t id : {kOscSine, kOscSaw}) {
        OscAlgorithmStorage storage;
        OscAlgorithmBase* algorithm = createOscAlgorithm(id, storage);
        algorithm->start(60, free, 0.01f);
        ASSERT_NE(algorithm->drift, 0.0f);
        // setFrequency shrinks the drift by a factor of 0.97 per call. Without a cut-off, a drift
        // of 0.01 would become subnormal after about 2700 calls, so 5000 calls go well past that
        // point.
        for (int32_t call = 0; call < 5000; ++call) {
            const float before = algorithm->drift;
            algorithm->setFrequency(free, 0.01f);
            ASSERT_NE(std::fpclassify(algorithm->drift), FP_SUBNORMAL) << id << " call " << call;
            if (algorithm->drift == 0.0f && before != 0.0f) { // cleared only where 1 + drift had become 1
                EXPECT_EQ(1.0f + before * 0.97f, 1.0f) << id;
            }
        }
        EXPECT_EQ(algorithm->drift, 0.0f) << id;
        // With the drift gone, the increment is exactly the requested one and not merely close to
        // it.
        EXPECT_EQ(algorithm->increment, 0.01f) << id;
        algorithm->~OscAlgorithmBase();
    }
}

TEST_F(OscAlgorithmTest, ATriangleWithoutFrequencyWritesNothing) {
    OscAlgorithmTriangle triangle;
    const uint32_t counters[3] = {1, 2, 3};
    float out[3] = {7.0f, 7.0f, 7.0f};
    // Without a start the increment is still 0 and the call leaves the buffer as it was, so the
    // caller keeps whatever it had there before.
    triangle.renderFromCounters(counters, out, 3, fixedPhase());
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[2], 7.0f);
}

TEST_F(OscAlgorithmTest, PulseWidthsFollowTheWaveformWithoutDc) {
    // The width is 0.02 + 0.96 * waveform with the waveform held to 0..1, so 0.25 gives 0.26 and
    // the pulse never closes completely at either end.
    const struct {
        float waveform;
        float width;
    } cases[] = {{0.0f, 0.02f}, {0.25f, 0.26f}, {0.5f, 0.5f}, {1.0f, 0.98f}, {1.5f, 0.98f}, {-1.0f, 0.02f}};
    for (const auto& c : cases) {
        OscParams params = fixedPhase(0.0f, c.waveform);
        EXPECT_NEAR(OscAlgorithmSquarePWM::pulseWidth(params), c.width, 1e-6f) << c.waveform;
    }
    for (float waveform : {0.25f, 0.5f, 0.75f}) {
        const RenderedAlgorithm r(kOscSquarePWM, 0.002f, fixedPhase(0.0f, waveform), 5000); // 10 cycles
        int32_t positive = 0;
        for (float s : r.out) positive += s > 0.0f;
        const float width = OscAlgorithmSquarePWM::pulseWidth(fixedPhase(0.0f, waveform));
        // The width is the negative part of the cycle: waveform 0.25 leaves 0.74 of the samples
        // positive. The mean stays zero nonetheless, so the two levels must differ in size.
        EXPECT_NEAR(double(positive) / double(r.out.size()), 1.0 - width, 0.02) << waveform;
        EXPECT_NEAR(sonvar_testing::meanOf(r.out), 0.0, 0.01) << waveform;
    }
    const RenderedAlgorithm square(kOscSquare, 0.002f, fixedPhase(0.0f, 0.5f), 5000);
    EXPECT_NEAR(sonvar_testing::meanOf(square.out), 0.0, 0.01);
    EXPECT_NEAR(rmsOf(square.out), 0.7098f * OscAlgorithmBase::kTopLevelGain, 0.03f);
}

TEST_F(OscAlgorithmTest, HardSyncAtWaveformZeroRunsTheSlaveAtTheMastersFrequency) {
    OscAlgorithmSyncMaster sync(kOscSyncSaw);
    sync.start(60, fixedPhase(), 0.01f);
    EXPECT_EQ(sync.ratio, 1.0f);
    EXPECT_EQ(sync.windowCounter, 0u);
    EXPECT_FLOAT_EQ(sync.slave->increment, sync.increment);

    const RenderedAlgorithm synced(kOscSyncSaw, 0.01f, fixedPhase(0.0f, 0.5f));
    const double fundamental = dftMagnitude(synced.out, kRate * 0.01, kRate);
    EXPECT_GT(fundamental, 0.02);
    // At waveform 0.5 the slave runs at another rate but is restarted by the master, so the output
    // repeats with the master's period. Energy at 720 Hz, one and a half times the master's 480
    // Hz, would mean that the restart failed.
    EXPECT_LT(dftMagnitude(synced.out, kRate * 0.015, kRate), fundamental * 0.05); // only harmonics of the master
}

TEST_F(OscAlgorithmTest, CrossModulationDepthAndCarrierBase) {
    OscAlgorithmCrossModulation cross(kOscCrossSine);
    cross.start(60, fixedPhase(0.0f, 0.0f), 0.01f);
    EXPECT_EQ(cross.depth, 0.0f);
    const double b = cross.increment;
    EXPECT_NEAR(cross.carrierBase, b * 0.85414327405 * (b / std::sinh(b * 0.92419872)), 1e-7);
    // For small b, sinh(x) is nearly x, so the formula above shrinks to b * 0.85414 / 0.92420,
    // about 0.924 * b.
    EXPECT_NEAR(cross.carrierBase, 0.924 * b, 1e-4);
    EXPECT_EQ(cross.modulator->typeId, kOscHardTriangle); // without quality

    OscAlgorithmCrossModulation deep(kOscCrossSaw);
    deep.start(60, fixedPhase(0.0f, 1.0f, true, true), 0.01f);
    EXPECT_EQ(deep.depth, 5.0f);
    // With quality on, the modulator is the band-limited triangle; otherwise it is the plain hard
    // one.
    EXPECT_EQ(deep.modulator->typeId, kOscTriangle);
}

TEST_F(OscAlgorithmTest, XorModulationRaisesTheFirstSquareByTheWaveform) {
    // Waveform 1 raises the first square to 64 times the base increment and waveform 0 to twice.
    // 0.02 * 64 would be 1.28, so it stops at the limit of 0.9; the second square stays at half
    // the base.
    const struct {
        float increment;
        float waveform;
        float incA;
    } cases[] = {{0.001f, 1.0f, 0.064f}, {0.02f, 1.0f, 0.9f}, {0.001f, 0.0f, 0.002f}};
    for (const auto& c : cases) {
        OscAlgorithmXORModulation xorAlgorithm(kOscXorSine);
        xorAlgorithm.start(60, fixedPhase(0.0f, c.waveform, true, true), c.increment);
        EXPECT_NEAR(xorAlgorithm.incA, c.incA, 1e-6f) << c.increment << " " << c.waveform;
        EXPECT_NEAR(xorAlgorithm.incB, 0.5f * c.increment, 1e-7f);
    }
    const RenderedAlgorithm r(kOscXorSaw, 0.005f, fixedPhase(0.0f, 0.3f));
    EXPECT_GT(rmsOf(r.out), 0.1f);
}

TEST_F(OscAlgorithmTest, HardWaveformsNoiseAndSilence) {
    const float phases[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f};
    const struct {
        int32_t id;
        float expected[5];
    } cases[] = {
        {kOscHardSaw, {1.0f, 0.5f, 0.0f, -0.5f, -0.8f}},
        {kOscHardSquare, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f}},
        {kOscHardTriangle, {1.0f, 0.0f, -1.0f, 0.0f, 0.6f}},
    };
    OscAlgorithmStorage storage;
    for (const auto& c : cases) {
        OscAlgorithmBase* algorithm = createOscAlgorithm(c.id, storage);
        float out[5];
        // No start is needed, as these shapes follow from the phase alone: the hard saw is 1 - 2p,
        // so 0.9 gives -0.8. The hard square still reads -1 at exactly 0.5.
        algorithm->renderFromPhases(phases, out, 5, fixedPhase());
        for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << c.id << " " << phases[i];
        algorithm->~OscAlgorithmBase();
    }

    // Filled with ones to show that noise is added to the buffer: values between 1 and 2 mean an
    // added part from 0 to 1.
    std::vector<float> noise(256, 1.0f);
    OscAlgorithmNoise noiseAlgorithm;
    noiseAlgorithm.start(60, fixedPhase(), 0.01f);
    noiseAlgorithm.render(noise.data(), 256, fixedPhase());
    for (float s : noise) {
        EXPECT_GE(s, 1.0f);
        EXPECT_LE(s, 2.0f);
    }
    EXPECT_GT(rmsOf(noise), 1.2f);

    std::vector<float> silence(64, 5.0f);
    OscAlgorithmSilence silent;
    silent.render(silence.data(), 64, fixedPhase());
    silent.renderFromPhases(phases, silence.data(), 5, fixedPhase());
    // A peak of 5 together with a mean of 5 is only possible if every sample kept its value, so
    // silence touches nothing.
    EXPECT_EQ(peakOf(silence), 5.0f);
    EXPECT_EQ(sonvar_testing::meanOf(silence), 5.0);
}

TEST_F(OscAlgorithmTest, TheHermiteWaveAlternatesAndStaysSmooth) {
    const RenderedAlgorithm r(kOscHermite, 0.01f, fixedPhase(0.0f, 0.5f));
    float largestStep = 0.0f;
    for (size_t i = 1; i < r.out.size(); ++i) largestStep = std::fmax(largestStep, std::fabs(r.out[i] - r.out[i - 1]));
    EXPECT_LT(largestStep, 0.2f);
    EXPECT_GT(rmsOf(r.out), 0.3f);
}

TEST_F(OscAlgorithmTest, TheDecimatorPassesDcAndStopsTheInputNyquist) {
    HalfBandDecimator dc;
    // The count passed to process is that of the output samples, so the input must hold twice as
    // many.
    std::vector<float> in(256, 1.0f);
    std::vector<float> out(128);
    dc.process(in.data(), out.data(), 128);
    // Only the last sample is checked, because the first ones still mix in the filter's empty
    // history.
    EXPECT_NEAR(out.back(), 1.0f, 1e-4f);

    HalfBandDecimator nyquist;
    // Alternating +1 and -1 is the input's Nyquist frequency. Simply taking every second sample
    // would turn it into a constant 1, so a result near 0 shows the filter at work.
    for (size_t i = 0; i < in.size(); ++i) in[i] = i % 2 == 0 ? 1.0f : -1.0f;
    nyquist.process(in.data(), out.data(), 128);
    EXPECT_NEAR(out.back(), 0.0f, 1e-4f);
}

TEST_F(OscAlgorithmTest, PhasesAndCountersConvertBothWays) {
    EXPECT_EQ(OscAlgorithmBase::phaseToCounter(0.5f), 0x80000000u);
    EXPECT_NEAR(double(OscAlgorithmBase::phaseToCounter(-0.3f)) * 0x1p-32, 0.7, 1e-6); // a negative phase wraps
    EXPECT_FLOAT_EQ(OscAlgorithmBase::counterToPhase(0x40000000u), 0.25f);
    // The base increment is capped at 0.9 and answers false when unchanged.
    OscAlgorithmHardSaw saw;
    EXPECT_TRUE(saw.setFrequency(fixedPhase(), 2.0f));
    EXPECT_FLOAT_EQ(saw.increment, 0.9f);
    // The comparison is made after the cap: 2.0 becomes 0.9 again, which is no change.
    EXPECT_FALSE(saw.setFrequency(fixedPhase(), 2.0f));
    // 1 / 0.9 is 1.11, rounded up to 2 samples.
    EXPECT_EQ(saw.periodSamples, 2u);
}

} // namespace
