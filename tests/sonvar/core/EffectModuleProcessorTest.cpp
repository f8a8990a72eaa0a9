/*
 * Runs effect modules block by block over small stereo buffers and checks the bypass fade, the
 * send into a bus and the handling of both sample sizes. The test effects follow one pattern:
 * beginEffectBlock decides whether there is work, the samples are changed in place, mixSend may
 * add them to the destination, and finishEffectBlock closes the block. EffectRun, SendRun and
 * SizedRun own the modules and refill the buffers before each block, since processing overwrites
 * them. Gain and bypass state live in the effect and carry over from block to block, so the order
 * of the blocks within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        // A false answer means that this block is not to be processed: the samples stay untouched
        // and finishEffectBlock is not called. The bypass test relies on blocks not rising in that
        // case.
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
    // The members below are initialised before this body runs, so effect already exists. It learns
    // the sample rate here, ahead of the first block; the glide test's count depends on 48000.
    EffectRun() {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        effect->setupProcessing(setup);
    }
    ~EffectRun() { effect->release(); }
    void run(int32_t samples, float fill = 1.0f, int32_t bypassBits = 0) {
        // Refilled for each block because the effect writes into the same memory it reads. assign
        // may move the storage when the size grows, so the channel pointers are set again
        // afterwards.
        signal.left.assign(size_t(samples), fill);
        signal.right.assign(size_t(samples), fill);
        signal.channels[0] = signal.left.data();
        signal.channels[1] = signal.right.data();
        // One bit for each of the two channels; 3 marks both as silent.
        signal.bus.silenceFlags = fill == 0.0f ? 3 : 0;
        context.blockStart = position;
        context.processData.numSamples = samples;
        context.processData.numInputs = context.processData.numOutputs = 1;
        context.processData.inputs = context.processData.outputs = &signal.bus;
        context.bypassFlags = bypassBits;
        effect->processBlock(context);
        // Keeps blockStart continuous, so consecutive calls look like one uninterrupted signal.
        position += samples;
    }
    Effect* effect = new Effect;
    zonetest::StereoBuffers signal{1};
    BlockContext context;
    int64_t position = 0;
};

TEST(EffectModuleProcessorTest, BypassFadesOverOneBlockBothWaysThenStopsProcessing) {
    EffectRun<SilencingEffect> run;
    // The effect answers to bit 4 of the context's bypassFlags, the value the later calls pass.
    run.effect->setBypassMask(4);
    run.run(64);
    EXPECT_EQ(run.effect->blocks, 1);
    run.run(64, 1.0f, 4); // fading to the dry signal
    // The processed signal is 0 and the dry one 1, so the output shows the dry share itself: (i +
    // 1) / 64, from 1/64 up to 1 at the last sample.
    EXPECT_FLOAT_EQ(run.signal.left[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(run.signal.left[63], 1.0f);
    EXPECT_TRUE(run.effect->bypassState());
    // Taken after the fading block, so the test fixes only that the next, fully bypassed block is
    // not processed.
    const int32_t blocks = run.effect->blocks;
    run.run(64, 1.0f, 4);
    EXPECT_EQ(run.effect->blocks, blocks); // bypassed: untouched
    EXPECT_FLOAT_EQ(run.signal.left[10], 1.0f);
    run.run(64, 1.0f, 0); // and back to the processed one
    // The same ramp the other way round: the dry share starts at 63/64 and reaches 0 at sample 63.
    EXPECT_FLOAT_EQ(run.signal.left[0], 63.0f / 64);
    EXPECT_FLOAT_EQ(run.signal.left[63], 0.0f);
    EXPECT_FALSE(run.effect->bypassState());
}

TEST(EffectModuleProcessorTest, ActiveChannelsFollowTheSpeakersAndOnlyStereoPans) {
    auto* effect = new EffectModuleProcessor;
    // Six bits give six active channels, for which the bus's pan is not taken over; the mask 3
    // further down leaves two, and the pan follows the bus.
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
        // The destination is set first and then committed, before any block runs.
        effect->commitChanges();
    }
    ~SendRun() { destination->release(); }
    void block(int32_t samples, float fill = 1.0f) {
        // The send adds to its target, so clearing it here makes the buffers show this block's
        // contribution alone.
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
    // The target was cleared in between, so the checks see only what the second block added.
    send.block(32);
    EXPECT_FLOAT_EQ(send.target.left[0], 1.0f);
    EXPECT_FLOAT_EQ(send.target.right[31], 1.0f);
}

TEST(EffectModuleProcessorTest, TheSendGlidesToANewGainAtNineUnitsPerSecond) {
    SendRun send;
    send.block(32); // gain 0 reached
    send.effect->setOutputGain(1.0f);
    int32_t reachedAt = -1;
    // 200 blocks are 6400 samples, enough for the expected 5334 while still ending the loop if the
    // gain never arrives.
    for (int32_t block = 0; block < 200 && reachedAt < 0; ++block) {
        send.block(32);
        for (int32_t i = 0; i < 32; ++i)
            if (reachedAt < 0 && send.target.left[size_t(i)] >= 1.0f) reachedAt = block * 32 + i + 1;
    }
    // 9 units per second at 48000 Hz are 0.0001875 per sample, and 1 / 0.0001875 is 5333.3, so
    // sample 5334 is the first to reach full gain. It is the 22nd sample of block 166, counted
    // from 0.
    EXPECT_EQ(reachedAt, 5334);
}

TEST(EffectModuleProcessorTest, AfterSilenceTheSendStartsAtItsTargetWithoutGlide) {
    SendRun send;
    send.block(32, 0.0f);
    send.effect->setOutputGain(0.5f);
    send.block(32, 0.0f); // silent: nothing sent, the module stays silent
    send.block(32, 1.0f);
    // A glide starting from 0 would leave about 0.0002 here; the full 0.5 shows that the gain was
    // taken over at once.
    EXPECT_FLOAT_EQ(send.target.left[0], 0.5f);
    EXPECT_FLOAT_EQ(send.effect->lastSendGain(), 0.5f);
}

TEST(EffectModuleProcessorTest, AnUnknownSampleSizeIsNotMixed) {
    SendRun send;
    send.effect->setOutputGain(1.0f);
    // The other tests use 0 for float and 1 for double; 7 is neither.
    send.context.processData.symbolicSampleSize = 7;
    send.block(32);
    // Called directly to see its return value. The target must still be zero after both the block
    // and this call.
    EXPECT_EQ(send.effect->mixSend(send.context), 1);
    EXPECT_EQ(send.target.left[0], 0.0f);
}

/** Halves its channels at the block's sample size, then sends. */
class HalvingEffect final : public EffectModuleProcessor {
public:
    int32_t process(BlockContext& context) override {
        if (!beginEffectBlock(context)) return 0;
        Brimvale::Kmx::BusBuffers& out = context.processData.outputs[0];
        const bool wide = context.processData.symbolicSampleSize == 1;
        for (int32_t c = 0; c < out.numChannels; ++c) {
            for (int32_t i = 0; i < context.processData.numSamples; ++i) {
                // The bus hands out float pointers at either size. Indexing them as floats when
                // they hold doubles would step by half a value, hence the cast.
                if (wide)
                    reinterpret_cast<double*>(out.channelBuffers32[c])[i] *= 0.5;
                else
                    out.channelBuffers32[c][i] *= 0.5f;
            }
        }
        // Comes after the halving, so the bus receives the processed samples and not the input.
        mixSend(context);
        finishEffectBlock(context);
        return 0;
    }
};

/** A send and a bypass fade at a given sample size; every value widened to double. */
template <class Sample> struct SizedRun {
    // out copies in, which works because in is declared before it. The vectors are never resized
    // later, so the pointers taken below stay valid for the whole run.
    explicit SizedRun(int32_t samples) : in(2, std::vector<Sample>(size_t(samples))), out(in) {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        effect->setupProcessing(setup);
        for (int32_t c = 0; c < 2; ++c) {
            inPointers[c] = reinterpret_cast<float*>(in[size_t(c)].data());
            outPointers[c] = reinterpret_cast<float*>(out[size_t(c)].data());
        }
        signal.numChannels = target.numChannels = 2;
        signal.channelBuffers32 = inPointers;
        target.channelBuffers32 = outPointers;
        destination->mixBuffers() = target;
        effect->setAudioSendDestination(destination);
        effect->commitChanges();
        effect->setBypassMask(4);
        context.processData.symbolicSampleSize = sizeof(Sample) == 8 ? 1 : 0;
        context.processData.numSamples = samples;
        context.processData.numInputs = context.processData.numOutputs = 1;
        context.processData.inputs = context.processData.outputs = &signal;
    }
    ~SizedRun() {
        effect->release();
        destination->release();
    }
    std::vector<double> block(int32_t bypassBits) {
        // A ramp from 0.25 to 0.313 over 64 samples gives each position its own value, so a
        // misplaced sample changes the result.
        for (auto& channel : in)
            for (size_t i = 0; i < channel.size(); ++i) channel[i] = Sample(0.25 + 0.001 * double(i));
        for (auto& channel : out) std::fill(channel.begin(), channel.end(), Sample(0));
        signal.silenceFlags = 0;
        context.blockStart = position;
        context.bypassFlags = bypassBits;
        effect->processBlock(context);
        position += context.processData.numSamples;
        // The order is signal left, target left, signal right, target right, which makes 256
        // values for 64 samples. Both sample sizes use it, so equal indexes can be compared.
        std::vector<double> values;
        for (int32_t c = 0; c < 2; ++c) {
            values.insert(values.end(), in[size_t(c)].begin(), in[size_t(c)].end());
            values.insert(values.end(), out[size_t(c)].begin(), out[size_t(c)].end());
        }
        return values;
    }
    std::vector<std::vector<Sample>> in, out;
    float* inPointers[2] = {};
    float* outPointers[2] = {};
    Brimvale::Kmx::BusBuffers signal, target;
    HalvingEffect* effect = new HalvingEffect;
    BusProcessor* destination = new BusProcessor;
    BlockContext context;
    int64_t position = 0;
};

TEST(EffectModuleProcessorTest, BothSampleSizesSendAndFadeAlike) {
    SizedRun<float> narrow(64);
    SizedRun<double> wide(64);
    BusProcessor* bus = new BusProcessor; // followed for its pan, so the panned path runs too
    bus->setParameterValue(11, 0.75);     // "Pan"
    for (auto* effect : {static_cast<EffectModuleProcessor*>(narrow.effect), static_cast<EffectModuleProcessor*>(wide.effect)}) {
        effect->setOutputGain(0.5f);
        effect->setFollowBus(true);
    }
    narrow.context.currentBus = wide.context.currentBus = bus;
    struct Step {
        int32_t bypassBits;
        float gain;
    };
    // A sounding block, a glide to a new gain, a fade into bypass and one out of it.
    for (const Step& step : {Step{0, 0.5f}, Step{0, 1.0f}, Step{4, 1.0f}, Step{0, 1.0f}}) {
        // Both effects get the same target before their blocks. In 64 samples the gain can glide
        // by only 0.012, so the step from 0.5 to 1.0 is far from finished when its block ends.
        narrow.effect->setOutputGain(step.gain);
        wide.effect->setOutputGain(step.gain);
        const std::vector<double> a = narrow.block(step.bypassBits);
        const std::vector<double> b = wide.block(step.bypassBits);
        ASSERT_EQ(a.size(), b.size());
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i) {
            // The tolerance leaves room for float rounding against double, but not for a different
            // gain or fade position.
            EXPECT_NEAR(a[i], b[i], 1e-5) << step.bypassBits << " " << i;
            sum += std::abs(b[i]);
        }
        // Two runs of nothing but zeros would also agree, so the signal has to be there as well.
        EXPECT_GT(sum, 1.0);
    }
    EXPECT_EQ(narrow.effect->lastSendGain(), wide.effect->lastSendGain());
    // A pan other than 0 confirms that the followed bus's pan reached the send.
    EXPECT_NE(wide.effect->lastSendPan(), 0.0f);
    bus->release();
}

} // namespace
