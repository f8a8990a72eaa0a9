/*
 * Tests the tape and tube saturators at three levels: the tape stage with its curve and envelope,
 * the complete algorithms, and the Acc classes that add silence detection and meters. Most tests
 * take an algorithm from prepared(), set parameters, run blocks of a sine held in a Stereo and
 * compare levels, gains or states. Gains glide and filters fade, so tests that measure a settled
 * sound first run many blocks, or call processSilence and then reset. Some checks depend on
 * constants of the classes under test, because the two builds differ on purpose in those points.
 */
#include "brimvale/effects/pluginset/ChSaturatorTube.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeAcc.h"
#include "brimvale/effects/pluginset/ChannelSaturator.h"
#include "brimvale/effects/pluginset/ChannelSaturatorAcc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/AllocationCounter.h"

using namespace Brimvale::PluginSet::SaturatorPlugin;
namespace Dsp = BRIMVALE_DSP_NAMESPACE;

namespace {

// Serves both as the maximum block size given to the constructors and as the length of nearly
// every block.
constexpr int32_t kBlock = 256;

// Two equal channels of one block holding `cycles` periods of a sine; the defaults give silence.
// With a whole number of cycles the block can be fed again and again as one continuous tone.
// `pointers` refers to this object's own `data`, so a copy would still point at the buffers of the
// object it was copied from.
struct Stereo {
    explicit Stereo(float amplitude = 0.0f, float cycles = 0.0f) : data(2, std::vector<float>(kBlock, 0.0f)) {
        for (int32_t i = 0; i < kBlock; ++i)
            data[0][size_t(i)] = data[1][size_t(i)] = amplitude * std::sin(6.2831853f * cycles * float(i) / kBlock);
        pointers = {data[0].data(), data[1].data()};
    }
    // The channel pointers stay valid as long as the vectors in `data` are not resized; changing
    // samples is fine.
    float** ptr() { return pointers.data(); }
    float peak() const {
        float p = 0.0f;
        for (const auto& channel : data)
            for (float x : channel)
                p = std::max(p, std::abs(x));
        return p;
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// Makes an algorithm ready to process, with two inputs, two outputs and no side chain. The reset
// comes after the channel counts, so it works on the final layout, and parameters are left at
// their defaults for the test to change.
template <class Algorithm> std::unique_ptr<Algorithm> prepared(double rate = 44100.0) {
    auto algo = std::make_unique<Algorithm>(kBlock, rate);
    algo->initialize();
    algo->setChannelCounts(2, 2, 0);
    algo->reset();
    algo->setProcessing(true);
    return algo;
}

TEST(TapeSaturatorTest, TheCurveIsAsymmetricAndSaturatesAtOnePointSix) {
    struct Case {
        float m, y;
    };
    // At half level the curve gives 1.025 upwards but only 0.875 downwards, while at full level
    // both sides reach 1.6.
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 1.6f}, Case{-1.0f, -1.6f}, Case{0.5f, 1.025f},
                         Case{-0.5f, -0.875f}})
        EXPECT_NEAR(Dsp::ChTapeSaturator::shapeSample(c.m), c.y, 1e-6) << c.m;
}

TEST(TapeSaturatorTest, TheStageLimitsLoudInputBeforeTheCurveAndPassesSilence) {
    Dsp::ChTapeSaturator stage(kBlock, 44100.0);
    stage.initialize();
    stage.setChannelCounts(2, 2, 0);
    Stereo silence;
    stage.processWithSideChain(silence.ptr(), silence.ptr(), silence.ptr(), kBlock);
    EXPECT_EQ(silence.peak(), 0.0f);
    float peak = 0.0f;
    for (int32_t b = 0; b < 8; ++b) {
        // Four cycles in 256 frames make 64 frames a cycle, so the sine is sampled exactly at its
        // crests and the input peak is a true 1.0.
        Stereo sine(1.0f, 4.0f);
        stage.processWithSideChain(sine.ptr(), sine.ptr(), sine.ptr(), kBlock);
        // The first three blocks are left out so that only the settled stage is measured. There
        // the rider holds the sine at full scale, where the curve gives 1.6.
        if (b > 2) peak = std::max(peak, sine.peak());
    }
    EXPECT_NEAR(peak, 1.6f, 0.05f);
}

TEST(TapeSaturatorTest, TheEnvelopeRidesAFullScaleSquareDrivenBy24dB) {
    constexpr double kRate = 44100.0;
    Dsp::ChTapeSaturator stage(kBlock, kRate);
    stage.initialize();
    stage.setChannelCounts(2, 2, 0);
    const float drive = std::pow(10.0f, 24.0f / 20.0f); // about 15.8
    Stereo square;
    // The sign changes every 32 frames, which makes four periods of 64 frames in the block.
    for (int32_t i = 0; i < kBlock; ++i)
        square.data[0][size_t(i)] = square.data[1][size_t(i)] = (i / 32) % 2 == 0 ? drive : -drive;
    stage.processWithSideChain(square.ptr(), square.ptr(), square.ptr(), kBlock);
    // 0.062 ms of attack: after half a millisecond the envelope has the peak.
    EXPECT_NEAR(stage.envelopeLevel(), drive, 0.01f * drive);
    // The first 32 frames, about 0.73 ms, are left to the attack. After them each sample divided
    // by the envelope is close to plus or minus 1, and the curve turns that into 1.6 on either
    // side.
    for (int32_t i = 32; i < kBlock; ++i)
        ASSERT_NEAR(std::abs(square.data[0][size_t(i)]), 1.6f, 0.02f) << i;
}

/** The stage's rider and curve one frame at a time, as a plain reference. */
struct ReferenceTapeStage {
    // Turns times into values per frame. The hold becomes a whole number of frames, rounded down;
    // the others become one-pole factors exp(-1 / frames). A time of 1 ms at 44100 Hz is 44.1
    // frames and gives about 0.978.
    explicit ReferenceTapeStage(double rate)
        : holdLength(int32_t(std::trunc(rate * Dsp::TapeSaturator::kHoldSeconds))),
          decay(float(std::exp(-1000.0 / (rate * double(Dsp::TapeSaturator::kDecayMs))))),
          attack(float(std::exp(-1000.0 / (rate * double(Dsp::TapeSaturator::kAttackMs))))),
          release(float(std::exp(-1000.0 / (rate * double(Dsp::TapeSaturator::kReleaseMs))))) {}
    // Shapes frames `at` to `at + n - 1` in place. The rider's state lives in the members, so the
    // result does not depend on how the signal is cut into blocks.
    void process(std::vector<std::vector<float>>& io, int32_t at, int32_t n) {
        for (int32_t i = at; i < at + n; ++i) {
            // One level is taken for both channels, the larger magnitude, and it does not go below
            // kFloor.
            float e = Dsp::ChTapeSaturator::kFloor;
            for (const auto& channel : io)
                e = std::max(e, std::abs(channel[size_t(i)]));
            // An equal peak counts as a new one and restarts the hold, which matters for a level
            // that comes back to exactly the held value.
            if (heldPeak <= e) {
                heldPeak = e;
                holdCounter = 0;
            } else if (holdCounter > holdLength) {
                // The counter is not reset here, so the decay goes on in each frame until a new
                // peak arrives. The lower limit of 1 keeps signals below full scale from being
                // raised.
                heldPeak = std::max(heldPeak * decay, 1.0f);
            } else {
                // The counter must exceed holdLength before the decay starts, so the peak is held
                // one frame longer: a holdLength of 2 holds it for three frames.
                ++holdCounter;
            }
            // The attack factor is used while the envelope has to rise or is level, the release
            // factor while it falls.
            const float k = heldPeak >= envelope ? attack : release;
            // Moves the envelope part of the way to the held peak: from 1 towards 3 with a factor
            // of 0.5 it reaches 2.
            envelope = envelope * k + heldPeak * (1.0f - k);
            // Multiplying by the reciprocal can round differently from dividing by the envelope.
            // The test compares for equality, so this form has to stay.
            const float inverse = 1.0f / envelope;
            for (auto& channel : io)
                channel[size_t(i)] = Dsp::ChTapeSaturator::shapeSample(channel[size_t(i)] * inverse * 1.0f);
        }
    }
    int32_t holdLength;
    float decay, attack, release;
    // The rider starts at rest, with held peak and envelope at 1, which is a gain of 1.
    int32_t holdCounter = 0;
    float heldPeak = 1.0f, envelope = 1.0f;
};

TEST(TapeSaturatorTest, TheStageRidesAndShapesEveryFrameAsTheFrameByFrameRider) {
    // Quiet stretches (the rider at rest), bursts above full scale, a frame at exactly the held
    // peak; blocks of odd lengths and one longer than the stage's chunk of frames.
    constexpr int32_t kFrames = 4000;
    std::vector<std::vector<float>> signal(2, std::vector<float>(kFrames));
    for (int32_t i = 0; i < kFrames; ++i) {
        // Stretches of 700 frames alternate between a peak of 0.4 and one of 3; the right channel
        // gets half of that.
        const float loud = (i / 700) % 2 == 1 ? 3.0f : 0.4f;
        signal[0][size_t(i)] = loud * std::sin(0.05f * float(i));
        signal[1][size_t(i)] = 0.5f * loud * std::cos(0.031f * float(i));
    }
    // Frame 3000 lies in a quiet stretch (3000 / 700 is 4, an even number), where the other
    // samples stay at or below 0.4.
    signal[1][3000] = 1.0f;
    for (const double rate : {44100.0, 352800.0}) {
        Dsp::ChTapeSaturator stage(kBlock, rate);
        stage.initialize();
        stage.setChannelCounts(2, 2, 0);
        ReferenceTapeStage reference(rate);
        // Both copies are made anew for each rate, because both sides overwrite their signal.
        auto staged = signal, expected = signal;
        int32_t at = 0;
        // The lengths run 1, 4, 13, 40, 121, 63, 190, 270 and so on, staying between 1 and 301;
        // the last block is cut to the frames that remain.
        for (int32_t length = 1; at < kFrames; length = length * 3 % 301 + 1) {
            const int32_t n = std::min(length, kFrames - at);
            float* io[] = {staged[0].data() + at, staged[1].data() + at};
            stage.processWithSideChain(io, io, io, n);
            reference.process(expected, at, n);
            at += n;
            // Comparing the envelope after each block shows the first block where the two riders
            // part, before the samples are looked at.
            ASSERT_EQ(stage.envelopeLevel(), reference.envelope) << rate << " Hz, frame " << at;
        }
        for (size_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_EQ(staged[c][size_t(i)], expected[c][size_t(i)]) << rate << " Hz, channel " << c << ", " << i;
    }
}

TEST(TapeSaturatorTest, AQuietSineGainsTwiceTheSingleModesCompensation) {
    auto tape = prepared<ChannelSaturator>();
    std::vector<float> left(kBlock), right(kBlock);
    float* io[] = {left.data(), right.data()};
    float peak = 0.0f;
    for (int32_t b = 0; b < 40; ++b) { // past the 30 ms ramps
        for (int32_t i = 0; i < kBlock; ++i)
            left[size_t(i)] = right[size_t(i)] = 0.01f * std::sin(6.2831853f * 1000.0f * float(b * kBlock + i) / 44100.0f);
        tape->process(io, io, kBlock);
        // The peak starts again in each block, so after the loop it belongs to the last one alone,
        // about 230 ms in.
        peak = 0.0f;
        for (float x : left)
            peak = std::max(peak, std::abs(x));
    }
    // Single mode at no drive is compensated by -5 dB, a factor of 0.562; twice that is 1.125.
    EXPECT_NEAR(peak / 0.01f, 2.0f * std::pow(10.0f, -5.0f / 20.0f), 0.02f); // about +1 dB
}

// The targets are read straight after setParameter, without processing a block, so no ramp is
// involved. In dual mode 12 dB become 6 dB, a gain of about 2, before each stage; in single mode
// the first gain takes all 12 dB, about 3.98, and the second is 1.
TEST(TapeSaturatorTest, DualModeSplitsTheDriveEquallyOverBothStages) {
    auto tape = prepared<ChannelSaturator>();
    tape->setParameter(ChannelSaturator::kMode, 1.0);
    tape->setParameter(ChannelSaturator::kDrive, 12.0);
    EXPECT_NEAR(tape->inputTarget(), std::pow(10.0f, 6.0f / 20.0f), 1e-5);
    EXPECT_NEAR(tape->interStageTarget(), std::pow(10.0f, 6.0f / 20.0f), 1e-5);
    tape->setParameter(ChannelSaturator::kMode, 0.0);
    EXPECT_NEAR(tape->inputTarget(), std::pow(10.0f, 12.0f / 20.0f), 1e-5);
    EXPECT_EQ(tape->interStageTarget(), 1.0f);
}

TEST(ChannelSaturatorAccTest, SilenceIsTestedOnlyAfterTheSettlingInterval) {
    ChannelSaturatorAcc acc(kBlock, 44100.0f);
    acc.setChannelCounts(2, 2, 0);
    acc.setProcessing(true);
    Stereo silence, out;
    // 256-frame blocks: the interval of 1024 samples is due with the fourth block.
    const bool settled[] = {false, false, false, true, true};
    for (bool due : settled) {
        acc.process(silence.ptr(), out.ptr(), kBlock);
        // Where the constant is false, isSilent answers true from the first block on, and also for
        // the loud input further down.
        EXPECT_EQ(acc.isSilent(), ChannelSaturatorAcc::kTestsSilenceAfterSettling ? due : true);
    }
    // A block through processSilence starts the settling interval afresh, so the next silent block
    // is not yet reported as silent.
    acc.processSilence(kBlock);
    acc.process(silence.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(acc.isSilent(), !ChannelSaturatorAcc::kTestsSilenceAfterSettling);
    Stereo loud(0.5f, 3.0f);
    // Five blocks are 1280 samples, more than the interval, so the level is really tested here and
    // not merely still settling.
    for (int32_t b = 0; b < 5; ++b)
        acc.process(loud.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(acc.isSilent(), !ChannelSaturatorAcc::kTestsSilenceAfterSettling);
}

// A `mode` above 0.5 is dual; `drive`, `output` and `expectedDb` are in decibels.
struct CompensationCase {
    double mode, autoGain, drive, output;
    float expectedDb;
};

class TapeCompensationTest : public ::testing::TestWithParam<CompensationCase> {};

TEST_P(TapeCompensationTest, TheOutputGainFollowsTheModesCurveOrTheFixedCorrection) {
    const CompensationCase c = GetParam();
    auto tape = prepared<ChannelSaturator>();
    tape->setParameter(ChannelSaturator::kMode, c.mode);
    tape->setParameter(ChannelSaturator::kAutoGain, c.autoGain);
    tape->setParameter(ChannelSaturator::kDrive, c.drive);
    tape->setParameter(ChannelSaturator::kOutput, c.output);
    EXPECT_NEAR(20.0f * std::log10(tape->outputTarget()), c.expectedDb, 1e-3);
    // Dual mode halves the decibels before the first stage, hence the divisor of 40: a drive of 24
    // dB gives 10^0.6, about 3.98, instead of 15.8.
    EXPECT_NEAR(tape->inputTarget(), std::pow(10.0, c.drive / (c.mode > 0.5 ? 40.0 : 20.0)), 1e-4);
    EXPECT_EQ(tape->isDual(), c.mode > 0.5);
}

// With automatic gain the correction depends on mode and drive; without it, it is -15 dB in both
// modes. The output setting is added on top: dual at 24 dB has -15 dB, and an output of 3 makes it
// -12.
INSTANTIATE_TEST_SUITE_P(Cases, TapeCompensationTest,
                         ::testing::Values(CompensationCase{0, 1, 0, 0, -5.0f}, CompensationCase{1, 1, 0, 0, -10.0f},
                                           CompensationCase{0, 1, 24, 0, -15.0f}, CompensationCase{1, 1, 24, 3, -12.0f},
                                           CompensationCase{0, 1, 5, 0, -7.5f}, CompensationCase{1, 1, 5, 0, -12.5f},
                                           CompensationCase{0, 0, 12, 2, -13.0f}, CompensationCase{1, 0, 0, -6, -21.0f}));

// A shelf of 0 dB and a high cut of 20000 Hz are the flat settings, which are also the defaults.
// Moving away from them must end the bypass at once, and moving back must restore it, without a
// block being processed in between.
TEST(ChannelSaturatorTest, FlatBandsStayBypassed) {
    auto tape = prepared<ChannelSaturator>();
    EXPECT_TRUE(tape->lowShelfOf(0)->isBypassed());
    EXPECT_TRUE(tape->highCutOf(1)->isBypassed());
    tape->setParameter(ChannelSaturator::kLowShelf, 1.5);
    tape->setParameter(ChannelSaturator::kHighCut, 15000.0);
    EXPECT_FALSE(tape->lowShelfOf(0)->isBypassed());
    EXPECT_FALSE(tape->highCutOf(1)->isBypassed());
    tape->setParameter(ChannelSaturator::kLowShelf, 0.0);
    tape->setParameter(ChannelSaturator::kHighCut, 20000.0);
    EXPECT_TRUE(tape->lowShelfOf(1)->isBypassed());
    EXPECT_TRUE(tape->highCutOf(0)->isBypassed());
}

TEST(ChannelSaturatorTest, AFlatBandRestsAfterABlockAndFiltersAgainOnceSetUp) {
    // Two equal instances get equal input, so the second one shows what the first would give
    // without the shelf.
    auto shelved = prepared<ChannelSaturator>();
    auto flat = prepared<ChannelSaturator>();
    Stereo a(0.3f, 2.0f);
    Stereo b(0.3f, 2.0f);
    shelved->process(a.ptr(), a.ptr(), kBlock);
    flat->process(b.ptr(), b.ptr(), kBlock);
    EXPECT_TRUE(shelved->isLowShelfResting());
    EXPECT_TRUE(shelved->isHighCutResting());
    // Both ran with the same settings, so their output must match sample for sample before the
    // shelf is touched.
    EXPECT_EQ(a.data, b.data);

    shelved->setParameter(ChannelSaturator::kLowShelf, 12.0);
    // Setting the shelf wakes its own band immediately; the high cut goes on resting.
    EXPECT_FALSE(shelved->isLowShelfResting());
    EXPECT_TRUE(shelved->isHighCutResting());
    float shelvedPeak = 0.0f;
    float flatPeak = 0.0f;
    for (int32_t block = 0; block < 40; ++block) { // past the shelf's fade
        Stereo x(0.3f, 2.0f);
        Stereo y(0.3f, 2.0f);
        shelved->process(x.ptr(), x.ptr(), kBlock);
        flat->process(y.ptr(), y.ptr(), kBlock);
        // Only the peaks of the last block remain after the loop. Two cycles in 256 frames are
        // about 345 Hz, and comparing with the flat instance cancels the curve and the gain
        // compensation.
        shelvedPeak = x.peak();
        flatPeak = y.peak();
    }
    EXPECT_FALSE(shelved->isLowShelfResting());
    EXPECT_GT(shelvedPeak, 1.5f * flatPeak); // a low tone raised by the shelf
}

// `stageRateOversampled` is the rate the stage runs at with oversampling switched on.
struct RateCase {
    double rate;
    int32_t factor;
    double stageRateOversampled;
};

class SaturatorRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(SaturatorRateTest, OversamplingMultipliesTheRateOnlyWhereItResamples) {
    const RateCase c = GetParam();
    auto tape = prepared<ChannelSaturator>(c.rate);
    auto tube = prepared<ChSaturatorTube>(c.rate);
    EXPECT_EQ(tape->oversamplingFactor(), c.factor);
    EXPECT_EQ(tube->oversamplingFactor(), c.factor);
    tape->setParameter(ChannelSaturator::kOversampling, 1.0);
    tube->setParameter(ChSaturatorTube::kOversampling, 1.0);
    // The tape reports the rate of its stage and the tube the rate of its DC blocker; both must
    // follow the switch.
    EXPECT_EQ(tape->stageRate(), c.stageRateOversampled);
    EXPECT_EQ(tube->dcRate(), c.stageRateOversampled);
    tape->setParameter(ChannelSaturator::kOversampling, 0.0);
    EXPECT_EQ(tape->stageRate(), c.rate);
}

// 44100 x 8 and 88200 x 4 both give 352800. At 192000 the factor still reads 4, but the stage
// stays at 192000.
INSTANTIATE_TEST_SUITE_P(Cases, SaturatorRateTest,
                         ::testing::Values(RateCase{44100, 8, 352800}, RateCase{88200, 4, 352800},
                                           RateCase{96000, 4, 384000}, RateCase{192000, 4, 192000}));

/** The delay in samples of a quiet tone of one cycle per block through the algorithm. */
template <class Algorithm> double toneDelay(double rate, int32_t oversamplingId, bool oversampling) {
    auto algo = prepared<Algorithm>(rate);
    algo->setParameter(0, 1.0); // the gentlest drive of both
    algo->setParameter(oversamplingId, oversampling ? 1.0 : 0.0);
    Stereo in(0.05f, 1.0f), out;
    // The output goes to a separate buffer, so `in` stays intact and, holding one whole cycle,
    // forms a continuous tone over all 200 blocks. Only the last block's output is evaluated.
    for (int32_t b = 0; b < 200; ++b)
        algo->process(in.ptr(), out.ptr(), kBlock);
    // Correlates the block with a cosine and a sine of one cycle. Over a whole cycle a constant
    // offset and the harmonics of the distortion add up to nothing, so only the phase of the tone
    // counts.
    double re = 0.0, im = 0.0;
    for (int32_t i = 0; i < kBlock; ++i) {
        const double angle = 2.0 * M_PI * double(i) / kBlock;
        re += out.data[0][size_t(i)] * std::cos(angle);
        im += out.data[0][size_t(i)] * std::sin(angle);
    }
    // The input is sin(angle): its phase lead over the output, in samples.
    const double lag = std::atan2(-re, im);
    // A delay of 8 samples is a lag of 0.196 radians, and 0.196 x 256 / 6.283 gives 8 again. The
    // angle is only known within half a turn, so delays must stay under 128 samples.
    return lag * kBlock / (2.0 * M_PI);
}

TEST_P(SaturatorRateTest, TheReportedLatencyIsTheDelayOversamplingAdds) {
    const RateCase c = GetParam();
    // The pointer passed as `made` is empty and is not used; it only tells the lambda which
    // algorithm to make.
    auto check = [&](auto made, int32_t id, const char* name) {
        using Algorithm = typename decltype(made)::element_type;
        auto algo = prepared<Algorithm>(c.rate);
        EXPECT_EQ(algo->getLatencySamples(), 0) << name;
        algo->setParameter(id, 1.0);
        // Taking the difference removes the phase shift that both runs share, such as that of the
        // filters, and leaves what oversampling adds.
        const double added = toneDelay<Algorithm>(c.rate, id, true) - toneDelay<Algorithm>(c.rate, id, false);
        // The reported latency is a whole number of samples, so it may be up to half a sample away
        // from the measured delay.
        EXPECT_NEAR(double(algo->getLatencySamples()), added, 0.5) << name << " at " << c.rate;
    };
    check(std::unique_ptr<ChannelSaturator>(), ChannelSaturator::kOversampling, "tape");
    check(std::unique_ptr<ChSaturatorTube>(), ChSaturatorTube::kOversampling, "tube");
}

TEST(SaturatorTest, SwitchingOversamplingWhileProcessingAllocatesNothing) {
    auto tape = prepared<ChannelSaturator>();
    auto tube = prepared<ChSaturatorTube>();
    tape->setParameter(ChannelSaturator::kMode, 1.0);
    Stereo in(0.5f, 3.0f), out;
    // The algorithms and buffers exist before the counting starts; from here on the switches, the
    // drive changes and the blocks are all counted.
    const tonaro::testing::ThreadAllocationCount count;
    for (double on : {1.0, 0.0, 1.0}) {
        tape->setParameter(ChannelSaturator::kOversampling, on);
        tube->setParameter(ChSaturatorTube::kOversampling, on);
        tape->setParameter(ChannelSaturator::kDrive, 12.0 * on);
        tube->setParameter(ChSaturatorTube::kDrive, 2.0 + on);
        for (int32_t b = 0; b < 4; ++b) {
            tape->process(in.ptr(), out.ptr(), kBlock);
            tube->process(in.ptr(), out.ptr(), kBlock);
        }
    }
    EXPECT_EQ(count.total(), 0u);
    // Both algorithms write to `out`, the tube last, so these two checks look at the tube's final
    // block.
    EXPECT_GT(out.peak(), 0.0f);
    EXPECT_TRUE(std::isfinite(out.peak()));
}

TEST(SaturatorTest, SilenceInGivesSilenceOutAfterReset) {
    auto tape = prepared<ChannelSaturator>();
    auto tube = prepared<ChSaturatorTube>();
    tube->setParameter(ChSaturatorTube::kDrive, 6.0);
    // The drive must have arrived before the reset, so that the tube settles for the drive it will
    // play with.
    tube->processSilence(kBlock); // the drive glide ends
    tube->reset();
    for (int32_t b = 0; b < 4; ++b) {
        Stereo tapeOut, tubeOut, silence;
        tape->process(silence.ptr(), tapeOut.ptr(), kBlock);
        tube->process(silence.ptr(), tubeOut.ptr(), kBlock);
        EXPECT_EQ(tapeOut.peak(), 0.0f);
        // The tube is allowed a tiny remainder where the tape must give exact zeros: its curve is
        // biased and answers silence with an offset that has to be removed.
        EXPECT_LT(tubeOut.peak(), 1e-6f);
    }
}

TEST(ChSaturatorTubeTest, AResetCopyingTheLastSettlingSoundsAsOneSettlingAfresh) {
    const auto block = [](ChSaturatorTube& tube) {
        Stereo in(0.3f, 5.0f), out;
        tube.process(in.ptr(), out.ptr(), kBlock);
        return out.data;
    };
    // The order matters: the new drive glides in during processSilence, and only then does the
    // reset settle the tube for it.
    const auto settleAt = [](ChSaturatorTube& tube, double drive) {
        tube.setParameter(ChSaturatorTube::kDrive, drive);
        tube.processSilence(kBlock); // the glide ends
        tube.reset();
    };
    for (double oversampling : {0.0, 1.0}) {
        SCOPED_TRACE(oversampling);
        auto fresh = prepared<ChSaturatorTube>();
        fresh->setParameter(ChSaturatorTube::kOversampling, oversampling);
        settleAt(*fresh, 6.0);
        const auto expected = block(*fresh);
        // Settled at the other rate, then at another drive, then at this one again.
        auto reused = prepared<ChSaturatorTube>();
        // Starts at the opposite oversampling setting, so that a settling kept from the wrong rate
        // would be noticed.
        reused->setParameter(ChSaturatorTube::kOversampling, 1.0 - oversampling);
        settleAt(*reused, 6.0);
        block(*reused);
        reused->setParameter(ChSaturatorTube::kOversampling, oversampling);
        settleAt(*reused, 2.0);
        settleAt(*reused, 6.0);
        // Sounding a block disturbs the settled state, so the reset below has something to
        // restore.
        block(*reused);
        {
            const tonaro::testing::ThreadAllocationCount count;
            // Neither drive nor rate has changed since the last settling, and this reset must
            // manage without allocating.
            reused->reset();
            EXPECT_EQ(count.total(), 0u);
        }
        // The block must equal that of the fresh tube sample for sample, with no tolerance.
        EXPECT_EQ(block(*reused), expected);
    }
}

TEST(ChSaturatorTubeTest, DriveAtOrBelowOneIsRaisedTo1_01) {
    auto tube = prepared<ChSaturatorTube>();
    // The table's minimum of 1.001 stays in the synth build; the app build raises it too.
    const float minimum = ChSaturatorTube::kKeepsDrivesAboveOne ? 1.001f : 1.01f;
    for (auto [drive, expected] : {std::pair{1.001, minimum}, std::pair{1.0, 1.01f}, std::pair{0.2, 1.01f}}) {
        // Going to 4 first makes sure that the gain read below comes from this case and not from
        // the previous one.
        tube->setParameter(ChSaturatorTube::kDrive, 4.0);
        tube->setParameter(ChSaturatorTube::kDrive, drive);
        EXPECT_FLOAT_EQ(tube->driveGain(), expected) << drive;
    }
    tube->setParameter(ChSaturatorTube::kDrive, 7.5);
    EXPECT_FLOAT_EQ(tube->driveGain(), 7.5f);
}

TEST(ChSaturatorTubeTest, SwitchingOversamplingAtRestKeepsTheSetGains) {
    // Brings drive and output gain to rest at values other than the defaults, then switches
    // oversampling on and off. The gains in use, not their targets, must still be 6 and -3 dB, a
    // factor of about 0.708, after the next block.
    auto tube = prepared<ChSaturatorTube>();
    tube->setParameter(ChSaturatorTube::kDrive, 6.0);
    tube->setParameter(ChSaturatorTube::kOutput, -3.0);
    tube->processSilence(kBlock); // both glides end
    ASSERT_FLOAT_EQ(tube->currentDrive(), 6.0f);
    for (double on : {1.0, 0.0}) {
        tube->setParameter(ChSaturatorTube::kOversampling, on);
        Stereo in(0.1f, 3.0f), out;
        tube->process(in.ptr(), out.ptr(), kBlock);
        EXPECT_FLOAT_EQ(tube->currentDrive(), 6.0f) << on;
        EXPECT_NEAR(tube->currentOutput(), std::pow(10.0f, -3.0f / 20.0f), 1e-6) << on;
    }
}

/** The small-signal gain of a quiet sine at `hz` through a tube with these emphasis gains. */
float smallSignalGain(double lowDb, double highDb, float hz) {
    auto tube = prepared<ChSaturatorTube>();
    tube->setParameter(ChSaturatorTube::kDrive, 3.0);
    tube->setParameter(ChSaturatorTube::kLowFreq, lowDb);
    tube->setParameter(ChSaturatorTube::kHighFreq, highDb);
    // Ends the glides and settles the tube for the new drive and emphasis before the tone starts.
    tube->processSilence(kBlock);
    tube->reset();
    std::vector<float> left(kBlock), right(kBlock);
    float* io[] = {left.data(), right.data()};
    float peak = 0.0f;
    for (int32_t b = 0; b < 60; ++b) {
        // The phase runs on across the blocks, so `hz` need not fit a whole number of cycles into
        // one block.
        for (int32_t i = 0; i < kBlock; ++i)
            left[size_t(i)] = right[size_t(i)] = 1e-3f * std::sin(6.2831853f * hz * float(b * kBlock + i) / 44100.0f);
        tube->process(io, io, kBlock);
        // The first 40 blocks, about 230 ms, let filters and offsets settle; the peak is taken
        // over the 20 blocks after them.
        if (b < 40) continue;
        for (float x : left)
            peak = std::max(peak, std::abs(x));
    }
    return peak / 1e-3f;
}

TEST(ChSaturatorTubeTest, EmphasisPairsUndoTheLowShelfAndThreeQuartersOfTheHighShelf) {
    struct Case {
        double lowDb, highDb;
        float hz, changeDb;
    };
    // The low shelf is undone completely, so -6 dB changes nothing at 100 Hz. Of the high shelf a
    // quarter is taken back: 6 dB leave 4.5.
    const Case cases[] = {{-6.0, 0.0, 100.0f, 0.0f}, {0.0, 6.0, 16000.0f, 4.5f}, {0.0, -6.0, 16000.0f, -4.5f}};
    for (const Case& c : cases) {
        // The flat tube is measured at the same frequency, so the quotient shows the change made
        // by the emphasis alone.
        const float flat = smallSignalGain(0.0, 0.0, c.hz);
        const float shaped = smallSignalGain(c.lowDb, c.highDb, c.hz);
        EXPECT_NEAR(20.0f * std::log10(shaped / flat), c.changeDb, 0.4f) << c.lowDb << " " << c.highDb;
    }
    // For small signals the shaper's gain is D^0.3 / (1 + bias^2): about +2.8 dB at drive 3.
    EXPECT_NEAR(20.0f * std::log10(smallSignalGain(0.0, 0.0, 1000.0f)), 20.0f * std::log10(std::pow(3.0f, 0.3f) / 1.0025f), 0.1f);
}

TEST(SaturatorAccTest, EachChannelsOutputLevelIsAnsweredOnceAndThePeakHoldsTheLargest) {
    // `make` gives each row a new object behind the common base class, and `effect` supplies the
    // ids of its meters.
    struct Row {
        const char* saturator;
        std::function<std::unique_ptr<SaturatorAcc>()> make;
        const SaturatorEffect& effect;
    };
    const Row rows[] = {
        {"tape", [] { return std::make_unique<ChannelSaturatorAcc>(kBlock, 44100.0f); }, SaturatorEffect::tape()},
        {"tube", [] { return std::make_unique<ChSaturatorTubeAcc>(kBlock, 44100.0f); }, SaturatorEffect::tube()},
    };
    for (const Row& row : rows) {
        std::unique_ptr<SaturatorAcc> acc = row.make();
        acc->setChannelCounts(2, 2, 0);
        acc->setProcessing(true);
        Stereo in(0.5f, 3.0f), out;
        // The right channel gets a quarter of the input, so that the two levels differ and a
        // mix-up of the channels shows.
        for (int32_t i = 0; i < kBlock; ++i)
            in.data[1][size_t(i)] *= 0.25f;
        acc->process(in.ptr(), out.ptr(), kBlock);
        float levels[2] = {};
        for (int32_t c = 0; c < 2; ++c)
            for (float y : out.data[size_t(c)])
                levels[c] = std::max(levels[c], std::abs(y));
        // A level of zero could not be told from a meter that has already been read.
        ASSERT_GT(levels[1], 0.0f) << row.saturator;
        for (int32_t c = 0; c < 2; ++c) {
            // Reading a channel meter clears it: the first read answers the block's peak and the
            // second answers 0. A caller that needs the value twice has to keep it.
            EXPECT_EQ(acc->getParameter(row.effect.firstMeterId + c), levels[c]) << row.saturator << " channel " << c;
            EXPECT_EQ(acc->getParameter(row.effect.firstMeterId + c), 0.0) << row.saturator << " read again";
        }
        // The maximum is read after both channel meters were cleared, which shows that it is held
        // separately from them.
        EXPECT_EQ(acc->getParameter(row.effect.maxMeterId), std::max(levels[0], levels[1])) << row.saturator;
    }
}

TEST(ChSaturatorTubeAccTest, PushingTheParametersPreChargesTheDcBlockerForThePushedDrive) {
    ChSaturatorTubeAcc acc(kBlock, 44100.0f);
    acc.setChannelCounts(2, 2, 0);
    acc.setParameter(ChSaturatorTube::kDrive, 10.0);
    // Pushing the parameters has to come after the drive is set and before the first block, since
    // the DC blocker is charged for the drive pushed here.
    acc.sendAllParameters();
    acc.setProcessing(true);
    Stereo silence, out;
    acc.process(silence.ptr(), out.ptr(), kBlock);
    // Without the pre-charge the bias offset (10^-0.7 x atan(-0.05), about -0.01) would step out.
    EXPECT_LT(out.peak(), 1e-5f);
    // At 44100 Hz the tail of 4410 samples is a tenth of a second.
    EXPECT_EQ(acc.getTailSamples(), 4410);
}

TEST(ChSaturatorTubeTest, TheHighDeEmphasisIsAQuarterAlsoAfterRebuilding) {
    auto tube = prepared<ChSaturatorTube>();
    tube->setParameter(ChSaturatorTube::kHighFreq, 4.0);
    Dsp::BiquadSection expected(44100.0);
    // The gain of -1 dB is a quarter of the 4 dB set above, with the sign turned round.
    Dsp::FilterFade::designSection(expected, Dsp::FilterFade::kHighShelf, false, 4000.0, 0.7, -1.0);
    auto same = [&](const Dsp::BiquadSection* s) {
        // Compares the five designed coefficients for equality, so the tube has to reach the same
        // design from the same numbers.
        for (int32_t k = 0; k < 5; ++k)
            if (s->designed[k] != expected.designed[k]) return false;
        return true;
    };
    EXPECT_TRUE(same(tube->section(0, 3)));
    // Changing the channel count and initializing again must each leave the section with the
    // quarter gain, not with a default or the full 4 dB.
    tube->setChannelCounts(1, 1, 0);
    EXPECT_TRUE(same(tube->section(0, 3)));
    tube->initialize();
    EXPECT_TRUE(same(tube->section(0, 3)));
    // At 1 the answer is the arctangent of -0.05, about -0.04996, and at 0 it is -0.05 itself. The
    // two differ by some 0.00004, well above the tolerance, so the check can tell them apart.
    EXPECT_NEAR(ChSaturatorTube::silenceResponse(1.0f), std::atan(-0.05f), 1e-7);
    EXPECT_FLOAT_EQ(ChSaturatorTube::silenceResponse(0.0f), -0.05f);
}

} // namespace
