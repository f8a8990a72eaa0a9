#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using Sonvar::BlockContext;
using Sonvar::BusProcessor;
using Sonvar::EffectModuleProcessor;

/** Processes by silencing its channels and counts its blocks. */
class SilencingEffect final : public EffectModuleProcessor {
public:
    int32_t process(BlockContext& context) override {
        if (!beginEffectBlock(context)) return 0;
        ++blocks;
        Brimvale::Kmx::BusBuffers& out = context.processData.outputs[0];
        for (int32_t c = 0; c < out.numChannels; ++c)
            for (int32_t i = 0; i < context.processData.numSamples; ++i) out.channelBuffers32[c][i] = 0.0f;
        finishEffectBlock(context);
        return 0;
    }
    int32_t blocks = 0;
};

/** An effect over a stereo buffer of ones, run block by block in place. */
template <class Effect> struct EffectRun {
    EffectRun() {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        effect->setupProcessing(setup);
    }
    ~EffectRun() { effect->release(); }
    void run(int32_t samples, float fill = 1.0f, int32_t bypassBits = 0) {
        signal.left.assign(size_t(samples), fill);
        signal.right.assign(size_t(samples), fill);
        signal.channels[0] = signal.left.data();
        signal.channels[1] = signal.right.data();
        signal.bus.silenceFlags = fill == 0.0f ? 3 : 0;
        context.blockStart = position;
        context.processData.numSamples = samples;
        context.processData.numInputs = context.processData.numOutputs = 1;
        context.processData.inputs = context.processData.outputs = &signal.bus;
        context.bypassFlags = bypassBits;
        effect->processBlock(context);
        position += samples;
    }
    Effect* effect = new Effect;
    zonetest::StereoBuffers signal{1};
    BlockContext context;
    int64_t position = 0;
};

TEST(EffectModuleProcessorTest, BypassFadesOverOneBlockBothWaysThenStopsProcessing) {
    EffectRun<SilencingEffect> run;
    run.effect->setBypassMask(4);
    run.run(64);
    EXPECT_EQ(run.effect->blocks, 1);
    run.run(64, 1.0f, 4); // fading to the dry signal
    EXPECT_FLOAT_EQ(run.signal.left[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(run.signal.left[63], 1.0f);
    EXPECT_TRUE(run.effect->bypassState());
    const int32_t blocks = run.effect->blocks;
    run.run(64, 1.0f, 4);
    EXPECT_EQ(run.effect->blocks, blocks); // bypassed: untouched
    EXPECT_FLOAT_EQ(run.signal.left[10], 1.0f);
    run.run(64, 1.0f, 0); // and back to the processed one
    EXPECT_FLOAT_EQ(run.signal.left[0], 63.0f / 64);
    EXPECT_FLOAT_EQ(run.signal.left[63], 0.0f);
    EXPECT_FALSE(run.effect->bypassState());
}

TEST(EffectModuleProcessorTest, ActiveChannelsFollowTheSpeakersAndOnlyStereoPans) {
    auto* effect = new EffectModuleProcessor;
    effect->setChannelMask(0x3F, 0x3F);
    EXPECT_EQ(effect->channelMask(), 0x3Fu);
    effect->setOutputGain(1.0f);
    effect->setFollowBus(true);
    auto* bus = new BusProcessor;
    bus->setParameterValue(11, 1.0); // "Pan" hard right
    BlockContext context;
    context.currentBus = bus;
    float gain = 0.0f;
    float pan = 0.0f;
    effect->sendTargets(context, gain, pan);
    EXPECT_FLOAT_EQ(pan, 0.0f);
    effect->setChannelMask(3, 3);
    effect->sendTargets(context, gain, pan);
    EXPECT_FLOAT_EQ(pan, bus->pan());
    bus->release();
    effect->release();
}

/** A send of the base effect into a bus. */
struct SendRun : EffectRun<EffectModuleProcessor> {
    SendRun() {
        destination->mixBuffers().numChannels = 2;
        destination->mixBuffers().channelBuffers32 = target.channels;
        effect->setAudioSendDestination(destination);
        effect->commitChanges();
    }
    ~SendRun() { destination->release(); }
    void block(int32_t samples, float fill = 1.0f) {
        target.left.assign(size_t(samples), 0.0f);
        target.right.assign(size_t(samples), 0.0f);
        target.channels[0] = target.left.data();
        target.channels[1] = target.right.data();
        destination->mixBuffers().channelBuffers32 = target.channels;
        run(samples, fill);
    }
    BusProcessor* destination = new BusProcessor;
    zonetest::StereoBuffers target{1};
};

TEST(EffectModuleProcessorTest, AUnitySendAddsTheOutputUnchanged) {
    SendRun send;
    send.effect->setOutputGain(1.0f);
    send.block(32);
    send.block(32);
    EXPECT_FLOAT_EQ(send.target.left[0], 1.0f);
    EXPECT_FLOAT_EQ(send.target.right[31], 1.0f);
}

TEST(EffectModuleProcessorTest, TheSendGlidesToANewGainAtNineUnitsPerSecond) {
    SendRun send;
    send.block(32); // gain 0 reached
    send.effect->setOutputGain(1.0f);
    int32_t reachedAt = -1;
    for (int32_t block = 0; block < 200 && reachedAt < 0; ++block) {
        send.block(32);
        for (int32_t i = 0; i < 32; ++i)
            if (reachedAt < 0 && send.target.left[size_t(i)] >= 1.0f) reachedAt = block * 32 + i + 1;
    }
    EXPECT_EQ(reachedAt, 5334);
}

TEST(EffectModuleProcessorTest, AfterSilenceTheSendStartsAtItsTargetWithoutGlide) {
    SendRun send;
    send.block(32, 0.0f);
    send.effect->setOutputGain(0.5f);
    send.block(32, 0.0f); // silent: nothing sent, the module stays silent
    send.block(32, 1.0f);
    EXPECT_FLOAT_EQ(send.target.left[0], 0.5f);
    EXPECT_FLOAT_EQ(send.effect->lastSendGain(), 0.5f);
}

TEST(EffectModuleProcessorTest, OnlyThe32BitSampleSizeIsMixed) {
    for (auto [size, result] : {std::pair{0, 0}, {1, 1}, {7, 1}}) {
        SendRun send;
        send.effect->setOutputGain(1.0f);
        send.context.processData.symbolicSampleSize = size;
        send.block(32);
        EXPECT_EQ(send.effect->mixSend(send.context), result) << size;
    }
}

} // namespace
