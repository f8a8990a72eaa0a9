/*
 * Checks how a planner turns size, density, seed and rate into tap positions on a ring, links
 * between the taps and filter coefficients, and how the click-free variant brings such plans into
 * a running engine. The plain Planner is read straight after its setters, with a null engine where
 * only the layout matters. Network joins an engine to a ClickFreePlanner: each chunk is processed
 * first, then tick() counts the same frames, which moves a pending change on. Gain ramps last 20
 * ms, so settled gains can be expected only after 882 frames at 44.1 kHz or 960 at 48 kHz.
 */
#include "brimvale/effects/pluginset/ClickFreePlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "brimvale/effects/pluginset/WorkerFpu.h"

using namespace Brimvale::PluginSet::ChambraPlugin;

namespace {

// Trial division up to the square root of c. It expects c of 2 or more: for less the loop body
// does not run and the answer is true.
bool isPrime(int32_t c) {
    for (int32_t d = 2; d * d <= c; ++d)
        if (c % d == 0) return false;
    return true;
}

// Settings and the ring length they must give. The length comes from rate / 1000 * sizeMs * taps:
// 44100 Hz, 12 ms and 128 taps give 67737.6, and the next prime is 67741.
struct RingCase {
    float rate;
    float sizeMs;
    int32_t density;
    int32_t ring;
};

class PlannerRingTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(PlannerRingTest, RingLengthIsTheNextPrimeOfAtLeastTheTapsAndIsCapped) {
    const RingCase c = GetParam();
    Planner planner(nullptr, c.rate);
    planner.setDensity(c.density);
    planner.setSize(c.sizeMs);
    EXPECT_EQ(planner.ringLength(), c.ring);
    // Density counts pairs of taps and is held between 1 and 64: 0 gives 2 taps, 99 gives 128.
    EXPECT_EQ(planner.taps(), 2 * std::clamp(c.density, 1, 64));
}

// 0x480000 is 4718592. At 192 kHz the product 192 * 192 * 128 is just that number, at 200 kHz it
// is 4915200, so both cases end at the cap and neither is moved to a prime.
INSTANTIATE_TEST_SUITE_P(Cases, PlannerRingTest,
                         ::testing::Values(RingCase{1000, 0.1f, 1, 2},  // below the taps: raised to 2
                                           RingCase{1000, 1.5f, 1, 3},  // 3 stays
                                           RingCase{1000, 2.0f, 1, 5},  // 4 becomes 5
                                           RingCase{44100, 1.0f, 0, 89}, // density 0 counts as 1: 88 -> 89
                                           RingCase{44100, 12.0f, 64, 67741},
                                           RingCase{200000, 192.0f, 64, 0x480000}, // capped, not prime
                                           RingCase{192000, 192.0f, 64, 0x480000}, // exactly the whole ring
                                           RingCase{1000, 1.0f, 99, 131}));        // density 64: 128 -> 131

TEST(PlannerTest, LayoutIsFixedBySeedSizeDensityAndRateWithDistinctTapsAndNearestSuccessors) {
    auto layout = [](int32_t seed) {
        Planner planner(nullptr, 48000.0f);
        planner.setDensity(40);
        planner.setSize(3.0f);
        planner.setSeed(seed);
        std::vector<float> values;
        // Position and both weights of each tap go into one list, so the comparisons below cover
        // them together and exactly.
        for (int32_t t = 0; t < planner.taps(); ++t) {
            values.push_back(float(planner.positionOf(t)));
            values.push_back(planner.valueAt(Planner::kWeightA, t));
            values.push_back(planner.valueAt(Planner::kWeightB, t));
        }
        return values;
    };
    EXPECT_EQ(layout(1234), layout(1234));
    EXPECT_NE(layout(1234), layout(1235));

    Planner planner(nullptr, 48000.0f);
    planner.setDensity(64);
    // 48 * 0.01 * 128 is about 61, fewer than the taps, so the length is raised to 128 and then to
    // the prime 131, which leaves only three cells free.
    planner.setSize(0.01f); // a ring of 131 samples for 128 taps: collisions are redrawn
    ASSERT_TRUE(isPrime(planner.ringLength()));
    // A set drops duplicates, so its size equals the tap count only if no two taps share a cell.
    std::set<int32_t> positions;
    for (int32_t t = 0; t < planner.taps(); ++t) {
        positions.insert(planner.positionOf(t));
        EXPECT_LT(planner.positionOf(t), planner.ringLength());
    }
    EXPECT_EQ(int32_t(positions.size()), planner.taps());
    for (int32_t i = 0; i < planner.taps(); ++i) {
        // Forward distance from tap i to tap k round the ring. Zero counts as a whole turn, so a
        // tap is its own farthest neighbour and cannot pass as its successor. On a ring of 97 with
        // taps at 0 and 75, the way from 75 to 0 is 22.
        auto distance = [&](int32_t k) {
            const int32_t d = planner.positionOf(k) - planner.positionOf(i);
            return d <= 0 ? d + planner.ringLength() : d;
        };
        for (int32_t k = 0; k < planner.taps(); ++k)
            EXPECT_LE(distance(planner.nextTapOf(i)), distance(k));
        // The output weight follows the successor's parity.
        const bool odd = (planner.nextTapOf(i) & 1) != 0;
        // An odd successor needs the larger magnitude in weight B, an even one in weight A; signs
        // play no part.
        EXPECT_GT(std::abs(odd ? planner.valueAt(Planner::kWeightB, i) : planner.valueAt(Planner::kWeightA, i)),
                  std::abs(odd ? planner.valueAt(Planner::kWeightA, i) : planner.valueAt(Planner::kWeightB, i)));
    }
}

// Exact positions and successors expected for one seed. The links close a single cycle through the
// taps: positions 125, 19, 225 and 146 on a ring of 353 give the order 1, 0, 3, 2, and tap 2 leads
// back to tap 1 across the ring's end.
struct DrawCase {
    int32_t seed;
    float rate;
    float sizeMs;
    int32_t pairs;
    int32_t ring;
    std::vector<int32_t> positions;
    std::vector<int32_t> next;
};

class PlannerDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PlannerDrawTest, TheSeededGeneratorPlacesAndLinksTheTaps) {
    const DrawCase c = GetParam();
    Planner planner(nullptr, c.rate);
    planner.setDensity(c.pairs);
    planner.setSize(c.sizeMs);
    planner.setSeed(c.seed);
    ASSERT_EQ(planner.ringLength(), c.ring);
    // Must hold before the loop, which indexes the expected positions by tap number.
    ASSERT_EQ(planner.taps(), int32_t(c.positions.size()));
    for (int32_t t = 0; t < planner.taps(); ++t) {
        EXPECT_EQ(planner.positionOf(t), c.positions[size_t(t)]) << t;
        EXPECT_EQ(planner.nextTapOf(t), c.next[size_t(t)]) << t;
    }
}

// These values pin the generator's sequence and the redraw rule: a change to either moves the taps
// that a given seed stands for.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerDrawTest,
    ::testing::Values(DrawCase{1000, 48000, 1.0f, 1, 97, {0, 75}, {1, 0}},
                      DrawCase{1, 44100, 2.0f, 2, 353, {125, 19, 225, 146}, {3, 0, 1, 2}},
                      DrawCase{564, 48000, 12.0f, 4, 4621, {2494, 2828, 931, 1783, 887, 1144, 2431, 3923},
                               {1, 7, 5, 6, 2, 3, 0, 4}},
                      DrawCase{2, 1000, 0.01f, 2, 5, {1, 3, 4, 2}, {3, 2, 0, 1}}, // six redraws
                      DrawCase{1, 1000, 0.01f, 1, 2, {0, 1}, {1, 0}}));           // one redraw

/** The gain of y = b0 (1 + b1 z^-1) / (1 - a1 z^-1) at DC (z = 1) or at Nyquist (z = -1). */
double sectionGain(float b0, float b1, float a1, bool nyquist) {
    // z^-1 equals z at both points, so multiplying by z stands for the delay. With b0 = 0.5, b1 =
    // 0.2 and a1 = 0.6 the gain is 0.5 * 1.2 / 0.4 = 1.5 at DC and 0.5 * 0.8 / 1.6 = 0.25 at
    // Nyquist.
    const double z = nyquist ? -1.0 : 1.0;
    return std::abs(double(b0) * (1.0 + double(b1) * z) / (1.0 - double(a1) * z));
}

struct DampingCase {
    float decayMs;
    float lowRatio;
    float highRatio;
    float lowHz;
    float highHz;
};

class PlannerDampingTest : public ::testing::TestWithParam<DampingCase> {};

TEST_P(PlannerDampingTest, EachLineLosesSixtyDecibelsOverTheDecayTimeTimesItsBandRatio) {
    const DampingCase c = GetParam();
    constexpr float kRate = 48000.0f;
    auto engine = WorkerFpu::create(); // without an engine a plan sets no filters
    Planner planner(engine.get(), kRate);
    planner.setDensity(8);
    planner.setSize(5.0f);
    planner.setDecayTime(c.decayMs);
    planner.setLowDecayRatio(c.lowRatio);
    planner.setHighDecayRatio(c.highRatio);
    planner.setLowFreq(c.lowHz);
    planner.setHighFreq(c.highHz);
    // The share of the decay time that one sample takes: 1500 ms at 48 kHz are 72000 samples, so
    // 1/72000.
    const double perSample = 1000.0 / (double(c.decayMs) * kRate);
    for (int32_t i = 0; i < planner.taps(); ++i) {
        // The filters of the line from tap i to its successor k are stored under k, so the
        // coefficients below are read there.
        const int32_t k = planner.nextTapOf(i);
        int32_t delta = planner.positionOf(k) - planner.positionOf(i);
        // The difference is negative when the line crosses the ring's end. The loss is then
        // reckoned over the distance plus one sample.
        if (delta < 1) delta += planner.ringLength();
        const double g = delta + 1;
        // Both sections in series. DC shows the low band's ratio and Nyquist the high band's,
        // whatever the crossover frequencies are.
        auto loop = [&](bool nyquist) {
            return sectionGain(planner.valueAt(Planner::kGain1, k), planner.valueAt(Planner::kZero1, k),
                               planner.valueAt(Planner::kPole1, k), nyquist) *
                   sectionGain(planner.valueAt(Planner::kGain2, k), planner.valueAt(Planner::kZero2, k),
                               planner.valueAt(Planner::kPole2, k), nyquist);
        };
        // 1/sqrt(2) cancels the butterfly's gain.
        EXPECT_NEAR(loop(false), M_SQRT1_2 * std::pow(0.001, perSample * g / c.lowRatio), 1e-4) << i;
        // With g = 360, 1500 ms and a ratio of 0.5 this expects 0.7071 * 0.001^(360 / 72000 /
        // 0.5), about 0.66.
        EXPECT_NEAR(loop(true), M_SQRT1_2 * std::pow(0.001, perSample * g / c.highRatio), 1e-4) << i;
        // sectionGain() drops the sign, so the inversion in the second section needs a check of
        // its own.
        EXPECT_LT(planner.valueAt(Planner::kGain2, k), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlannerDampingTest,
                         ::testing::Values(DampingCase{1500, 0.5f, 0.5f, 60, 6000},
                                           DampingCase{400, 2.0f, 0.1f, 200, 3000},
                                           DampingCase{9000, 4.0f, 1.0f, 25, 30000})); // corner above 0.49 fs

TEST(PlannerTest, CrossoversAboveTheLimitActAsPointFortyNineOfTheRate) {
    auto engine = WorkerFpu::create();
    // Builds a new planner on the shared engine for each frequency. The limit is 0.49 * 44100 =
    // 21609 Hz, so 40000 Hz must give exactly the same coefficients.
    auto coefficients = [&](float highHz) {
        Planner planner(engine.get(), 44100.0f);
        planner.setDensity(4);
        planner.setHighDecayRatio(0.3f);
        planner.setHighFreq(highHz);
        std::vector<float> v;
        for (int32_t t = 0; t < planner.taps(); ++t)
            v.push_back(planner.valueAt(Planner::kZero2, t)), v.push_back(planner.valueAt(Planner::kPole2, t));
        return v;
    };
    EXPECT_EQ(coefficients(0.49f * 44100.0f), coefficients(40000.0f));
}

TEST(PlannerTest, HoldMakesEveryLineLossFreeWithNoInput) {
    auto engine = WorkerFpu::create();
    Planner planner(engine.get(), 44100.0f);
    planner.setDensity(3);
    planner.setHold(true);
    for (int32_t t = 0; t < planner.taps(); ++t) {
        // The two gains multiply to -0.7071, which makes up for the butterfly's gain, and
        // coefficients of 0 in the other tables make both sections flat, so no frequency decays.
        EXPECT_FLOAT_EQ(planner.valueAt(Planner::kGain1, t), std::sqrt(0.70710677f));
        EXPECT_FLOAT_EQ(planner.valueAt(Planner::kGain2, t), -std::sqrt(0.70710677f));
        for (auto table : {Planner::kZero1, Planner::kPole1, Planner::kZero2, Planner::kPole2})
            EXPECT_EQ(planner.valueAt(table, t), 0.0f);
    }
    // 882 samples are the 20 ms of the gain ramp at 44.1 kHz; exact values hold only at its end.
    engine->advance(882);
    EXPECT_EQ(engine->inputGain(), 0.0f);
    EXPECT_EQ(engine->outputGain(), 1.0f);
}

struct GainCase {
    float decayMs;
    int32_t pairs;
};

class PlannerGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(PlannerGainTest, TheInputGainFallsWithTheDecayTimeAndTheLineCount) {
    const GainCase c = GetParam();
    auto engine = WorkerFpu::create();
    Planner planner(engine.get(), 48000.0f);
    planner.setDensity(c.pairs);
    planner.setDecayTime(c.decayMs);
    engine->advance(960); // the 20 ms gain ramp
    // One pair at 1500 ms gives about 0.816; 64 pairs at 20000 ms give 0.2236 / 8, about 0.028.
    EXPECT_NEAR(engine->inputGain(), std::sqrt(1000.0f / c.decayMs) / std::sqrt(float(c.pairs)), 1e-6f);
    EXPECT_EQ(engine->outputGain(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlannerGainTest,
                         ::testing::Values(GainCase{1500, 1}, GainCase{100, 58}, GainCase{20000, 64}));

TEST(PlannerTest, NonPositiveHighFrequencyIsIgnored) {
    Planner planner(nullptr, 44100.0f);
    planner.setHighFreq(0.0f);
    planner.setHighFreq(-5.0f);
    EXPECT_EQ(planner.getHighFreq(), 6000.0f);
    planner.setHighFreq(8000.0f);
    EXPECT_EQ(planner.getHighFreq(), 8000.0f);
}

/** An engine with its planner, run in 64-frame chunks. */
struct Network {
    static constexpr int32_t kChunk = 64;

    explicit Network(float rate = 44100.0f, int32_t ring = WorkerFpu::kRingCapacity)
        : engine(WorkerFpu::create(ring)), planner(engine.get(), rate) {
        planner.setDiffusionFreq(2000.0f);
    }
    /** Energy of all four outputs over `frames`, with an impulse first when asked. */
    double run(int32_t frames, bool impulse = false) {
        double energy = 0.0;
        std::vector<float> l(kChunk), r(kChunk), o0(kChunk), o1(kChunk), o2(kChunk), o3(kChunk);
        // Frames are rounded up to whole chunks: 4410 become 69 chunks, or 4416 frames.
        for (int32_t done = 0; done < frames; done += kChunk) {
            std::fill(l.begin(), l.end(), 0.0f);
            std::fill(r.begin(), r.end(), 0.0f);
            if (impulse && done == 0) l[0] = r[0] = 1.0f;
            engine->process(kChunk, l.data(), r.data(), o0.data(), o1.data(), o2.data(), o3.data());
            // Called after process(), so a plan that falls due here is heard from the next chunk
            // on.
            planner.tick(kChunk);
            for (int32_t i = 0; i < kChunk; ++i)
                energy += double(o0[i]) * o0[i] + double(o1[i]) * o1[i] + double(o2[i]) * o2[i] +
                          double(o3[i]) * o3[i];
        }
        return energy;
    }

    // Declared before the planner, which is built on engine.get() and is destroyed first.
    std::unique_ptr<WorkerFpu> engine;
    ClickFreePlanner planner;
};

TEST(ClickFreePlannerTest, ATailDecaysBySixtyDecibelsOverTheDecayTime) {
    Network net;
    net.planner.setDensity(16);
    net.planner.setSize(4.0f);
    net.planner.setDecayTime(500.0f);
    // Puts the new layout in force without waiting for a fade-out.
    net.planner.flush();
    net.run(2048); // gains settle
    const double first = net.run(4410, true);
    const int32_t decayFrames = 22050; // 500 ms
    // The two measured windows are equally long and start about 500 ms apart, so their energy
    // ratio is the loss over one decay time, ideally 60 dB.
    net.run(decayFrames - 4410);
    const double later = net.run(4410);
    ASSERT_GT(first, 0.0);
    const double dropDb = 10.0 * std::log10(first / later);
    EXPECT_GT(dropDb, 45.0);
    EXPECT_LT(dropDb, 75.0);
}

TEST(ClickFreePlannerTest, HoldKeepsTheInputOutAndTheTailUndecayed) {
    Network net;
    net.planner.setDensity(8);
    net.planner.setSize(2.0f);
    net.planner.setDecayTime(300.0f);
    net.planner.flush();
    net.run(2048);
    net.run(256, true);
    net.planner.setHold(true);
    net.run(2048); // the ramps reach hold
    EXPECT_EQ(net.engine->inputGain(), 0.0f);
    const double before = net.run(4410);
    // At the 300 ms decay time set above, a second would cost the tail some 200 dB, so a level
    // within 1 dB shows that the loss is off.
    net.run(44100);
    const double after = net.run(4410, true); // the impulse stays out
    EXPECT_GT(before, 0.0);
    EXPECT_NEAR(10.0 * std::log10(after / before), 0.0, 1.0);
}

TEST(ClickFreePlannerTest, LayoutChangesWaitForHoldToEndAndThenFade) {
    Network net;
    net.planner.setHold(true);
    const int32_t ring = net.planner.ringLength();
    net.planner.setSize(10.0f);
    EXPECT_TRUE(net.planner.isRebuildPending());
    // More than four fades of 882 frames: a plan that did not wait for hold to end would be in
    // force by now.
    net.run(4096);
    EXPECT_EQ(net.planner.ringLength(), ring);
    net.planner.setHold(false);
    EXPECT_FALSE(net.planner.isRebuildPending());
    EXPECT_TRUE(net.planner.isFading());
    net.run(64);
    EXPECT_EQ(net.planner.ringLength(), ring); // still fading out
    // Rounded up to 896, this makes 960 frames since hold ended, past the 882 of the fade-out.
    net.run(882);
    EXPECT_FALSE(net.planner.isFading());
    EXPECT_NE(net.planner.ringLength(), ring);
    EXPECT_EQ(net.engine->ringLength(), net.planner.ringLength());
}

TEST(ClickFreePlannerTest, AReplanFadesOutPlansAndFadesInAndARepeatRestartsTheFade) {
    constexpr float kRate = 48000.0f;
    constexpr int32_t kFade = 960; // 20 ms
    Network net(kRate);
    net.planner.setDensity(4);
    net.planner.flush();
    net.run(2 * kFade);
    ASSERT_EQ(net.engine->outputGain(), 1.0f);
    const int32_t ring = net.planner.ringLength();

    net.planner.setSize(7.0f);
    net.run(7 * Network::kChunk);
    EXPECT_NEAR(net.engine->outputGain(), 1.0f - 448.0f / kFade, 1e-4f); // fading out
    EXPECT_EQ(net.planner.ringLength(), ring);
    // The second fade starts from the gain reached, about 0.533, not from 1. After 448 more frames
    // it stands at 0.533 * 0.533, about 0.284; a fade that had simply run on would be at 0.067.
    const float atRestart = net.engine->outputGain();
    net.planner.setSeed(77); // asked again during the fade: a whole new fade from here
    net.run(7 * Network::kChunk);
    EXPECT_NEAR(net.engine->outputGain(), atRestart * (1.0f - 448.0f / kFade), 1e-4f);
    EXPECT_EQ(net.planner.ringLength(), ring);
    net.run(8 * Network::kChunk); // 960 samples after the restart: the plan ran once
    EXPECT_FALSE(net.planner.isFading());
    // A plain planner with the final size and seed is the model: equal positions mean that the
    // plan took in both changes.
    Planner expected(nullptr, kRate);
    expected.setDensity(4);
    expected.setSize(7.0f);
    expected.setSeed(77);
    ASSERT_EQ(net.planner.ringLength(), expected.ringLength());
    for (int32_t t = 0; t < expected.taps(); ++t)
        EXPECT_EQ(net.planner.positionOf(t), expected.positionOf(t));
    EXPECT_LT(net.engine->outputGain(), 0.1f); // fading in from silence
    net.run(kFade);
    EXPECT_EQ(net.engine->outputGain(), 1.0f);
}

TEST(ClickFreePlannerTest, EveryTapReadsItsOwnRingCellAsTheCursorWraps) {
    Network net;
    net.planner.setDensity(64);
    net.planner.setSize(0.05f);
    net.planner.flush();
    for (int32_t round = 0; round < 3; ++round) {
        // 44.1 * 0.05 * 128 is about 282, so the ring has 283 cells. The 290 frames round up to
        // 320, more than a full turn, so each round passes the ring's end.
        net.run(net.planner.ringLength() + 7);
        std::set<int64_t> cells;
        for (int32_t t = 0; t < net.engine->tapCount(); ++t) {
            const int64_t at = net.engine->tapIndex(t);
            EXPECT_GE(at, 0);
            EXPECT_LT(at, net.engine->ringLength());
            cells.insert(at);
        }
        EXPECT_EQ(int32_t(cells.size()), net.engine->tapCount());
    }
}

TEST(ClickFreePlannerTest, TheRingHoldsTheLargestLayoutOfItsRateAndGrowsWithTheRate) {
    // 44.1 kHz, 192 ms, 128 taps: about 4 MiB of the 18 MiB a 192 kHz layout needs.
    auto engine = WorkerFpu::create(Planner::largestRingFor(44100.0f));
    ClickFreePlanner planner(engine.get(), 44100.0f);
    planner.setDensity(64);
    planner.setSize(Planner::kLargestSizeMs);
    planner.flush();
    // 44.1 * 192 * 128 is 1083801.6, and the next prime is 1083809. The largest layout fills this
    // ring to the last cell.
    EXPECT_EQ(engine->ringCapacity(), 1083809);
    EXPECT_EQ(engine->ringLength(), planner.ringLength());
    EXPECT_EQ(engine->ringLength(), engine->ringCapacity());

    planner.setSampleRate(192000.0f);
    EXPECT_EQ(engine->ringCapacity(), WorkerFpu::kRingCapacity);
    // A new rate alone leaves the current plan as it is, so the size is moved away and back to ask
    // for a layout at 192 kHz.
    planner.setSize(191.0f);
    planner.setSize(Planner::kLargestSizeMs);
    planner.flush();
    EXPECT_EQ(engine->ringLength(), WorkerFpu::kRingCapacity); // the whole ring, not cut

    planner.setSampleRate(48000.0f); // a lower rate keeps the ring
    EXPECT_EQ(engine->ringCapacity(), WorkerFpu::kRingCapacity);
}

TEST(ClickFreePlannerTest, AGrownRingKeepsTheTailThatPlays) {
    Network grown(44100.0f, Planner::largestRingFor(44100.0f)), kept;
    // Both networks get the same settings and input; they differ only in ring capacity until the
    // rate changes below.
    for (Network* net : {&grown, &kept}) {
        net->planner.setDensity(8);
        net->planner.setSize(3.0f);
        net->planner.flush();
        net->run(2048);      // the fade-in
        net->run(256, true); // then an impulse enters
    }
    grown.planner.setSampleRate(96000.0f); // stored; the plan stays as it is
    ASSERT_EQ(grown.engine->ringCapacity(), Planner::largestRingFor(96000.0f));
    const double keptTail = kept.run(4096);
    EXPECT_GT(keptTail, 0.0);
    // Exact equality: a sample lost or a tap moved while the ring grew would show in the energy.
    EXPECT_EQ(grown.run(4096), keptTail);
}

} // namespace
