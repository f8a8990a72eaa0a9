// The chorus/flanger module: rates, delays, feedback, mix, bypass, a mono bus, disabling and
// the sample-rate limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using namespace Sonvar;
using P = ChorusFlangerProcessor;

constexpr double kRate = 48000.0;

// Sets up one processor and feeds it blocks as one continuous stream. The setup code is kept in
// result and not checked here, so a test can also try a rate that is refused.
struct ChorusRig {
    explicit ChorusRig(double rate = kRate) {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = rate;
        setup.maxSamplesPerBlock = 512;
        result = chorus->setupProcessing(setup);
    }
    ~ChorusRig() { chorus->release(); }
    int32_t run(effecttest::Block& block, int32_t samples) {
        const int32_t r = effecttest::runBlock(*chorus, context, block, samples, position);
        position += samples;
        return r;
    }
    P* chorus = new P;
    BlockContext context;
    int64_t position = 0;
    int32_t result = 0;
};

TEST(ChorusFlangerTest, RatesStepsAndTempoSync) {
    ChorusRig rig;
    P& c = *rig.chorus;
    EXPECT_NEAR(c.rate(), 1.0, 1e-9); // the default
    c.setParameterValue(P::kRateId, 0.0);
    c.setParameterValue(P::kStepsId, 0.0); // 3 steps
    EXPECT_NEAR(c.rate(), 0.01, 1e-9);
    // At 0.01 Hz a cycle lasts 100 s, and each of its 3 steps 33.3 s. With 32 samples to a tick
    // that is 33.3 * 48000 / 32 = 50000 ticks.
    EXPECT_NEAR(c.ticksPerStep() * 32.0 / kRate, 100.0 / 3.0, 1e-6); // 33.3 s a step

    struct Case {
        int32_t note;
        double tempo, hz;
    };
    // The expected rates follow from the tempo: 120 bpm is 2 beats a second, so note 2 runs one
    // cycle a beat and note 12 one in 6 beats; 90 bpm is 1.5 beats a second, and 2.25 Hz means two
    // thirds of a beat.
    const Case cases[] = {{2, 120.0, 2.0}, {12, 120.0, 1.0 / 3.0}, {8, 90.0, 90.0 / 40.0}};
    for (const Case& k : cases) {
        c.setParameterValue(P::kTempoSyncId, 1.0);
        c.setParameterValue(P::kSyncNoteId, k.note / 17.0);
        Brimvale::Kmx::ProcessContext host{};
        host.tempo = k.tempo;
        // The tempo reaches the processor with a block, so one is run before the rate is read. The
        // pointer is reset below because host ends with this loop pass.
        rig.context.processData.processContext = &host;
        effecttest::Block block(64);
        block.sine(0.5f, 440.0, kRate, 0);
        rig.run(block, 64);
        EXPECT_NEAR(c.rate(), k.hz, 1e-9) << k.note;
        rig.context.processData.processContext = nullptr;
    }
    c.setParameterValue(P::kTempoSyncId, 0.0);
    EXPECT_NEAR(c.rate(), 0.01, 1e-9); // back to the free rate
}

TEST(ChorusFlangerTest, DepthZeroGivesTheShortestOrLongestDelay) {
    struct Case {
        double type, delayMs;
    };
    for (const Case& k : {Case{0.0, 0.5}, Case{1.0, 24.5}}) {
        ChorusRig rig;
        rig.chorus->setParameterValue(P::kTypeId, k.type);
        rig.chorus->setParameterValue(P::kDepthId, 0.0);
        effecttest::Block block(256);
        block.sine(0.5f, 440.0, kRate, 0);
        rig.run(block, 256);
        // There are 48 samples to a millisecond, so 0.5 ms is 24 samples and 24.5 ms is 1176.
        EXPECT_NEAR(rig.chorus->delayTarget(0), k.delayMs * 48.0, 1e-9);
        EXPECT_NEAR(rig.chorus->delayTarget(1), k.delayMs * 48.0, 1e-9);
    }
}

TEST(ChorusFlangerTest, FeedbackThroughTheSoftClip) {
    ChorusRig rig;
    P& c = *rig.chorus;
    c.setParameterValue(P::kFeedbackId, 0.0); // -100 %
    EXPECT_NEAR(c.feedback(), -0.68, 1e-12);
    EXPECT_NEAR(c.inputGainTarget(), 0.5, 1e-12);
    c.setParameterValue(P::kClipId, 1.0); // hard
    EXPECT_NEAR(c.feedback(), -1.0, 1e-12);
    c.setParameterValue(P::kFeedbackId, 1.0);
    c.setParameterValue(P::kClipId, 0.0);
    c.setParameterValue(P::kMixId, 1.0);
    effecttest::Block block(512);
    for (int32_t b = 0; b < 200; ++b) { // full positive feedback stays bounded
        // The offset b * 512 carries the sine's phase over from block to block, so the run is one
        // unbroken tone of 102400 samples.
        block.sine(0.9f, 220.0, kRate, b * 512);
        rig.run(block, 512);
        for (float v : block.left) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4.0f);
    }
}

TEST(ChorusFlangerTest, MixExtremesAndBypass) {
    struct Case {
        double mix, bypass;
        bool dryOnly;
    };
    for (const Case& k : {Case{0.0, 0.0, true}, Case{1.0, 0.0, false}, Case{1.0, 1.0, true}}) {
        ChorusRig rig;
        rig.chorus->setParameterValue(P::kMixId, k.mix);
        rig.chorus->setParameterValue(P::kBypassId, k.bypass);
        effecttest::Block block(512);
        block.sine(0.5f, 440.0, kRate, 0);
        // Processing overwrites the block in place, so the input is copied for the comparison.
        const std::vector<float> in = block.left;
        rig.run(block, 512);
        // cos(pi / 2) is about 6e-17 in doubles and not 0, so the exact comparison uses the same
        // expression. Bypass gives full dry gain even with the mix at 1.
        EXPECT_EQ(rig.chorus->dryGain(), k.dryOnly ? 1.0 : std::cos(M_PI / 2));
        if (k.dryOnly) {
            for (int32_t i = 0; i < 512; ++i) ASSERT_NEAR(block.left[size_t(i)], in[size_t(i)], 1e-6f);
        } else {
            EXPECT_EQ(rig.chorus->wetGain(), 1.0);
            EXPECT_NEAR(block.left[0], 0.0f, 1e-6f); // the delayed line is still empty
        }
    }
}

TEST(ChorusFlangerTest, AMonoBusWritesOnlyItsChannel) {
    ChorusRig rig;
    std::vector<float> mono(512);
    for (int32_t i = 0; i < 512; ++i) mono[size_t(i)] = 0.5f * float(std::sin(0.06 * i));
    float* channels[1] = {mono.data()};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 1;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData& data = rig.context.processData;
    data.numSamples = 512;
    data.numInputs = data.numOutputs = 1;
    // Input and output share one bus with a single channel pointer; touching a second channel
    // would read past the array.
    data.inputs = data.outputs = &bus;
    data.inputParameterChanges = &rig.chorus->scheduledChanges();
    data.outputParameterChanges = &rig.chorus->outputChanges();
    EXPECT_EQ(rig.chorus->processBlock(rig.context), 0);
    bool changed = false;
    for (int32_t i = 0; i < 512; ++i) changed = changed || mono[size_t(i)] != 0.5f * float(std::sin(0.06 * i));
    EXPECT_TRUE(changed);
    for (float v : mono) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(bus.silenceFlags & 1u, 0u);
}

TEST(ChorusFlangerTest, DisablingFadesTheWetPathOutThenPassesThrough) {
    ChorusRig rig;
    rig.chorus->setParameterValue(P::kMixId, 1.0);
    effecttest::Block block(512);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 512);
    rig.chorus->setParameterValue(P::kEnableId, 0.0);
    int32_t blocks = 0;
    // The limit of 100 keeps a fade that does not end from hanging the test; the count check then
    // fails.
    while (rig.chorus->wetGain() > 0.0 && blocks < 100) {
        block.sine(0.5f, 440.0, kRate, 0);
        rig.run(block, 512);
        ++blocks;
    }
    // 0.25 s is 12000 samples or 375 steps; at 16 steps a block that takes 23.4 blocks, so the
    // gain reaches 0 in block 24.
    EXPECT_EQ(blocks, 24); // 0.25 s at 48 kHz, one step per 32 samples
    EXPECT_TRUE(rig.chorus->isBypassedBy(0));
    rig.chorus->setParameterValue(P::kEnableId, 1.0);
    EXPECT_FALSE(rig.chorus->isBypassedBy(0));
}

TEST(ChorusFlangerTest, SampleRatesUpTo192kHz) {
    ChorusRig ok(192000.0);
    EXPECT_EQ(ok.result, 0);
    ChorusRig refused(192001.0);
    EXPECT_EQ(refused.result, 1);
}

TEST(ChorusFlangerTest, SilenceStopsProcessingAndSoundResumesAtOnce) {
    ChorusRig rig;
    effecttest::Block block(512);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 512);
    int32_t blocks = 0;
    while (!rig.chorus->isIdle() && blocks < 100) {
        block.fill(0.0f);
        rig.run(block, 512);
        ++blocks;
    }
    EXPECT_TRUE(rig.chorus->isIdle());
    // Bits 0 and 1 stand for the left and right channel: both are flagged silent once idle, and
    // one block of sound clears them.
    EXPECT_EQ(block.bus.silenceFlags & 3u, 3u);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 512);
    EXPECT_FALSE(rig.chorus->isIdle());
    EXPECT_EQ(block.bus.silenceFlags & 3u, 0u);
}

} // namespace
