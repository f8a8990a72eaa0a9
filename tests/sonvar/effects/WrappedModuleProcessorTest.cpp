// The processor wrapper around an effect-set plug-in, driven with a probe plug-in.
#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using effecttest::Block;
using effecttest::ProbeWrapper;
using effecttest::WrapperRig;
using Sonvar::InternalKMX3AlgoWrapperBase;

// Enable belongs to the wrapper. The tests set it through the wrapper, and the probe learns of it
// only as activity and processing calls, never as a parameter of its own.
constexpr int32_t kEnable = InternalKMX3AlgoWrapperBase::kEnableId;

// The rows run in order on one wrapper, so each expected call list depends on the state the row
// before left. 0.49 switches off and logs two calls, 0.3 stays below one half and logs none, and
// exactly 0.5 already counts as on. In both directions the processing call precedes the activity
// call.
TEST(WrappedModuleProcessorTest, EnableSwitchesThePluginAtOneHalfProcessingFirst) {
    WrapperRig rig;
    const struct {
        double value;
        bool enabled;
        std::vector<std::string> calls;
    } steps[] = {{0.49, false, {"process off", "deactivate"}},
                 {0.3, false, {}},
                 {0.5, true, {"process on", "activate"}},
                 {1.0, true, {}}};
    for (const auto& s : steps) {
        rig.probe.calls.clear();
        rig.wrapper->setParameterValue(kEnable, s.value);
        EXPECT_EQ(rig.wrapper->isEnabled(), s.enabled) << s.value;
        EXPECT_EQ(rig.probe.calls, s.calls) << s.value;
    }
    // Disabled, the plug-in sees neither activity nor processing, and no block.
    rig.wrapper->setParameterValue(kEnable, 0.0);
    // Switching off has just logged its own two calls, so the log is emptied here. Otherwise the
    // check below would find them and not the effect of the three calls that follow.
    rig.probe.calls.clear();
    rig.wrapper->setProcessing(false);
    rig.wrapper->setActive(false);
    rig.wrapper->setActive(true);
    EXPECT_TRUE(rig.probe.calls.empty());
    Block block(64);
    block.fill(0.5f);
    rig.run(block, 64);
    EXPECT_EQ(rig.probe.processed, 0);
    EXPECT_EQ(block.left[0], 0.5f);
}

// The wrapper is made without the rig, so nothing has activated it or started processing. Going to
// 0.0 and back to 1.0 crosses one half twice, which on the rig's running wrapper would log calls
// each time.
TEST(WrappedModuleProcessorTest, NoPluginCallWhileNeitherActiveNorProcessing) {
    auto* wrapper = new ProbeWrapper;
    wrapper->setParameterValue(kEnable, 0.0);
    wrapper->setParameterValue(kEnable, 1.0);
    EXPECT_TRUE(wrapper->probe().calls.empty());
    wrapper->release();
}

TEST(WrappedModuleProcessorTest, ASubBlockOffsetMovesThePluginsPointersOnlyAndChannelsAreLimited) {
    WrapperRig rig;
    std::vector<std::vector<float>> channels(4, std::vector<float>(128, 1.0f));
    // The bus borrows this pointer table, so the table and the channel vectors must outlive the
    // run.
    float* pointers[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
    Block block(128);
    block.bus.numChannels = 4; // a bus wider than the plug-in
    block.bus.channelBuffers32 = pointers;
    block.bus.silenceFlags = 0;
    // Runs 64 samples from offset 16, that is samples 16 to 79 of each 128-sample buffer.
    EXPECT_EQ(rig.run(block, 64, 16), 0);
    EXPECT_EQ(rig.probe.lastChannels, 2);
    EXPECT_EQ(rig.probe.lastSamples, 64);
    // Input and output are the same address, so the plug-in works in place. The offset is already
    // part of the pointers it receives.
    EXPECT_EQ(rig.probe.lastInput, channels[0].data() + 16);
    EXPECT_EQ(rig.probe.lastOutput, channels[0].data() + 16);
    EXPECT_EQ(block.bus.channelBuffers32, pointers); // the caller's pointers as they were
    EXPECT_EQ(pointers[0], channels[0].data());
    EXPECT_EQ(block.bus.numChannels, 4);
    // Sample 15 is the last one before the sub-block and keeps its 1.0, while sample 16 is the
    // first one processed.
    EXPECT_EQ(channels[0][15], 1.0f);
    EXPECT_EQ(channels[0][16], 0.5f);
    EXPECT_EQ(channels[2][16], 1.0f); // beyond the plug-in's channels: untouched
}

TEST(WrappedModuleProcessorTest, AfterItsTailInSilenceThePluginSleepsAndIsFlushedOnWaking) {
    WrapperRig rig;
    rig.probe.tail = 64;
    rig.probe.reportSilence = true;
    Block block(32);
    block.fill(0.0f);
    for (int32_t i = 0; i < 3; ++i) rig.run(block, 32); // 96 silent samples: past the tail
    EXPECT_EQ(rig.probe.processed, 3);
    rig.run(block, 32);
    rig.run(block, 32);
    EXPECT_EQ(rig.probe.processed, 3);
    EXPECT_TRUE(rig.wrapper->isSleeping());

    const struct {
        const char* what;
        bool signal;
        bool change;
    } wakers[] = {{"signal", true, false}, {"a change", false, true}};
    for (const auto& w : wakers) {
        rig.probe.reportSilence = true;
        block.fill(0.0f);
        // Four silent blocks are 128 samples, twice the tail of 64, so each round starts from a
        // sleeping wrapper whatever the round before did.
        for (int32_t i = 0; i < 4; ++i) rig.run(block, 32);
        ASSERT_TRUE(rig.wrapper->isSleeping()) << w.what;
        const int32_t before = rig.probe.processed;
        std::vector<int32_t> samples;
        block.fill(w.signal ? 0.5f : 0.0f);
        // The block stays silent in this round, so the queued change alone has to wake the
        // plug-in.
        if (w.change) effecttest::addChange(*rig.wrapper, 0, 0.25);
        rig.run(block, 32);
        EXPECT_EQ(rig.probe.processed, before + 2) << w.what; // the flush, then the block
        EXPECT_EQ(rig.probe.lastSamples, 32) << w.what;
        EXPECT_FALSE(rig.wrapper->isSleeping()) << w.what;
    }
}

TEST(WrappedModuleProcessorTest, ArrangementsAreRenegotiatedOnlyWhenTheyChange) {
    WrapperRig rig;
    // The rig's own set-up may already have negotiated, so the test counts from here instead of
    // from zero.
    const int32_t start = rig.probe.negotiations;
    rig.wrapper->setChannelMask(3, 3);
    EXPECT_EQ(rig.probe.negotiations, start);
    rig.wrapper->setChannelMask(3, 0x33); // refused, then the plug-in's own arrangements
    EXPECT_EQ(rig.probe.negotiations, start + 2);
    EXPECT_EQ(rig.wrapper->outputChannels(), 2);
    // Repeating the refused request costs no further negotiation although the plug-in settled on
    // two channels. The comparison is therefore with what was last asked for, not with what was
    // granted.
    rig.wrapper->setChannelMask(3, 0x33);
    EXPECT_EQ(rig.probe.negotiations, start + 2);
}

// Two channels give the mask (1 << 2) - 1 = 3. At 64 channels that formula would shift by the full
// width of the type, which C++ leaves undefined, so the last row needs a case of its own.
TEST(WrappedModuleProcessorTest, TheOutputMaskCoversAllChannelsUpToSixtyFour) {
    const struct {
        uint64_t arrangement;
        int32_t channels;
        uint64_t mask;
    } rows[] = {{3, 2, 3}, {0x7FFFFFFFFFFFFFFFull, 63, 0x7FFFFFFFFFFFFFFFull}, {~0ull, 64, ~0ull}};
    for (const auto& r : rows) {
        WrapperRig rig;
        // The limit has to be raised before the mask is set, because the probe refuses
        // arrangements with more speakers than it allows.
        rig.probe.maxSpeakers = 64;
        rig.wrapper->setChannelMask(r.arrangement, r.arrangement);
        EXPECT_EQ(rig.wrapper->outputChannels(), r.channels);
        EXPECT_EQ(rig.wrapper->outputMask(), r.mask) << r.channels;
    }
}

TEST(WrappedModuleProcessorTest, StateIsRefusedAndAFailedProcessSkipsTheBaseStep) {
    WrapperRig rig;
    Brimvale::FDynamicMemoryStream stream;
    EXPECT_EQ(rig.wrapper->setState(&stream), -1);
    EXPECT_EQ(rig.wrapper->getState(&stream), Brimvale::kNotImplemented);

    auto* destination = new Sonvar::BusProcessor;
    rig.wrapper->setAudioSendDestination(destination);
    rig.wrapper->setOutputGain(1.0f);
    rig.probe.result = Brimvale::kResultFalse;
    // The queued switch-off is a marker: if the base step runs, the wrapper ends up disabled, and
    // if it is skipped, the wrapper stays enabled.
    effecttest::addChange(*rig.wrapper, kEnable, 0.0);
    Block block(64);
    block.fill(0.5f);
    EXPECT_EQ(rig.run(block, 64), Brimvale::kResultFalse);
    EXPECT_EQ(rig.probe.lastChangeQueues, 1);   // the plug-in saw the block's changes
    EXPECT_TRUE(rig.wrapper->isEnabled());      // which the skipped base step did not apply
    // The queue is emptied even after a failed block, so its changes do not turn up again in the
    // next one. That is why the same change is queued a second time below.
    EXPECT_EQ(rig.wrapper->scheduledChanges().queueCount(), 0);
    EXPECT_EQ(destination->mixBuffers().channelBuffers32[0][0], 0.0f); // and nothing was sent

    rig.probe.result = Brimvale::kResultOk;
    effecttest::addChange(*rig.wrapper, kEnable, 0.0);
    block.fill(0.5f);
    EXPECT_EQ(rig.run(block, 64), 0);
    EXPECT_FALSE(rig.wrapper->isEnabled()); // the base step applied it
    EXPECT_GT(destination->mixBuffers().channelBuffers32[0][63], 0.0f); // the send glides in
    // The bus is detached, the change committed and the leftovers collected before the test gives
    // up its own reference to the bus.
    rig.wrapper->setAudioSendDestination(nullptr);
    rig.wrapper->commitChanges();
    rig.wrapper->collectGarbage(0);
    destination->release();
}

TEST(WrappedModuleProcessorTest, WithoutAPluginObjectEveryForwardingOperationIsRefused) {
    auto* wrapper = new ProbeWrapper(nullptr);
    auto* host = new Brimvale::Kmx::AudioHost;
    Brimvale::Kmx::ProcessSetup setup{};
    Brimvale::FDynamicMemoryStream stream;
    EXPECT_EQ(wrapper->pluginPeerInterface(), nullptr);
    EXPECT_EQ(wrapper->pluginQuery(), -1);
    EXPECT_EQ(wrapper->initialize(static_cast<Brimvale::Kmx::IHostApplication*>(host)), -1);
    EXPECT_EQ(wrapper->setupProcessing(setup), -1);
    EXPECT_EQ(wrapper->setActive(true), -1);
    EXPECT_EQ(wrapper->setProcessing(true), -1);
    EXPECT_EQ(wrapper->notify(nullptr), -1);
    EXPECT_EQ(wrapper->loadPluginState(&stream), -1);
    // This call has no result code to refuse with, so a missing plug-in reads as 0.0.
    EXPECT_EQ(wrapper->getParameterValue(0), 0.0);
    // This call and the next return nothing. The test shows that they can be made without a
    // plug-in object.
    wrapper->setParameterValue(kEnable, 0.0);
    wrapper->setChannelMask(0x33, 0x33);
    Block block(32);
    block.fill(0.5f);
    Sonvar::BlockContext context;
    EXPECT_EQ(effecttest::runBlock(*wrapper, context, block, 32, 0), 0);
    EXPECT_EQ(block.left[0], 0.5f);
    // Ending succeeds even without a plug-in, unlike the operations above.
    EXPECT_EQ(wrapper->terminate(), 0);
    wrapper->release();
    host->release();
}

} // namespace
