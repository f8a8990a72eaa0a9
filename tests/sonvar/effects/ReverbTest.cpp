// The reverb: its tail network, the stereo and quad engines, and the "Reverb" module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

/** `Channels` channels of `frames` samples, with the pointer arrays the engines take. */
template <int32_t Channels> struct Buffers {
    // The pointers refer to the vectors' storage, so they hold only while the object is neither
    // copied nor its vectors enlarged. Assigning the same number of samples again, as some tests
    // do, keeps the storage.
    explicit Buffers(int32_t frames) : frames(frames) {
        for (int32_t c = 0; c < Channels; ++c) {
            data[c].assign(size_t(frames), 0.0f);
            ptr[c] = data[c].data();
        }
    }
    void clear() {
        for (auto& d : data) std::fill(d.begin(), d.end(), 0.0f);
    }
    // A NaN does not show up here, since std::max keeps p when the comparison with NaN is false;
    // finite() is the check for that.
    float peak() const {
        float p = 0.0f;
        for (const auto& d : data)
            for (float v : d) p = std::max(p, std::fabs(v));
        return p;
    }
    bool finite() const {
        for (const auto& d : data)
            for (float v : d)
                if (!std::isfinite(v)) return false;
        return true;
    }
    int32_t frames;
    std::vector<float> data[Channels];
    float* ptr[Channels];
};

// Input and output are the same arrays, so a test has to clear or refill the buffer before the
// next block or it feeds the output back in. The result is true when the engine is idle or the
// block is too long for it.
template <int32_t Channels> bool run(ReverbEngine<Channels>& engine, Buffers<Channels>& b, bool silent = false) {
    return engine.process(b.ptr, b.ptr, b.frames, silent);
}

template <int32_t Channels> std::unique_ptr<ReverbEngine<Channels>> makeEngine(int32_t block = 512) {
    auto engine = std::make_unique<ReverbEngine<Channels>>();
    engine->setSampleRate(kRate);
    engine->setMaxBlockSize(block);
    return engine;
}

// Tail network

TEST(ReverbTailNetworkTest, StageDelaysGainsAndDecayWeights) {
    ReverbTailNetwork tail;
    tail.setSampleRate(kRate);
    // Live size changes wait for a fade. Switched off, the new delays can be read back right after
    // setRoomSize.
    tail.setLive(false);
    tail.setRoomSize(0.0);
    const int32_t branch1[6] = {6, 8, 12, 17, 27, 37};
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(tail.stageDelay(0, k), branch1[k]) << k;
    tail.setRoomSize(1.0);
    EXPECT_EQ(tail.stageDelay(3, 5), 5592);
    // One more than the longest delay, because reading d samples behind the newest one takes d + 1
    // places.
    EXPECT_EQ(tail.lineLength(3), 5593);
    tail.setDensity(0.0);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(tail.stageGain(k), 0.0);
    tail.setDensity(1.0);
    EXPECT_DOUBLE_EQ(tail.stageGain(0), 0.7);
    EXPECT_DOUBLE_EQ(tail.stageGain(5), 0.2);

    struct Case {
        double t, l, h, dT, dL, dH;
    };
    // The decay gain is 0.7 * t, and a band's weight is added to it. At 0.5 the weight is 0;
    // towards 1 the sum rises to 0.7, and towards 0 it falls to 0. In the last row 0.14 + 0.56 =
    // 0.7.
    const Case cases[] = {
        {0.5, 0.5, 0.5, 0.35, 0.0, 0.0}, // flat
        {0.5, 1.0, 0.5, 0.35, 0.35, 0.0}, // low band loop gain 0.7
        {0.5, 0.0, 0.5, 0.35, -0.35, 0.0}, // low band loop gain 0
        {0.2, 0.5, 1.0, 0.14, 0.0, 0.7 * 0.8},
    };
    for (const Case& c : cases) {
        tail.setTime(c.t);
        tail.setLowTime(c.l);
        tail.setHighTime(c.h);
        EXPECT_NEAR(tail.decayGain(), c.dT, 1e-12);
        EXPECT_NEAR(tail.lowWeight(), c.dL, 1e-12);
        EXPECT_NEAR(tail.highWeight(), c.dH, 1e-12);
    }
    tail.setShape(0.0);
    EXPECT_EQ(tail.middleWeight(), 1.0);
    EXPECT_EQ(tail.endWeight(), 0.0);
    tail.setShape(1.0);
    EXPECT_EQ(tail.middleWeight(), 0.0);
    EXPECT_EQ(tail.endWeight(), 1.0);
}

TEST(ReverbTailNetworkTest, DensityZeroMakesEachBranchAPlainDelayOfItsStages) {
    ReverbTailNetwork tail;
    tail.setSampleRate(kRate);
    tail.setLive(false);
    tail.setDensity(0.0);
    tail.setTime(0.0); // no loop
    tail.setShape(1.0); // ends only
    // Long enough for the whole trip: an impulse at sample 0 comes out at sample 10582.
    Buffers<2> b(12000);
    tail.process<2>(b.ptr, b.frames); // the start-up chorusing crossfade runs out
    b.clear();
    b.data[0][0] = 1.0f;
    tail.process<2>(b.ptr, b.frames);
    int32_t sum = 0;
    for (int32_t k = 0; k < 6; ++k) sum += tail.stageDelay(0, k);
    // Six stage delays plus one sample for each stage, 10582 in all. At zero density the stage
    // gains are 0, so the impulse arrives once and at full height.
    EXPECT_EQ(sum, 593 + 773 + 1151 + 1699 + 2683 + 3677 + 6);
    int32_t first = -1;
    for (int32_t i = 0; i < b.frames && first < 0; ++i)
        if (std::fabs(b.data[0][size_t(i)]) > 1e-6f) first = i;
    EXPECT_EQ(first, sum);
    EXPECT_NEAR(b.data[0][size_t(sum)], 1.0f, 1e-6f);
    for (float v : b.data[1]) EXPECT_LT(std::fabs(v), 1e-6f); // R reads branches 2 and 4
}

TEST(ReverbTailNetworkTest, ChorusingCrossfadesOverTenMilliseconds) {
    ReverbTailNetwork tail;
    tail.setSampleRate(kRate);
    Buffers<2> b(1000);
    // These 1000 samples outlast the crossfade a new network starts with, so the one measured next
    // comes from setChorusing alone.
    tail.process<2>(b.ptr, b.frames);
    ASSERT_FALSE(tail.chorusCrossfading());
    tail.setChorusing(true);
    Buffers<2> shortBlock(470); // 10 ms is 480 samples
    tail.process<2>(shortBlock.ptr, shortBlock.frames);
    EXPECT_TRUE(tail.chorusCrossfading());
    // The second block brings the count to 940 samples, past the 480 needed. Switching off below
    // raises the flag again at once, without any processing.
    tail.process<2>(shortBlock.ptr, shortBlock.frames);
    EXPECT_FALSE(tail.chorusCrossfading());
    EXPECT_TRUE(tail.chorusingEnabled());
    tail.setChorusing(false);
    EXPECT_TRUE(tail.chorusCrossfading());
}

TEST(ReverbTailNetworkTest, ALiveSizeChangeFadesOutChangesAndFadesBackIn) {
    ReverbTailNetwork tail;
    tail.setSampleRate(kRate);
    ASSERT_EQ(tail.stageDelay(0, 0), 594);
    tail.setRoomSize(0.0);
    EXPECT_EQ(tail.stageDelay(0, 0), 594); // waits for the fade
    Buffers<2> b(96);                       // 2 ms
    for (int32_t i = 0; i < 96; ++i) b.data[0][size_t(i)] = b.data[1][size_t(i)] = 0.5f;
    const auto block = [&] {
        for (int32_t c = 0; c < 2; ++c) std::fill(b.data[c].begin(), b.data[c].end(), 0.5f);
        tail.process<2>(b.ptr, b.frames);
    };
    block(); // the fade starts at this block's end
    EXPECT_TRUE(tail.fading());
    int32_t blocks = 0;
    // Ten blocks of 96 are 960 samples, or 20 ms. The limit of 100 turns a fade that never ends
    // into a failed test instead of a hang.
    while (tail.stageDelay(0, 0) == 594 && blocks < 100) {
        block();
        ++blocks;
    }
    EXPECT_EQ(blocks, 10); // 20 ms
    EXPECT_EQ(tail.stageDelay(0, 0), 6);
    EXPECT_TRUE(tail.changePending()); // fading back in
    tail.setRoomSize(0.5);            // arrives during the fade-in: a new fade after it
    blocks = 0;
    while (tail.fading() && blocks < 100) {
        block();
        ++blocks;
    }
    EXPECT_EQ(blocks, 10);
    // The fade-in finishes with the size it began with; the 0.5 set meanwhile stays pending and
    // does not interrupt it.
    EXPECT_EQ(tail.sizeInUse(), 0.0);
    EXPECT_TRUE(tail.changePending());
    blocks = 0;
    while (tail.changePending() && blocks < 100) {
        block();
        ++blocks;
    }
    // One block to start the fade, ten to fade out, and ten to fade back in with the new size.
    EXPECT_EQ(blocks, 21);
    EXPECT_EQ(tail.sizeInUse(), 0.5);
    EXPECT_TRUE(b.finite());
}

// Engine

TEST(ReverbEngineTest, LevelCurveAndOutputGains) {
    EXPECT_EQ(reverbLevelCurve(0.0), 1.0);
    EXPECT_NEAR(reverbLevelCurve(0.5), 0.70625, 1e-12);
    EXPECT_NEAR(reverbLevelCurve(1.0), 0.0, 1e-12);
    auto stereo = makeEngine<2>();
    auto quad = makeEngine<4>();
    EXPECT_NEAR(stereo->outputGain(), 1.0f, 1e-6f);
    stereo->setParameter(StereoReverbEngine::kOutput, 1.0);
    quad->setParameter(QuadReverbEngine::kOutput, 1.0);
    // The same normalized value means different gains in the two engines: full output is +12 dB or
    // a factor of 3.98 for stereo, but +6 dB or 1.995 for quad.
    EXPECT_NEAR(stereo->outputGain(), std::pow(10.0, 12.0 / 20.0), 1e-5);
    EXPECT_NEAR(quad->outputGain(), std::pow(10.0, 6.0 / 20.0), 1e-5);
    quad->setParameter(QuadReverbEngine::kOutput, 0.0);
    EXPECT_NEAR(quad->outputGain(), std::pow(10.0, -12.0 / 20.0), 1e-6);
    stereo->setParameter(StereoReverbEngine::kOutput, 7.0); // clamped
    EXPECT_EQ(stereo->parameter(StereoReverbEngine::kOutput), 1.0);
    stereo->setParameter(40, 0.3); // ignored
}

TEST(ReverbEngineTest, MixZeroIsTheDryInputAndMixOneHasNoDry) {
    auto engine = makeEngine<2>();
    engine->setParameter(StereoReverbEngine::kMix, 0.0);
    Buffers<2> b(512);
    std::vector<float> in(512);
    for (int32_t block = 0; block < 20; ++block) {
        for (int32_t i = 0; i < 512; ++i) {
            in[size_t(i)] = 0.5f * float(std::sin(0.05 * (block * 512 + i)));
            b.data[0][size_t(i)] = b.data[1][size_t(i)] = in[size_t(i)];
        }
        EXPECT_FALSE(run(*engine, b));
        // Compared exactly, so the dry path may not even round and no wet signal may leak in. The
        // input needs its own copy because the engine overwrites the buffer.
        ASSERT_EQ(b.data[0], in);
        ASSERT_EQ(b.data[1], in);
    }
    auto wet = makeEngine<2>();
    wet->setParameter(StereoReverbEngine::kMix, 1.0);
    EXPECT_EQ(wet->dryLevel(), 0.0f);
    b.clear();
    b.data[0][0] = b.data[1][0] = 1.0f;
    run(*wet, b);
    EXPECT_LT(std::fabs(b.data[0][0]), 1e-12f); // nothing has come through the delays yet
    EXPECT_TRUE(b.finite());
}

TEST(ReverbEngineTest, WidthZeroGivesBothOutputsTheSameWetSignal) {
    auto engine = makeEngine<2>(4096);
    engine->setParameter(StereoReverbEngine::kWidth, 0.0);
    engine->setParameter(StereoReverbEngine::kMix, 1.0);
    EXPECT_NEAR(engine->directLevel(), engine->crossLevel(), 1e-7f);
    // 0.70625 is reverbLevelCurve(0.5) and the curve is 1 at 0, so with the default output gain of
    // 1 both levels come to 0.70625.
    EXPECT_NEAR(engine->directLevel(), 0.70625f * engine->outputGain() * float(reverbLevelCurve(0.0)), 1e-6f);
    Buffers<2> b(4096);
    // The impulse enters the left channel alone, so equal outputs cannot stem from equal inputs.
    // The 4096 samples let it reach the wet output within this one call.
    b.data[0][0] = 1.0f;
    run(*engine, b);
    EXPECT_GT(b.peak(), 0.001f);
    for (int32_t i = 0; i < b.frames; ++i) ASSERT_NEAR(b.data[0][size_t(i)], b.data[1][size_t(i)], 1e-7f) << i;
}

TEST(ReverbEngineTest, DelayLengthsInSamplesAndReflectionsOff) {
    auto engine = makeEngine<2>();
    engine->setParameter(StereoReverbEngine::kPredelay, 1.0);
    engine->setParameter(StereoReverbEngine::kTailDelay, 1.0);
    Buffers<2> b(64);
    // Forty blocks of 64 are 2560 samples, more than the 1920 that a fade out and in of 20 ms each
    // take.
    for (int32_t i = 0; i < 40; ++i) run(*engine, b); // the live change fades in
    // At full setting each delay is 0.499 s, or 23952 samples at 48 kHz. The two add up, plus one
    // sample.
    EXPECT_EQ(engine->earlyReflections().mainOffset(0), 23952 + 23952 + 1);
    EXPECT_FALSE(engine->earlyReflections().active()); // a new engine has no reflections
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(engine->earlyReflections().tapGain(1, k), 0.0f);

    engine->setLive(false);
    engine->setParameter(StereoReverbEngine::kPredelay, 0.0);
    engine->setParameter(StereoReverbEngine::kERType, 1.0 / 3.0); // "Hall"
    EXPECT_TRUE(engine->earlyReflections().active());
    EXPECT_EQ(engine->earlyReflections().mainOffset(0), 23952 + 1);
    EXPECT_FLOAT_EQ(engine->earlyReflections().tapGain(0, 0), 0.878378f); // the stereo "Hall"
    EXPECT_EQ(engine->earlyReflections().tapOffset(0, 0), int32_t(48000.0 * 0.014167));
    // The nearest third to 0.2505 is 1/3, the "Hall" value, yet the reflections are off, so the
    // value is not rounded to the nearest entry.
    engine->setParameter(StereoReverbEngine::kERType, 0.2505);
    EXPECT_FALSE(engine->earlyReflections().active());
}

TEST(ReverbEngineTest, ALivePredelayChangeFadesOverTwentyMillisecondsEach) {
    auto engine = makeEngine<2>(48);
    engine->setParameter(StereoReverbEngine::kPredelay, 0.5);
    EXPECT_EQ(engine->earlyReflections().mainOffset(0), 1);
    Buffers<2> b(48); // 1 ms
    int32_t blocks = 0;
    while (engine->earlyReflections().mainOffset(0) == 1 && blocks < 100) {
        run(*engine, b);
        ++blocks;
    }
    EXPECT_EQ(blocks, 21); // the block that sees it, then 20 ms
    // At 0.5 the predelay is a quarter of its full 23952 samples, the square of the setting: 5988,
    // plus one.
    EXPECT_EQ(engine->earlyReflections().mainOffset(0), int32_t(0.499 * 48000 * 0.25) + 1);
    blocks = 0;
    while (engine->earlyReflections().changePending() && blocks < 100) {
        run(*engine, b);
        ++blocks;
    }
    EXPECT_EQ(blocks, 20);
}

TEST(ReverbEngineTest, GoesIdleAfterMoreThanASecondBelowTheThresholdAndResumesAtOnce) {
    auto engine = makeEngine<2>();
    engine->setParameter(StereoReverbEngine::kTime, 0.1);
    engine->setParameter(StereoReverbEngine::kMix, 1.0);
    Buffers<2> b(512);
    EXPECT_TRUE(run(*engine, b, true)); // a new engine starts idle
    b.data[0][0] = b.data[1][0] = 1.0f;
    EXPECT_FALSE(run(*engine, b));
    int32_t silentBlocks = 0;
    bool idle = false;
    float firstPeak = 0.0f, lastPeak = 0.0f;
    // The limit of 400 blocks, about 4.3 s, makes an engine that never goes idle fail the test
    // instead of hanging it.
    for (int32_t k = 0; k < 400 && !idle; ++k) {
        b.clear();
        idle = run(*engine, b, true);
        if (k == 2) firstPeak = b.peak();
        // Skipped for the block that reports idle, which keeps the peak of the last block before
        // it, the one that shows how far the tail had decayed.
        if (!idle) lastPeak = b.peak();
        ++silentBlocks;
        ASSERT_TRUE(b.finite());
    }
    ASSERT_TRUE(idle);
    EXPECT_GT(firstPeak, 1e-3f);
    EXPECT_LT(lastPeak, 1e-4f);
    // The wait of 1.1 s is 52800 samples, so at least 104 blocks have to pass.
    EXPECT_GE(silentBlocks * 512, int32_t(1.1 * kRate));
    EXPECT_TRUE(engine->idle());
    // The samples are 0.25 although the call says silence: while idle, the engine goes by the flag
    // and writes zeros. The next call brings the same samples without the flag and wakes it within
    // that block.
    for (int32_t c = 0; c < 2; ++c) b.data[c].assign(512, 0.25f);
    EXPECT_TRUE(run(*engine, b, true));
    EXPECT_EQ(b.peak(), 0.0f); // exact zeros
    for (int32_t c = 0; c < 2; ++c) b.data[c].assign(512, 0.25f);
    EXPECT_FALSE(run(*engine, b));
    EXPECT_GT(b.peak(), 0.01f);
}

TEST(ReverbEngineTest, ABlockLongerThanTheBuffersIsSilence) {
    auto engine = makeEngine<4>(64);
    Buffers<4> b(128);
    for (auto& d : b.data) d.assign(128, 0.5f);
    // 128 samples exceed the 64 the engine was set up for. It answers true, as when idle, and
    // overwrites the input with zeros instead of leaving it in the buffer.
    EXPECT_TRUE(run(*engine, b));
    EXPECT_EQ(b.peak(), 0.0f);
}

TEST(ReverbEngineTest, QuadTailDecaysWithoutNaNOrDC) {
    auto engine = makeEngine<4>();
    engine->setParameter(QuadReverbEngine::kERType, 1.0);
    engine->setParameter(QuadReverbEngine::kMix, 1.0);
    engine->setParameter(QuadReverbEngine::kChorusingEnable, 1.0);
    Buffers<4> b(512);
    b.data[0][0] = 1.0f;
    b.data[3][10] = -1.0f;
    run(*engine, b);
    double early = 0.0, late = 0.0, sum = 0.0;
    int64_t n = 0;
    for (int32_t k = 0; k < 300; ++k) {
        if (k > 0) b.clear();
        run(*engine, b, k > 0);
        ASSERT_TRUE(b.finite());
        for (const auto& d : b.data)
            for (float v : d) {
                (k < 20 ? early : late) += double(v) * v * (k < 20 ? 1.0 : 0.0);
                if (k >= 200) late += double(v) * v;
                sum += v;
                ++n;
            }
    }
    EXPECT_GT(early, 100.0 * late);
    // The mean over 300 * 512 * 4 = 614400 samples, which a constant offset in the tail would move
    // away from 0.
    EXPECT_LT(std::fabs(sum / double(n)), 1e-4);
}

// Module

struct ReverbRig {
    ReverbRig() {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        setup.maxSamplesPerBlock = 512;
        // Rate and block size are set before processing is switched on. No table defaults are
        // sent, so tests start from the processor's own values.
        reverb->setupProcessing(setup);
        reverb->setProcessing(true);
    }
    ~ReverbRig() { reverb->release(); }
    AlgorithmicReverbProcessor* reverb = new AlgorithmicReverbProcessor;
    BlockContext context;
    int64_t position = 0;
};

double tableDefault(int32_t id) {
    return reverbParameterTable().find(id)->defaultNormalized;
}

// Narrows each UTF-16 unit to one char, which suits ASCII texts like those compared here. The loop
// stops at the first zero, and the buffer starts out zeroed.
std::string text(int32_t id, double normalized) {
    char16_t buffer[64] = {};
    reverbParameterTable().find(id)->type->toString(normalized, buffer, 64);
    std::string s;
    for (const char16_t* p = buffer; *p; ++p) s += char(*p);
    return s;
}

TEST(ReverbModuleTest, TableDefaultsAndTexts) {
    const ParameterTable& t = reverbParameterTable();
    ASSERT_EQ(t.count, 24);
    EXPECT_EQ(t.rows[0].id, 13);
    EXPECT_EQ(t.find(20), nullptr);
    EXPECT_EQ(text(2, tableDefault(2)), "Hall");
    EXPECT_EQ(text(9, tableDefault(9)), "25");
    EXPECT_EQ(text(10, tableDefault(10)), "-100");
    EXPECT_EQ(text(18, tableDefault(18)), "0");
    EXPECT_NEAR(tableDefault(5), 0.523617, 1e-5);
    EXPECT_NEAR(tableDefault(16), 0.761808, 1e-5);
    EXPECT_NEAR(tableDefault(11), 0.627636, 1e-5);
    EXPECT_NEAR(tableDefault(12), 0.255273, 1e-5);
    EXPECT_EQ(t.find(19)->flags, 0x10000);
    EXPECT_EQ(text(24, 0.5), "0.25");
}

TEST(ReverbModuleTest, ModuleIdsReachTheirEngineParameters) {
    ReverbRig rig;
    AlgorithmicReverbProcessor& r = *rig.reverb;
    // Predelay is converted on its way to the engines, 0.2 becoming 0.5, while the parameters in
    // the table below arrive unchanged.
    EXPECT_NEAR(AlgorithmicReverbProcessor::predelayEngineValue(0.2), 0.5, 1e-6);
    r.setParameterValue(1, 0.2);
    EXPECT_NEAR(r.quadEngine().parameter(QuadReverbEngine::kPredelay), 0.5, 1e-6);
    EXPECT_NEAR(r.stereoEngine().parameter(StereoReverbEngine::kPredelay), 0.5, 1e-6);
    struct Case {
        int32_t id, number;
    };
    // The numbering shifts: module ids 16 to 18 go to engine numbers 19 to 21, and 22 to 24 go to
    // 16 to 18. Both engines receive the value, whichever of them is running. 0.375 is exact in
    // binary, so plain equality works.
    const Case cases[] = {{0, 0}, {2, 2}, {15, 15}, {16, 19}, {17, 20}, {18, 21}, {22, 16}, {23, 17}, {24, 18}};
    for (const Case& c : cases) {
        r.setParameterValue(c.id, 0.375);
        EXPECT_EQ(r.quadEngine().parameter(c.number), 0.375) << c.id;
        EXPECT_EQ(r.stereoEngine().parameter(c.number), 0.375) << c.id;
    }
    r.setParameterValue(19, 1.0);
    EXPECT_TRUE(r.isBypassed());
    EXPECT_TRUE(r.isBypassedBy(0));
    r.setParameterValue(19, 0.0);
    EXPECT_FALSE(r.isBypassedBy(0));
    // Id 19 bypasses when on and id 21 when off, so 19 is first set back to 0 to test 21 alone.
    r.setParameterValue(21, 0.0);
    EXPECT_TRUE(r.isBypassedBy(0));
}

TEST(ReverbModuleTest, SpeakerIndicesForStereoQuadAndFivePointOne) {
    struct Case {
        uint64_t arrangement;
        int32_t l, r, ls, rs, count;
        uint64_t used;
    };
    // An index is the number of set bits below the speaker's own bit. Ls is bit 4: two bits lie
    // below it in 0x33, giving 2, and four in 0x3F, giving 4. A missing speaker is -1. The used
    // channels are a mask of indices, not of speakers, so 0x33 becomes 0x0F.
    const Case cases[] = {
        {0x03, 0, 1, -1, -1, 2, 0x03},
        {0x33, 0, 1, 2, 3, 4, 0x0F},
        {0x3F, 0, 1, 4, 5, 6, 0x33},
        {0x02, -1, 0, -1, -1, 1, 0x01},
    };
    for (const Case& c : cases) {
        ReverbRig rig;
        rig.reverb->setChannelMask(c.arrangement, c.arrangement);
        EXPECT_EQ(rig.reverb->speakerIndex(0), c.l);
        EXPECT_EQ(rig.reverb->speakerIndex(1), c.r);
        EXPECT_EQ(rig.reverb->speakerIndex(2), c.ls);
        EXPECT_EQ(rig.reverb->speakerIndex(3), c.rs);
        EXPECT_EQ(rig.reverb->speakerCount(), c.count);
        EXPECT_EQ(rig.reverb->usedChannels(), c.used) << c.arrangement;
    }
}

/** A bus of `channels` channels of 512 frames. */
struct WideBus {
    // At most 8 channels fit into ptr. The bus points to ptr and ptr into the vectors, so a copy
    // of this object would still refer to the original.
    explicit WideBus(int32_t channels) : data(size_t(channels), std::vector<float>(512, 0.0f)) {
        for (int32_t c = 0; c < channels; ++c) ptr[c] = data[size_t(c)].data();
        bus.numChannels = channels;
        bus.channelBuffers32 = ptr;
    }
    std::vector<std::vector<float>> data;
    float* ptr[8] = {};
    Brimvale::Kmx::BusBuffers bus;
};

int32_t runWide(ReverbRig& rig, Brimvale::Kmx::BusBuffers* in, Brimvale::Kmx::BusBuffers* out, int32_t inputs = 1,
                int32_t size = 0) {
    Brimvale::Kmx::ProcessData& data = rig.context.processData;
    // Moves on by 512 with each call, also when the block is refused, so the processor sees a new
    // block each time.
    rig.context.blockStart = rig.position;
    rig.position += 512;
    data.numSamples = 512;
    data.numInputs = inputs;
    data.numOutputs = 1;
    data.inputs = in;
    data.outputs = out;
    data.symbolicSampleSize = size;
    data.inputParameterChanges = &rig.reverb->scheduledChanges();
    data.outputParameterChanges = &rig.reverb->outputChanges();
    rig.reverb->commitChanges();
    return rig.reverb->process(rig.context);
}

TEST(ReverbModuleTest, FivePointOneRunsTheQuadEngineAndLeavesCentreAndLfeAlone) {
    ReverbRig rig;
    rig.reverb->setChannelMask(0x3F, 0x3F);
    WideBus bus(6);
    for (auto& d : bus.data) d[0] = 1.0f;
    bus.bus.silenceFlags = 0;
    EXPECT_EQ(runWide(rig, &bus.bus, &bus.bus), 0);
    EXPECT_EQ(bus.data[2][0], 1.0f); // C untouched
    EXPECT_EQ(bus.data[3][0], 1.0f); // LFE untouched
    EXPECT_NE(bus.data[4][0], 1.0f); // Ls processed
    EXPECT_FALSE(rig.reverb->quadEngine().idle());
    EXPECT_TRUE(rig.reverb->stereoEngine().idle());
    // 0x33 selects channels 0, 1, 4 and 5, the ones the reverb writes. The flags of C and LFE,
    // bits 2 and 3, are left out of the check.
    EXPECT_EQ(bus.bus.silenceFlags & 0x33, 0u);
}

TEST(ReverbModuleTest, RefusesTwoBusesUnequalWidthsAnd64BitSamples) {
    ReverbRig rig;
    WideBus a(2), b(2), four(4);
    // The structs are copied, but their channel pointers still lead to the samples of a and b.
    Brimvale::Kmx::BusBuffers two[2] = {a.bus, b.bus};
    a.data[0][0] = 1.0f;
    a.bus.silenceFlags = 0;
    EXPECT_EQ(runWide(rig, two, &a.bus, 2), 1);
    EXPECT_EQ(runWide(rig, &a.bus, &four.bus), 1);
    EXPECT_EQ(runWide(rig, &a.bus, &a.bus, 1, 1), 1);
    EXPECT_EQ(a.data[0][0], 1.0f); // untouched
    // The same bus is accepted with one input, equal widths and 32-bit samples, so each refusal
    // above came from the one condition that differed.
    EXPECT_EQ(runWide(rig, &a.bus, &a.bus), 0);
    EXPECT_NE(a.data[0][0], 1.0f);
}

TEST(ReverbModuleTest, SwitchingOnStartsTheEnginesAfresh) {
    ReverbRig rig;
    effecttest::Block block(512);
    block.fill(0.5f);
    // The module is bypassed when its mask and the context's bypassFlags share a bit, so flags of
    // 1 bypass it here and flags of 0 do not.
    rig.reverb->setBypassMask(1);
    rig.context.bypassFlags = 0;
    effecttest::runBlock(*rig.reverb, rig.context, block, 512, 0);
    rig.context.bypassFlags = 1;
    block.fill(0.5f);
    effecttest::runBlock(*rig.reverb, rig.context, block, 512, 512); // fades to dry
    EXPECT_NEAR(block.left[511], 0.5f, 1e-3f);
    rig.context.bypassFlags = 0;
    // With zeros as input, whatever came out would be the tail of the earlier 0.5 blocks, so a
    // last sample below 1e-9 shows that the delays were emptied.
    block.fill(0.0f);
    effecttest::runBlock(*rig.reverb, rig.context, block, 512, 1024); // switched on: no old tail
    EXPECT_LT(std::fabs(block.left[511]), 1e-9f);
}

} // namespace
