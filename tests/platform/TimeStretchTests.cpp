/*
 * Checks two time stretchers behind one interface: a pass-through that interpolates, and one built
 * on Rubber Band. A test creates a kit, sets its stretch and pitch, then lets a Streamer feed it a
 * generated signal block by block. Each block first asks how many input frames are needed and then
 * processes exactly that many, an order the kits insist on. The results are judged by exact
 * samples for the pass-through, and by level, frequency and input consumed for Rubber Band.
 */
#include "platform/TimeStretch.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform;

using Creator = TimeStretchStatus (*)(std::unique_ptr<TimeStretch>&, const TimeStretchSetup&);

// A valid stereo setup; the fields not set here keep their defaults.
TimeStretchSetup stereoSetup(int32_t mode = 2) {
    TimeStretchSetup setup;
    setup.channels = 2;
    setup.mode = mode;
    return setup;
}

/** Streams a generated signal through an instance in fixed output blocks. */
class Streamer {
public:
    // Keeps a reference to the kit, which must outlive the streamer. The signal is a function of
    // the frame number and the channel, so any stretch of input can be made on demand.
    Streamer(TimeStretch& kit, uint32_t channels, std::function<float(uint64_t, uint32_t)> signal)
        : kit_(kit), channels_(channels), signal_(std::move(signal)), in_(channels), out_(channels) {}

    /** One block of `frames` output frames; the output per channel. */
    const std::vector<std::vector<float>>& block(uint32_t frames) {
        // Has to come before each processData: the answer depends on the factors in force and on
        // what the kit still holds, and it sizes the input.
        const int32_t needed = kit_.getFramesNeeded(frames);
        EXPECT_GE(needed, 0);
        std::vector<const float*> inPtrs(channels_);
        std::vector<float*> outPtrs(channels_);
        for (uint32_t ch = 0; ch < channels_; ++ch) {
            in_[ch].resize(size_t(std::max(needed, 0)));
            for (int32_t i = 0; i < needed; ++i)
                in_[ch][size_t(i)] = signal_(consumed_ + uint64_t(i), ch);
            // -7 lies outside the signals used here, so a sample the kit left unwritten stands out
            // in the checks.
            out_[ch].assign(frames, -7.f);
            inPtrs[ch] = in_[ch].data();
            outPtrs[ch] = out_[ch].data();
        }
        EXPECT_EQ(kit_.processData(inPtrs.data(), uint32_t(std::max(needed, 0)), outPtrs.data()),
                  kTimeStretchNoErr);
        // Moves the signal on by what was handed over, so that the next block's input joins
        // without a jump. A negative answer counts as nothing.
        consumed_ += uint64_t(std::max(needed, 0));
        return out_;
    }

    uint64_t consumed() const { return consumed_; }

private:
    TimeStretch& kit_;
    uint32_t channels_;
    std::function<float(uint64_t, uint32_t)> signal_;
    std::vector<std::vector<float>> in_, out_;
    // The number of the next input frame, which is also the total consumed so far.
    uint64_t consumed_ = 0;
};

// Rises from 0 to 0.999 and starts over every 1000 frames. The second channel is negated, so
// swapped channels show: frame 1250 gives 0.25 on channel 0 and -0.25 on channel 1.
float ramp(uint64_t frame, uint32_t ch) {
    return float(frame % 1000) * 0.001f * (ch ? -1.f : 1.f);
}

// The same in each channel, with a peak of 0.5 and so a root mean square of about 0.354; the level
// checks below are set against that.
float sine440(uint64_t frame, uint32_t) {
    return 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(frame) / 44100.0));
}

// Summed in double, so that long signals keep their precision. The vector must not be empty, since
// the sum is divided by its size.
float rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v)
        sum += double(x) * x;
    return float(std::sqrt(sum / double(v.size())));
}

// Frequency from the rate of upward zero crossings.
double frequencyOf(const std::vector<float>& v, double rate) {
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < 0 && v[i] >= 0) ++crossings;
    // Crossings per sample times samples per second: 880 crossings in 44100 samples at 44100 Hz
    // give 880 Hz.
    return crossings * rate / double(v.size());
}

// The parameter is the function that creates the kit, so each test below runs once for each
// implementation.
class BothKits : public ::testing::TestWithParam<Creator> {};

TEST_P(BothKits, RefusesBadSetupsAndFactors) {
    struct SetupCase {
        TimeStretchSetup setup;
        bool valid;
    };
    // Changes one field of a valid setup, so a refusal can only be due to that field.
    auto with = [](auto change) {
        TimeStretchSetup s = stereoSetup();
        change(s);
        return s;
    };
    const SetupCase setups[] = {
        {stereoSetup(), true},
        {with([](auto& s) { s.channels = 0; }), false},
        {with([](auto& s) { s.maxFramesPerProcess = 0; }), false},
        {with([](auto& s) { s.mode = 3; }), false},
        {with([](auto& s) { s.mode = -1; }), false},
        {with([](auto& s) { s.sampleRate = 0; }), false},
        {with([](auto& s) { s.minCombinedFactor = 0; }), false},
    };
    for (const auto& c : setups) {
        std::unique_ptr<TimeStretch> kit;
        EXPECT_EQ(GetParam()(kit, c.setup) == kTimeStretchNoErr, c.valid);
        // A refused setup must leave the pointer empty, not a half-made kit.
        EXPECT_EQ(kit != nullptr, c.valid);
    }

    TimeStretchSetup setup = stereoSetup();
    // The least stretch times pitch allowed. 0.1 x 0.25 lies exactly on it and is valid; 0.1 x 0.2
    // = 0.02 lies below and is refused.
    setup.minCombinedFactor = 0.025f;
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(GetParam()(kit, setup), kTimeStretchNoErr);
    struct FactorCase {
        float stretch, pitch;
        bool valid;
    };
    const FactorCase factors[] = {
        {1, 1, true},   {0.1f, 0.25f, true}, {10, 4, true},   {0, 1, false},        {1, 0, false},
        {-1, 1, false}, {0.1f, 0.2f, false}, {NAN, 1, false}, {1, INFINITY, false},
    };
    for (const auto& c : factors) {
        // Each call takes one of its two factors as a variable that the kit may write back, so the
        // table's values are passed as copies.
        float stretch = c.stretch, pitch = c.pitch;
        EXPECT_EQ(kit->setStretchPitchQFactor(c.stretch, pitch) == kTimeStretchNoErr, c.valid)
            << c.stretch << " " << c.pitch;
        EXPECT_EQ(kit->setStretchQPitchFactor(stretch, c.pitch) == kTimeStretchNoErr, c.valid);
        if (c.valid) {
            EXPECT_EQ(stretch, c.stretch);
        }
    }
    // The order may run from 8 to 512, both included; 7 and 513 lie just outside.
    EXPECT_EQ(kit->setEnvelopeOrder(8), kTimeStretchNoErr);
    EXPECT_EQ(kit->setEnvelopeOrder(512), kTimeStretchNoErr);
    EXPECT_NE(kit->setEnvelopeOrder(7), kTimeStretchNoErr);
    EXPECT_NE(kit->setEnvelopeOrder(513), kTimeStretchNoErr);
    EXPECT_NE(kit->setEnvelopeFactor(0), kTimeStretchNoErr);
    EXPECT_EQ(kit->setEnvelopeFactor(1.5f), kTimeStretchNoErr);
}

TEST_P(BothKits, AsksForFramesOnlyForAValidBlockAndProcessesOnlyAfterAsking) {
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(GetParam()(kit, stereoSetup()), kTimeStretchNoErr);
    EXPECT_LT(kit->getFramesNeeded(0), 0);
    // 1024 frames are the largest block the default setup serves, so one more is refused, as is an
    // empty block.
    EXPECT_LT(kit->getFramesNeeded(1025), 0);
    std::vector<float> buffer(1024);
    float* out[2] = {buffer.data(), buffer.data()};
    // The two refused questions above don't count as asking, so the kit still reports that it
    // isn't prepared.
    EXPECT_EQ(kit->processData(nullptr, 0, out), kTimeStretchNotPrepared);
}

INSTANTIATE_TEST_SUITE_P(Kits, BothKits,
                         ::testing::Values(&createRubberBandTimeStretch, &createPassThroughTimeStretch));

TEST(PassThroughTimeStretch, GivesTheInputUnchangedAtStretchOneInAnyBlockSizes) {
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(createPassThroughTimeStretch(kit, stereoSetup()), kTimeStretchNoErr);
    Streamer streamer(*kit, 2, ramp);
    uint64_t produced = 0;
    // Uneven sizes move the block borders about. Together they are 2389 frames, so the ramp also
    // starts over twice within them.
    for (uint32_t frames : {1024u, 1u, 333u, 1024u, 7u}) {
        EXPECT_EQ(kit->getFramesNeeded(frames), int32_t(frames));
        const auto& out = streamer.block(frames);
        for (uint32_t j = 0; j < frames; ++j) {
            ASSERT_EQ(out[0][j], ramp(produced + j, 0));
            ASSERT_EQ(out[1][j], ramp(produced + j, 1));
        }
        produced += frames;
    }
    EXPECT_EQ(streamer.consumed(), produced);
}

TEST(PassThroughTimeStretch, InterpolatesByTheStretchAndStartsAgainAfterReset) {
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(createPassThroughTimeStretch(kit, stereoSetup()), kTimeStretchNoErr);
    float pitch = 1;
    ASSERT_EQ(kit->setStretchPitchQFactor(2, pitch), kTimeStretchNoErr);
    auto line = [](uint64_t frame, uint32_t) { return float(frame); };
    Streamer streamer(*kit, 2, line);
    std::vector<float> all;
    // Three blocks joined into one line, so that a jump at a block border would show as a wrong
    // value.
    for (int b = 0; b < 3; ++b) {
        const auto& out = streamer.block(100);
        all.insert(all.end(), out[0].begin(), out[0].end());
    }
    for (size_t k = 0; k < all.size(); ++k)
        ASSERT_FLOAT_EQ(all[k], float(k) / 2) << k;
    EXPECT_EQ(streamer.consumed(), 151u); // frames 0..150 for outputs up to 149.5

    ASSERT_EQ(kit->reset(), kTimeStretchNoErr);
    // A new streamer starts at frame 0 again, as the kit must after its reset. The fourth output
    // is input position 3 / 2 = 1.5, so the stretch of 2 has outlived the reset.
    Streamer again(*kit, 2, line);
    EXPECT_FLOAT_EQ(again.block(4)[0][3], 1.5f);
}

TEST(RubberBandTimeStretch, StretchesWithoutGapsAndConsumesInputByTheRatio) {
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(createRubberBandTimeStretch(kit, stereoSetup()), kTimeStretchNoErr);
    float pitch = 1;
    ASSERT_EQ(kit->setStretchPitchQFactor(1.5f, pitch), kTimeStretchNoErr);
    EXPECT_EQ(pitch, 1);
    Streamer streamer(*kit, 2, sine440);
    const int blocks = 200;
    std::vector<float> tail;
    for (int b = 0; b < blocks; ++b) {
        const auto& out = streamer.block(1024);
        // The first two blocks are left out of the level check, to let the stretcher get going.
        if (b >= 2) {
            EXPECT_GT(rms(out[0]), 0.2f) << "block " << b;
        }
        // The last 40 blocks hold 40,960 samples, about 0.93 seconds: enough crossings for a
        // steady frequency.
        if (b >= blocks - 40) tail.insert(tail.end(), out[1].begin(), out[1].end());
    }
    // 200 blocks of 1024 frames at stretch 1.5 take about 136,533 input frames. The 5 percent of
    // leeway covers what the stretcher takes in ahead of its output.
    const double expectedInput = blocks * 1024 / 1.5;
    EXPECT_NEAR(double(streamer.consumed()), expectedInput, expectedInput * 0.05);
    // Stretching alters the length only: the tone must still be near 440 Hz.
    EXPECT_NEAR(frequencyOf(tail, 44100), 440, 15);
}

// The pitched output of a sine after `blocks` blocks of 1024 frames, mode 0.
std::vector<float> shiftedSine(float envelopeFactor, int blocks) {
    std::unique_ptr<TimeStretch> kit;
    EXPECT_EQ(createRubberBandTimeStretch(kit, stereoSetup(0)), kTimeStretchNoErr);
    float stretch = 1;
    // A pitch factor of 2 raises the 440 Hz sine by an octave, to 880 Hz.
    EXPECT_EQ(kit->setStretchQPitchFactor(stretch, 2), kTimeStretchNoErr);
    EXPECT_EQ(stretch, 1);
    EXPECT_EQ(kit->setEnvelopeFactor(envelopeFactor), kTimeStretchNoErr);
    EXPECT_EQ(kit->setEnvelopeOrder(128), kTimeStretchNoErr);
    Streamer streamer(*kit, 2, sine440);
    std::vector<float> tail;
    for (int b = 0; b < blocks; ++b) {
        const auto& out = streamer.block(1024);
        // Only the second half is kept, so that the start doesn't weigh on the level and the
        // frequency.
        if (b >= blocks / 2) tail.insert(tail.end(), out[0].begin(), out[0].end());
    }
    return tail;
}

TEST(RubberBandTimeStretch, MovesTheFormantsByTheEnvelopeFactor) {
    // The pitch factor as envelope factor: the formants follow the pitch.
    const std::vector<float> following = shiftedSine(2, 80);
    EXPECT_NEAR(frequencyOf(following, 44100), 880, 30);
    // An undamped sine with a peak of 0.5 measures about 0.354, so above 0.3 the tone has kept
    // nearly all of its level.
    EXPECT_GT(rms(following), 0.3f);
    // A sine has its envelope peak at its own frequency: kept in place (1), or moved half
    // way (1.41), it damps the shifted tone, the more the farther the envelope stays behind.
    const float kept = rms(shiftedSine(1, 80)), halfWay = rms(shiftedSine(1.41f, 80));
    // The envelope changes the level only: the damped tone is still an octave up.
    EXPECT_NEAR(frequencyOf(shiftedSine(1, 80), 44100), 880, 30);
    EXPECT_LT(kept, rms(following) / 4);
    EXPECT_GT(halfWay, kept);
    EXPECT_LT(halfWay, rms(following));
}

TEST(TimeStretchFactory, CreatesWithTheInstalledFactoryUntilRestored) {
    // Static, so that the lambda can count without a capture. It is set to 0 separately because a
    // static keeps its value when the test is repeated in one process.
    static int calls;
    calls = 0;
    TimeStretch::setFactory([](std::unique_ptr<TimeStretch>& kit, const TimeStretchSetup& setup) {
        ++calls;
        return createPassThroughTimeStretch(kit, setup);
    });
    std::unique_ptr<TimeStretch> kit;
    EXPECT_EQ(TimeStretch::createInstance(kit, stereoSetup()), kTimeStretchNoErr);
    EXPECT_EQ(calls, 1);
    // Null brings back the default factory. The factory is process-wide, so leaving the counting
    // one in place would reach into later tests.
    TimeStretch::setFactory(nullptr);
    EXPECT_EQ(TimeStretch::createInstance(kit, stereoSetup()), kTimeStretchNoErr);
    // Still 1: the second instance did not come from the counting factory.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(kit, nullptr);
}

} // namespace

// A shifted pitch makes the stretcher's output come in larger hops: each block is still
// filled without a silent gap, and the input goes at the ratio.
TEST(RubberBandTimeStretch, ShiftsThePitchWithoutGapsInEveryMode) {
    const struct Case {
        int32_t mode;
        float stretch;
    } cases[] = {{2, 1}, {1, 1}, {0, 1}, {2, 1.5f}, {0, 1.5f}, {1, 0.7f}};
    for (const Case& c : cases) {
        std::unique_ptr<TimeStretch> kit;
        ASSERT_EQ(createRubberBandTimeStretch(kit, stereoSetup(c.mode)), kTimeStretchNoErr);
        float stretch = c.stretch;
        ASSERT_EQ(kit->setStretchQPitchFactor(stretch, 2), kTimeStretchNoErr);
        Streamer streamer(*kit, 2, sine440);
        // Blocks 0 to 4 are the settling time. Consumption is noted after block 4, so the average
        // covers blocks 5 to 299, which are 295 = 300 - 1 - 4.
        constexpr int kBlocks = 300, kSettled = 4;
        uint64_t consumedWhenSettled = 0;
        // Counts two zero samples in a row. A single zero may be the sine passing through it, but
        // two neighbours mean a gap.
        int silentPairs = 0;
        for (int b = 0; b < kBlocks; ++b) {
            const auto& out = streamer.block(1024);
            if (b == kSettled) consumedWhenSettled = streamer.consumed();
            if (b > kSettled)
                for (size_t i = 1; i < out[0].size(); ++i)
                    silentPairs += out[0][i] == 0 && out[0][i - 1] == 0;
        }
        EXPECT_EQ(silentPairs, 0) << "mode " << c.mode << ", stretch " << c.stretch;
        const double perBlock = double(streamer.consumed() - consumedWhenSettled) / (kBlocks - 1 - kSettled);
        // At stretch 1.5 a block of 1024 output frames should take about 682.7 input frames,
        // within 1 percent. The pitch factor must not change this.
        EXPECT_NEAR(perBlock, 1024 / c.stretch, 1024 / c.stretch * 0.01) << "mode " << c.mode;
    }
}

namespace {

// Channel 0 of `blocks` blocks of 1024 frames of a sine, stretched and pitched in `mode`.
std::vector<float> streamedSine(int32_t mode, float stretch, float pitch, int blocks) {
    TimeStretchSetup setup = stereoSetup(mode);
    // Low enough for the smallest case below, 0.1 x 0.25 = 0.025.
    setup.minCombinedFactor = 0.025f;
    std::unique_ptr<TimeStretch> kit;
    EXPECT_EQ(createRubberBandTimeStretch(kit, setup), kTimeStretchNoErr);
    EXPECT_EQ(kit->setStretchPitchQFactor(stretch, pitch), kTimeStretchNoErr);
    // The signal is the same on each call, so two runs can be compared sample for sample.
    Streamer streamer(*kit, 2, sine440);
    std::vector<float> all;
    for (int b = 0; b < blocks; ++b) {
        const auto& out = streamer.block(1024);
        all.insert(all.end(), out[0].begin(), out[0].end());
    }
    return all;
}

} // namespace

// The finer engine of modes 0 and 1 reads past its own buffers when the stretch times the
// pitch is below an eighth: such factors go to the light engine of mode 2 instead.
TEST(RubberBandTimeStretch, FactorsBelowAnEighthStreamAsInTheLightModeInEveryMode) {
    const struct Case {
        float stretch, pitch;
        bool light;
    } cases[] = {{0.1f, 1, true},  {0.4f, 0.25f, true}, {0.2f, 0.6f, true},
                 {0.1f, 0.25f, true}, {0.125f, 1, false}, {0.5f, 0.25f, false}};
    // The product decides, not either factor alone: 0.2 x 0.6 = 0.12 is below 0.125 and goes to
    // the light engine, while 0.5 x 0.25 = 0.125 is exactly an eighth and stays with the finer
    // one.
    for (const Case& c : cases) {
        const std::vector<float> light = streamedSine(2, c.stretch, c.pitch, 30);
        // Without this, two silent outputs would compare equal and prove nothing.
        EXPECT_GT(rms(light), 0.1f) << c.stretch << " x " << c.pitch;
        for (int32_t mode : {0, 1})
            EXPECT_EQ(streamedSine(mode, c.stretch, c.pitch, 30) == light, c.light)
                << "mode " << mode << ", " << c.stretch << " x " << c.pitch;
    }
}

// Crossing the eighth changes the engine mid-stream: the output goes on and the input is
// still taken at the ratio.
TEST(RubberBandTimeStretch, CrossingAnEighthKeepsStreamingAtTheRatio) {
    std::unique_ptr<TimeStretch> kit;
    ASSERT_EQ(createRubberBandTimeStretch(kit, stereoSetup(1)), kTimeStretchNoErr);
    // One kit and one streamer serve all three stretches, so the input runs on unbroken through
    // each change.
    Streamer streamer(*kit, 2, sine440);
    // From 1 down to 0.1 and up to 0.5 crosses the eighth once in each direction.
    for (float stretch : {1.f, 0.1f, 0.5f}) {
        float pitch = 1;
        ASSERT_EQ(kit->setStretchPitchQFactor(stretch, pitch), kTimeStretchNoErr);
        // The first nine blocks after each change, 0 to 8, are left out of both checks, which
        // gives the engine time to settle.
        constexpr int kBlocks = 40, kSettled = 8;
        uint64_t consumedWhenSettled = 0;
        for (int b = 0; b < kBlocks; ++b) {
            const auto& out = streamer.block(1024);
            if (b == kSettled) consumedWhenSettled = streamer.consumed();
            if (b > kSettled) {
                EXPECT_GT(rms(out[0]), 0.05f) << "stretch " << stretch << ", block " << b;
            }
        }
        const double perBlock = double(streamer.consumed() - consumedWhenSettled) / (kBlocks - 1 - kSettled);
        // At stretch 0.1 each block should take about 10,240 input frames, within 2 percent; at
        // 0.5 it is 2048.
        EXPECT_NEAR(perBlock, 1024 / stretch, 1024 / stretch * 0.02) << "stretch " << stretch;
    }
}
