/*
 * Checks the filter in two layers. The first is the parameter side, where normalized values become
 * stored fields, change counters, shape menus and a choice of kernel. The second runs the kernels
 * in place on buffers and looks at level, clipping, ramps and state. The strictest tests demand
 * identical bits: several filters side by side against each alone, and the drive kernels against a
 * plain sample-by-sample reference. Kernel state persists between calls, so a test that needs a
 * clean start builds a new state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "VoiceSoundTesting.h"
#include "brimvale/base/UMenu.h"
#include "VoiceTableTesting.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/FilterShape.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

// Lets the tests state values in the parameter's own units; the table supplies the normalized
// value that setParameter takes.
double filterNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(filterParameterTable(), id, plain);
}

TEST(FilterTest, StoredValuesAndChangeCounters) {
    Filter filter;
    filter.setSampleRate(kRate);
    // Gains are given in decibels and stored as factors: 20 becomes 10^(20/20) = 10 and -20
    // becomes 0.1. The other rows are percentages stored as fractions.
    const struct {
        int32_t id;
        double plain;
        double Filter::*field;
        double expected;
    } values[] = {
        {Filter::kResonance, 50, &Filter::resonance, 0.5},
        {Filter::kMorphX, 25, &Filter::morphX, 0.25},
        {Filter::kResoOffset, -40, &Filter::resonanceOffset, -0.4},
        {Filter::kCutoffOffset, 50, &Filter::cutoffOffset, 0.5},
        {Filter::kDistortion, 100, &Filter::distortion, 1.0},
        {Filter::kEnvAmount, 100, &Filter::envAmount, 1.0},
        {Filter::kInputGain, 20, &Filter::inputGain, 10.0},
        {Filter::kOutputGain, -20, &Filter::outputGain, 0.1},
    };
    for (const auto& v : values) {
        filter.setParameter(v.id, filterNormalized(v.id, v.plain));
        EXPECT_NEAR(filter.*(v.field), v.expected, 1e-9) << v.id;
    }
    EXPECT_EQ(filter.driveChangeCount, 0); // the gains count nothing
    EXPECT_EQ(filter.clipPositionChangeCount, 0);

    const int32_t driveIds[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int32_t id : driveIds) filter.setParameter(id, 0.5);
    EXPECT_EQ(filter.driveChangeCount, 10);
    // 100 * (10000 / 100)^0.5 is 1000 Hz, kept relative to half the sample rate: 1000 / 24000,
    // about 0.0417.
    EXPECT_NEAR(filter.clipLowPass, 2.0 * 1000.0 / kRate, 1e-9); // exponential 100..10000 at 0.5
    EXPECT_NEAR(filter.clipDC, 0.0, 1e-12);
    filter.setParameter(Filter::kClipPosition, 1.0);
    EXPECT_TRUE(filter.clipPre);
    EXPECT_EQ(filter.clipPositionChangeCount, 1);
    EXPECT_EQ(filter.driveChangeCount, 10);

    Filter untouched;
    // Ids that must leave the drive count, the cutoff and the center key as constructed.
    for (int32_t id : {1, 7, 49, 50, 51, 52, 53, 999}) untouched.setParameter(id, 0.7);
    EXPECT_EQ(untouched.driveChangeCount, 0);
    EXPECT_EQ(untouched.cutoff, 1.0);
    EXPECT_EQ(untouched.centerKey, 36);
    // Going through float may leave the value slightly off 60 / 127, and it must still come out as
    // key 60, not 59.
    untouched.setParameter(Filter::kCenterKey, double(float(60.0 / 127.0)));
    EXPECT_EQ(untouched.centerKey, 60);
}

TEST(FilterTest, CutoffMappingAndVelocityAmount) {
    EXPECT_NEAR(Filter::cutoffHz(1.0), 22000.0, 1e-6);
    EXPECT_NEAR(Filter::cutoffHz(0.0), 10.0, 1e-9);
    // The scale is exponential, so the midpoint is the geometric mean of 10 and 22000, about 469
    // Hz.
    EXPECT_NEAR(Filter::cutoffHz(0.5), std::sqrt(220000.0), 1e-6);

    Filter filter;
    // The normalized range is centred: 0.5 means amount 0 and 1.0 means amount 1.
    filter.setParameter(Filter::kVelocity, 0.5);
    EXPECT_EQ(filter.velocityAmount, 0.0);
    filter.setParameter(Filter::kVelocity, 1.0);
    EXPECT_EQ(filter.velocityAmount, 1.0);
    EXPECT_DOUBLE_EQ(filterParameterTable().toPlain(Filter::kVelocity, 1.0), 200.0);

    // The rows fit amount * (velocity - 1) for a positive amount and amount * velocity for a
    // negative one: 1.0 * (0.25 - 1) = -0.75 and -1.0 * 0.25 = -0.25. With y3Compatibility the
    // first result changes sign.
    const struct {
        double amount;
        bool y3;
        double velocity;
        double term;
    } terms[] = {{1.0, false, 0.25, -0.75}, {-1.0, false, 0.25, -0.25}, {1.0, true, 0.25, 0.75},
                 {0.5, false, 1.0, 0.0},    {-0.5, false, 1.0, -0.5}};
    for (const auto& t : terms) {
        filter.velocityAmount = t.amount;
        filter.y3Compatibility = t.y3;
        EXPECT_DOUBLE_EQ(filter.velocityTerm(t.velocity), t.term) << t.amount << " " << t.y3;
    }
}

TEST(FilterTest, ShapeTablesOfferPerType) {
    const struct {
        int32_t type;
        int32_t offered;
    } offers[] = {{0, 0}, {1, 24}, {2, 24}, {6, 24}, {7, 5}, {8, 13}, {9, 24}, {10, 24}, {11, 1}};
    // A shape counts as offered when mapFilterShape returns it unchanged.
    for (const auto& o : offers) {
        int32_t count = 0;
        for (int32_t shape = 0; shape < ParameterTypeFilterShape::kShapeCount; ++shape)
            count += mapFilterShape(o.type, shape) == shape;
        EXPECT_EQ(count, o.offered) << o.type;
    }
    // Shapes a type does not offer are redirected, as 28 to 21 for type 1. Offered ones stay, as 5
    // for type 8, and type 0 has nothing to redirect to and gives -1.
    const struct {
        int32_t type;
        int32_t shape;
        int32_t mapped;
    } maps[] = {{1, 28, 21}, {1, 24, 0}, {1, 25, 10}, {7, 1, 2}, {7, 10, 12}, {8, 24, 24}, {8, 5, 5}, {0, 3, -1},
                {11, 10, 2}, {1, 30, 2}};
    for (const auto& m : maps) EXPECT_EQ(mapFilterShape(m.type, m.shape), m.mapped) << m.type << " " << m.shape;

    auto* type = new ParameterTypeFilterShape;
    auto* value = static_cast<FilterShapeValue*>(type->createValue());
    EXPECT_EQ(value->menu()->countItems(), 0); // filled while the filter type is 0
    // Setting the type refills the menu, and the counts agree with the offers table: 5 for type 7,
    // 24 for type 1.
    value->setFilterType(7);
    EXPECT_EQ(value->menu()->countItems(), 5);
    value->setFilterType(1);
    EXPECT_EQ(value->menu()->countItems(), 24);
    value->release();
    type->release();
}

TEST(FilterTest, KernelSelection) {
    const struct {
        int32_t type;
        bool kernel;
    } types[] = {{0, false}, {1, true}, {2, true}, {6, true}, {7, false}, {8, false}, {9, true}, {10, true}, {11, false}};
    for (const auto& t : types) EXPECT_EQ(Filter::isKernelType(t.type), t.kernel) << t.type;
    // The arguments are drive kind, clip and stage count; the default is kind 1 with clipping and
    // four stages.
    EXPECT_EQ(Filter::selectDefaultKernel(), Filter::selectKernel(1, true, 4));
    EXPECT_EQ(Filter::selectKernel(3, true, 1), Filter::selectKernel(3, true, 2));
    EXPECT_NE(Filter::selectKernel(0, true, 4), Filter::selectKernel(1, true, 4));
    EXPECT_NE(Filter::selectKernel(1, true, 4), Filter::selectKernel(2, true, 4));
    EXPECT_EQ(Filter::selectKernel(4, false, 4), Filter::selectKernel(0, false, 4)); // no post stage without clip
    EXPECT_NE(Filter::selectKernel(0, false, 4), Filter::selectKernel(0, true, 4));
}

/** A 4-stage low-pass at `cutoff` Hz with unity gain at DC, no resonance. */
FilterKernelState lowPassState(double cutoff) {
    FilterKernelState s;
    const float p = FilterKernelState::onePole(cutoff, kRate);
    s.pole = {p, p, 0.0f};
    // At rest a stage obeys n = p * n + 2 * g * u, so g = (1 - p) / 2 makes n equal u. With p =
    // 0.9, g is 0.05 and an input of 1 settles at 1.
    s.gain = {(1.0f - p) / 2.0f, (1.0f - p) / 2.0f, 0.0f};
    s.inputComp = {1.0f, 1.0f, 0.0f};
    return s;
}

// Interleaved frames with the same sample in each channel; the phase starts at zero on each call.
std::vector<float> sine(double frequency, int32_t frames, int32_t channels = 1) {
    std::vector<float> out(size_t(frames * channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            out[size_t(i * channels + c)] = float(std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    return out;
}

TEST(FilterKernelTest, NoFramesOrUnsupportedChannelsChangeNothing) {
    for (FilterKernel kernel : {Filter::selectDefaultKernel(), Filter::selectKernel(0, false, 4)}) {
        FilterKernelState s = lowPassState(1000);
        std::vector<float> buffer(12, 0.5f);
        kernel(s, buffer.data(), 0, 1);
        // Three channels are not supported. The 12 floats hold four such frames, so even a kernel
        // that did process them would stay inside the buffer.
        kernel(s, buffer.data(), 4, 3);
        kernel(s, buffer.data(), 4, 0);
        for (float x : buffer) EXPECT_EQ(x, 0.5f);
        const FilterKernelState fresh = lowPassState(1000);
        // Compares the whole state, so a call that does nothing must also keep the pending
        // excitation for later.
        EXPECT_EQ(std::memcmp(&s, &fresh, sizeof s), 0);
    }
}

TEST(FilterKernelTest, ThePlainLadderHasUnityGainAtDcAndLowPasses) {
    const struct {
        FilterKernel kernel;
        const char* name;
    } kernels[] = {{Filter::selectKernel(0, false, 4), "plain"}, {Filter::selectKernel(0, true, 4), "clipped"}};
    for (const auto& k : kernels) {
        FilterKernelState s = lowPassState(1000);
        std::vector<float> dc(4096, 1.0f);
        k.kernel(s, dc.data(), 4096, 1);
        EXPECT_NEAR(dc.back(), 1.0f, 1e-4f) << k.name;

        // A new state per signal keeps the charge left by the previous one out of the measurement.
        // The first 2400 samples, 50 ms, are skipped as settling time.
        FilterKernelState pass = lowPassState(1000);
        std::vector<float> low = sine(100, 4800);
        k.kernel(pass, low.data(), 4800, 1);
        const std::vector<float> lowTail(low.begin() + 2400, low.end());
        EXPECT_NEAR(sonvar_testing::peakOf(lowTail), 1.0f, 0.03f) << k.name;

        FilterKernelState stop = lowPassState(1000);
        std::vector<float> high = sine(10000, 4800);
        k.kernel(stop, high.data(), 4800, 1);
        const std::vector<float> highTail(high.begin() + 2400, high.end());
        EXPECT_LT(sonvar_testing::peakOf(highTail), 0.01f) << k.name; // 24 dB per octave
    }
}

TEST(FilterKernelTest, ClippedFeedbackStaysBounded) {
    FilterKernelState s = lowPassState(2000);
    // Feedback is 1.0 * 100, which the clip |fb + 3| - |fb - 3| turns into 103 - 97 = 6. With a
    // zero input sample that 6 is all that enters the ladder, and its square is the 36 in the
    // energy.
    s.s0[0] = 100.0f;
    s.tap0 = {1.0f, 1.0f, 0.0f};
    s.resonance = {1.0f, 1.0f, 0.0f};
    s.excitation = 0.0f;
    float x = 0.0f;
    Filter::selectKernel(0, true, 4)(s, &x, 1, 1);
    EXPECT_FLOAT_EQ(s.energy[0], 0.002f * (0.001f + 36.0f)); // the clip term saturates at 6
    EXPECT_FLOAT_EQ(s.s0[0], 6.0f);

    // A resonance of 40 over three taps, run for a full second, gives any growth beyond the bound
    // ample time to show.
    FilterKernelState loud = lowPassState(2000);
    loud.resonance = {40.0f, 40.0f, 0.0f};
    loud.tap0 = loud.tap1 = loud.tap2 = {1.0f, 1.0f, 0.0f};
    std::vector<float> signal = sine(440, 48000);
    for (float& v : signal) v *= 4.0f;
    Filter::selectDefaultKernel()(loud, signal.data(), 48000, 1);
    EXPECT_TRUE(sonvar_testing::allFinite(signal));
    EXPECT_LT(sonvar_testing::peakOf(signal), 20.0f);
}

TEST(FilterKernelTest, AnExcitationTouchesOnlyTheNextFirstSample) {
    FilterKernel kernel = Filter::selectKernel(0, true, 4);
    FilterKernelState excited = lowPassState(3000);
    excited.excitation = 0.25f;
    FilterKernelState plain = lowPassState(3000);
    plain.excitation = 0.0f;
    std::vector<float> a = sine(300, 64);
    std::vector<float> b = a;
    // Excitation joins after the input has been scaled, so with unit input gain and compensation
    // it equals adding 0.25 to the sample. The tolerance allows for a different order of
    // additions.
    b[0] += 0.25f; // the same as adding it to the first input sample
    kernel(excited, a.data(), 64, 1);
    kernel(plain, b.data(), 64, 1);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << i;
    EXPECT_EQ(excited.excitation, 0.0f);
    // Same states, next call: an excitation that was not used up would show in the first outputs.
    std::vector<float> c = sine(300, 64);
    std::vector<float> d = c;
    kernel(excited, c.data(), 64, 1);
    kernel(plain, d.data(), 64, 1);
    for (size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(c[i], d[i], 1e-6f) << i;
}

TEST(FilterKernelTest, StereoChannelsRunApartAndOutputGainScales) {
    FilterKernelState s = lowPassState(1000);
    s.excitation = 0.0f;
    s.outputGain = 0.5f;
    std::vector<float> frames(2 * 4096);
    // Only the left channel gets a signal. Excitation is zeroed above because it would reach the
    // right channel too and spoil the exact zero expected there.
    for (size_t i = 0; i < frames.size(); i += 2) frames[i] = 1.0f;
    Filter::selectKernel(0, true, 4)(s, frames.data(), 4096, 2);
    EXPECT_NEAR(frames[frames.size() - 2], 0.5f, 1e-4f);
    EXPECT_EQ(frames.back(), 0.0f);
}

TEST(FilterKernelTest, ShorterLaddersWriteSilence) {
    // One to three stages yield exact silence for a constant input of 1, not a gentler slope.
    for (int32_t stages : {1, 2, 3}) {
        for (bool clip : {false, true}) {
            FilterKernelState s = lowPassState(1000);
            std::vector<float> buffer(256, 1.0f);
            Filter::selectKernel(0, clip, stages)(s, buffer.data(), 256, 1);
            EXPECT_EQ(sonvar_testing::peakOf(buffer), 0.0f) << stages << " " << clip;
        }
    }
}

TEST(FilterKernelTest, DriveClipsAndRampsItsDrive) {
    for (int32_t kind : {1, 2}) {
        FilterKernelState s = lowPassState(8000);
        s.setDriveStageFilters(kRate);
        // Equal values keep the drive from ramping. A sine of 1 times 20 is far above the 0.25
        // clip level, so the shaped wave is close to a square.
        s.drive = s.driveTarget = 20.0f;
        s.clipLevel = 0.25f;
        s.linear = 1.0f;
        s.mixShaped = 1.0f;
        std::vector<float> signal = sine(500, 9600);
        Filter::selectKernel(kind, true, 4)(s, signal.data(), 9600, 1);
        const std::vector<float> tail(signal.begin() + 4800, signal.end());
        EXPECT_TRUE(sonvar_testing::allFinite(tail));
        EXPECT_GT(sonvar_testing::rmsOf(tail), 0.1f) << kind;
        // Kind 1 saturates at 2L = 0.5 and kind 2 at L = 0.25. A high-pass can answer a full swing
        // with the whole jump, 1.0 or 0.5, and the limits leave room for that.
        EXPECT_LT(sonvar_testing::peakOf(tail), kind == 1 ? 1.2f : 0.6f) << kind; // 2L or L, high-passed
    }
    FilterKernelState ramp = lowPassState(8000);
    ramp.setDriveStageFilters(kRate);
    ramp.drive = 1.0f;
    ramp.driveTarget = 2.0f;
    ramp.driveStep = 0.3f;
    std::vector<float> signal(3, 0.0f);
    Filter::selectKernel(1, true, 4)(ramp, signal.data(), 3, 1);
    // Three steps of 0.3 from 1.0; a fourth would reach 2.2, past the target, and is cut to 2.0.
    EXPECT_FLOAT_EQ(ramp.drive, 1.9f);
    Filter::selectKernel(1, true, 4)(ramp, signal.data(), 1, 1);
    EXPECT_EQ(ramp.drive, 2.0f); // lands on the target
}

TEST(FilterKernelTest, BitAndRateReduction) {
    // In steps of 0.125, 0.3 is 2.4 steps and goes to 3, or 0.375. Magnitudes round outward, so
    // -0.3 mirrors it, and 0.25, exactly 2 steps, stays. At 32 bits the value passes unchanged
    // although levels and step are set the same.
    const struct {
        float dc;
        int32_t bits;
        float expected;
    } bits[] = {{0.3f, 4, 0.375f}, {-0.3f, 4, -0.375f}, {0.25f, 4, 0.25f}, {0.3f, 32, 0.3f}};
    for (const auto& b : bits) {
        FilterKernelState s = lowPassState(1000);
        s.excitation = 0.0f;
        s.bits = b.bits;
        s.levels = 8.0f;
        s.step = 0.125f;
        std::vector<float> dc(4096, b.dc);
        Filter::selectKernel(3, true, 4)(s, dc.data(), 4096, 1);
        EXPECT_NEAR(dc.back(), b.expected, 1e-4f) << b.dc << " " << b.bits;
    }

    FilterKernelState s = lowPassState(20000);
    s.ratio = 4.0f;
    std::vector<float> signal = sine(200, 4800);
    Filter::selectKernel(4, true, 4)(s, signal.data(), 4800, 1);
    int32_t repeats = 0;
    for (size_t i = 1; i < signal.size(); ++i) repeats += signal[i] == signal[i - 1];
    // Holding a value for four samples makes three of four equal to their predecessor.
    EXPECT_NEAR(double(repeats) / double(signal.size()), 0.75, 0.01);

    FilterKernelState off = lowPassState(20000);
    off.ratio = 1.0f;
    // Starts from a leftover count: at ratio 1 the kernel clears it and keeps the last output as
    // the held value.
    off.counter = 3.0f;
    std::vector<float> passed = sine(200, 64);
    Filter::selectKernel(4, true, 4)(off, passed.data(), 64, 1);
    EXPECT_EQ(off.counter, 0.0f);
    EXPECT_EQ(off.held[0], passed.back());
}

/** A resonant, driven state whose settings and ramps vary with `seed`. */
FilterKernelState variedState(uint32_t seed) {
    // Seeds repeat after seven; v runs from 0 to 6/7, giving cutoffs from 400 to 1000 Hz.
    const float v = float(seed % 7) / 7.0f;
    FilterKernelState s = lowPassState(400.0 + 700.0 * v);
    s.resonance = {0.5f + v, 0.5f, 0.002f * v};
    s.tap0 = {-0.6f, -0.6f, -0.001f};
    s.tap1 = {0.1f * v, 0.1f * v, 0.0f};
    s.gain.increment = 0.0001f * v;
    s.setDriveStageFilters(kRate);
    s.drive = 1.0f + v;
    // The target stays above the start because v is below 1. With v = 0 the ramp from 1 to 3 takes
    // 40 steps of 0.05, longer than one 32-frame call, so it crosses a call boundary.
    s.driveTarget = 3.0f - v;
    s.driveStep = 0.05f;
    s.clipLevel = 0.8f + v;
    s.linear = 1.0f;
    s.cubic = -0.1f;
    s.bias = 0.02f * v;
    s.mixBlocked = 0.5f;
    s.mixShaped = 0.5f;
    s.inputGain = 0.25f + v;
    s.outputGain = 3.0f;
    s.excitation = 1e-5f * v;
    s.s0[0] = 0.2f * v;
    return s;
}

TEST(FilterKernelTest, FiltersSideBySideGiveExactlyWhatEachGivesAlone) {
    constexpr int32_t kLanes = kFilterSideBySideLanes;
    constexpr int32_t kFrames = 32;
    const struct {
        int32_t driveKind;
        bool clip;
        int32_t stages;
    } kernels[] = {{1, true, 4}, {2, true, 4}, {0, true, 3}, {0, false, 4}, {1, false, 2}, {1, true, 1}};
    for (const auto& k : kernels) {
        const FilterSideBySideKernel sideBySide = filterSideBySideKernel(k.driveKind, k.clip, k.stages);
        const FilterKernel alone = filterKernel(k.driveKind, k.clip, k.stages);
        ASSERT_NE(sideBySide, nullptr);
        for (int32_t count = 1; count <= kLanes; ++count) {
            FilterKernelState lanes[kLanes], single[kLanes];
            FilterKernelState* states[kLanes];
            for (int32_t j = 0; j < kLanes; ++j) {
                // Lane and single start as equal copies. Neighbouring lanes get different
                // settings, so mixed-up lanes would show.
                lanes[j] = single[j] = variedState(uint32_t(j * 3 + count));
                states[j] = &lanes[j];
            }
            for (int32_t call = 0; call < 3; ++call) { // ramps and drive carry over between calls
                // The buffer is kLanes wide whatever the count, so a sample's place is i * kLanes
                // + j.
                std::vector<float> frames(size_t(kFrames * kLanes));
                std::vector<std::vector<float>> inputs(kLanes);
                for (int32_t j = 0; j < kLanes; ++j) {
                    inputs[size_t(j)] = sine(200.0 * (j + 1) + 50.0 * call, kFrames);
                    for (int32_t i = 0; i < kFrames; ++i) frames[size_t(i * kLanes + j)] = 2.0f * inputs[size_t(j)][size_t(i)];
                }
                sideBySide(states, count, frames.data(), kFrames);
                for (int32_t j = 0; j < count; ++j) {
                    std::vector<float> x = inputs[size_t(j)];
                    for (float& v : x) v *= 2.0f;
                    alone(single[j], x.data(), kFrames, 1);
                    // Compares bytes, not values, so even 0.0 against -0.0 is a failure.
                    for (int32_t i = 0; i < kFrames; ++i)
                        ASSERT_EQ(std::memcmp(&frames[size_t(i * kLanes + j)], &x[size_t(i)], sizeof(float)), 0)
                            << "drive " << k.driveKind << " lanes " << count << " lane " << j << " frame " << i;
                }
            }
            for (int32_t j = 0; j < kLanes; ++j) { // the states of lanes past the count stay as they were
                const FilterKernelState expected = j < count ? single[j] : variedState(uint32_t(j * 3 + count));
                EXPECT_EQ(std::memcmp(&lanes[j], &expected, sizeof expected), 0) << "lanes " << count << " state " << j;
            }
        }
    }
    // Bit and rate reduction have no side-by-side form; a caller gets nullptr and has to run such
    // filters alone.
    EXPECT_EQ(filterSideBySideKernel(3, true, 4), nullptr);
    EXPECT_EQ(filterSideBySideKernel(4, true, 4), nullptr);
}

/** The clipped 4-stage ladder and a drive stage (kind 1 or 2) on one channel, step by step and
    sample by sample as written, with the kernel's end-of-call flush of decayed states. */
void filterOneSampleAtATime(FilterKernelState& s, float* x, int32_t frames, int32_t driveKind, int32_t c = 0) {
    auto abs = [](float v) { return std::fabs(v); };
    // The ladder runs over the whole call first and its output waits here, which is possible
    // because nothing in the drive stage feeds back into it.
    std::vector<float> y(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        // Coefficients advance before use, so the first sample already sees one step.
        for (RampedCoefficient* r : {&s.gain, &s.pole, &s.resonance, &s.inputComp, &s.tap0, &s.tap1, &s.tap2}) r->advance();
        // Energy gathered from past feedback lowers the resonance, which damps a loud loop.
        const float fb = (s.resonance.current - 0.084f * s.energy[c]) *
                         (s.tap0.current * s.s0[c] + s.tap1.current * s.s1[c] + s.tap2.current * s.s2[c]);
        // Doubles the feedback up to 3 in magnitude and holds it at 6 beyond: 1 gives 4 - 2 = 2.
        const float clipped = (i == 0 ? s.excitation : 0.0f) + (abs(fb + 3.0f) - abs(fb - 3.0f));
        s.energy[c] = 0.998f * s.energy[c] + 0.002f * (s.energyFloor + clipped * clipped);
        const float u = s.inputComp.current * (s.inputGain * x[i]) + clipped;
        const float g = s.gain.current, p = s.pole.current;
        // Each stage adds its previous and current input, so n2 needs the old s1 beside the new
        // n1. The states are therefore overwritten only after all four results exist.
        const float n1 = p * s.s1[c] + g * (s.s0[c] + u);
        const float n2 = p * s.s2[c] + g * (s.s1[c] + n1);
        const float n3 = p * s.s3[c] + g * (s.s2[c] + n2);
        const float n4 = p * s.s4[c] + g * (s.s3[c] + n3);
        s.s0[c] = u, s.s1[c] = n1, s.s2[c] = n2, s.s3[c] = n3, s.s4[c] = n4;
        y[size_t(i)] = n4;
    }
    if (frames > 0) s.excitation = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        const float v = y[size_t(i)] + s.dcIn;
        // Works on the difference from the previous input, so a constant, dcIn included, fades
        // out.
        const float blocked = (v - s.inPrev[c]) * s.blockA + s.blocked[c] * s.blockP;
        s.inPrev[c] = v;
        const float lowPassed = (blocked + s.blockedPrev[c]) * s.lowA + s.lowPassed[c] * s.lowP;
        s.blockedPrev[c] = blocked;
        s.blocked[c] = blocked;
        s.lowPassed[c] = lowPassed;
        if (s.drive != s.driveTarget) {
            const float old = s.drive;
            s.drive += s.driveStep;
            // The product turns zero or negative once the step reaches or passes the target,
            // whether the ramp goes up or down; drive then lands on it exactly.
            if ((s.driveTarget - old) * (s.driveTarget - s.drive) <= 0.0f) s.drive = s.driveTarget;
        }
        const float L = s.clipLevel;
        float w;
        if (driveKind == 2) {
            w = std::fmin(std::fmax(lowPassed * s.drive, -L), L);
        } else {
            w = lowPassed * s.drive + s.bias;
            // Doubles w within the clip level and holds it at 2L outside; the cubic then bends the
            // curve and shapeOffset is taken off.
            w = abs(w + L) - abs(w - L);
            w = w * (s.linear + w * w * s.cubic) - s.shapeOffset;
        }
        // Removes the constant part that the bias can leave in the shaped signal.
        const float highPassed = (w - s.shapedPrev[c]) * s.highA + s.highPassed[c] * s.highP;
        s.shapedPrev[c] = w;
        s.highPassed[c] = highPassed;
        x[i] = (blocked * s.mixBlocked + lowPassed * s.mixLowPassed + highPassed * s.mixShaped) * s.outputGain;
    }
    // Flushing after each sample instead could change the bits being compared. Energy is not in
    // the list, since its floor term keeps feeding it.
    if (frames > 0)
        for (float* state : {&s.s0[c], &s.s1[c], &s.s2[c], &s.s3[c], &s.s4[c], &s.inPrev[c], &s.blocked[c],
                             &s.blockedPrev[c], &s.lowPassed[c], &s.shapedPrev[c], &s.highPassed[c]})
            if (std::fabs(*state) < 1e-15f) *state = 0.0f;
}

TEST(FilterKernelTest, DriveKernelsGiveExactlyWhatTheStagesGiveSampleBySample) {
    // Call lengths around the kernel's packs of four frames, in runs that carry state over.
    const std::vector<std::vector<int32_t>> runs = {{1, 2, 3, 4, 5}, {7, 8, 9}, {31, 32, 33}, {64, 100}, {6, 0, 13}};
    for (int32_t kind : {1, 2}) {
        const FilterKernel kernel = filterKernel(kind, true, 4);
        for (int32_t channels : {1, 2}) {
            for (uint32_t seed = 0; seed < 4; ++seed) {
                for (const std::vector<int32_t>& calls : runs) {
                    FilterKernelState filtered = variedState(seed);
                    // Odd seeds keep the drive still and even ones ramp it, so both ways through
                    // the stage are compared.
                    if (seed % 2 == 1) filtered.drive = filtered.driveTarget = 2.0f; // drive at rest
                    FilterKernelState expected = filtered;
                    int32_t done = 0;
                    for (int32_t frames : calls) {
                        // Generates the wave from its start and cuts off what earlier calls used,
                        // which keeps the phase continuous across calls.
                        std::vector<float> x = sine(300.0 + 100.0 * seed, frames + done, channels);
                        x.erase(x.begin(), x.begin() + done * channels);
                        // The right channel differs in sign and size, so swapped channels would
                        // show.
                        if (channels == 2)
                            for (size_t i = 1; i < x.size(); i += 2) x[i] *= -0.5f;
                        // Each channel on its own copy: the shared ramps run alike in both.
                        std::vector<float> channel[2];
                        FilterKernelState byChannel[2] = {expected, expected};
                        for (int32_t c = 0; c < channels; ++c) {
                            for (int32_t i = 0; i < frames; ++i) channel[c].push_back(x[size_t(i * channels + c)]);
                            filterOneSampleAtATime(byChannel[c], channel[c].data(), frames, kind, c);
                        }
                        expected = byChannel[0];
                        // Shared values come from channel 0's copy; these per-channel arrays need
                        // index 1 from the other copy. A new per-channel array in the state has to
                        // be added here too, or the stereo comparison would use a stale value. For
                        // mono the second copy never ran, so this changes nothing.
                        for (auto field : {&FilterKernelState::inPrev, &FilterKernelState::blocked,
                                           &FilterKernelState::blockedPrev, &FilterKernelState::lowPassed,
                                           &FilterKernelState::shapedPrev, &FilterKernelState::highPassed,
                                           &FilterKernelState::energy, &FilterKernelState::s0, &FilterKernelState::s1,
                                           &FilterKernelState::s2, &FilterKernelState::s3, &FilterKernelState::s4})
                            (expected.*field)[1] = (byChannel[1].*field)[1];
                        // Runs last because it overwrites x, which the reference has copied above.
                        kernel(filtered, x.data(), frames, channels);
                        for (int32_t i = 0; i < frames; ++i)
                            for (int32_t c = 0; c < channels; ++c)
                                ASSERT_EQ(std::memcmp(&x[size_t(i * channels + c)], &channel[c][size_t(i)], sizeof(float)), 0)
                                    << "drive " << kind << " channels " << channels << " seed " << seed << " calls from "
                                    << calls.front() << " frame " << done + i << " channel " << c;
                        done += frames;
                    }
                    EXPECT_EQ(std::memcmp(&filtered, &expected, sizeof filtered), 0) << kind << " " << channels;
                }
            }
        }
    }
}

} // namespace

namespace {

// One short burst, then 7500 blocks of 64 silent samples. The 30 Hz cutoff makes the decay slow,
// so the states pass through very small values, where denormals would appear without the flush.
TEST(FilterKernelTest, ADecayToSilenceEndsWithoutDenormals) {
    for (int32_t channels : {1, 2}) {
        FilterKernelState s = lowPassState(30);
        s.setDriveStageFilters(kRate);
        s.drive = s.driveTarget = 1.0f;
        s.clipLevel = 1.0f;
        s.linear = 1.0f;
        s.mixBlocked = s.mixLowPassed = s.mixShaped = 0.3f;
        std::vector<float> block = sine(200, 64, channels);
        const FilterKernel kernel = Filter::selectDefaultKernel();
        kernel(s, block.data(), 64, channels);
        bool subnormalSeen = false;
        for (int32_t b = 0; b < 48000 * 10 / 64; ++b) { // 10 s of silence
            // The kernel works in place, so its output is wiped before each call; otherwise the
            // tail would be fed back as input.
            std::fill(block.begin(), block.end(), 0.0f);
            kernel(s, block.data(), 64, channels);
            // States are watched besides the output, since a denormal can linger in a recursion
            // without reaching the buffer.
            for (float x : {s.s1[0], s.s2[0], s.s3[0], s.s4[0], s.blocked[0], s.lowPassed[0], s.highPassed[0]})
                subnormalSeen |= std::fpclassify(x) == FP_SUBNORMAL;
            for (float x : block) subnormalSeen |= std::fpclassify(x) == FP_SUBNORMAL;
        }
        EXPECT_FALSE(subnormalSeen) << channels;
        // Exact zero, not merely small: states below 1e-15 are set to 0 at the end of a call.
        EXPECT_EQ(s.s4[0], 0.0f);
        EXPECT_EQ(s.highPassed[channels - 1], 0.0f);
    }
}

} // namespace
