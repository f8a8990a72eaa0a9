// The shell unit's busses from the plug-in's channel counts and channel-set codes, and the checks
// of a render-resource allocation.
#include <gtest/gtest.h>

#include "hostrel/audiounit/ChannelLayouts.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using tonaro::QuarviAudioUnit;
using tonaro::testing::ShellUnitTest;

TEST(QuarviAudioUnitBusses, FromThePluginsChannels) {
    struct Case {
        int32_t inputs, outputs;
        uint16_t side;
        int32_t inputStem, outputStem;
        std::vector<uint32_t> inputBusChannels;
        // The main input bus has a channel count even when the plug-in takes no input: for 0
        // inputs and 2 outputs the list of input busses is empty, yet the main bus has 2 channels.
        uint32_t mainInputChannels;
    };
    const Case cases[] = {
        {0, 2, 0, 0, 101, {}, 2},
        {1, 1, 0, 100, 100, {1}, 1},
        {2, 2, 0, 101, 101, {2}, 2},
        {6, 6, 0, 106, 106, {6}, 6},
        {2, 2, 1, 101, 101, {2, 1}, 2},
    };
    for (const Case& c : cases) {
        QuarviAudioUnit unit;
        // The kernel's fields are filled in by hand, with no plug-in loaded. They must be set
        // before auInitBusses, which derives the busses from them.
        unit.kernel.m_numInputs = c.inputs;
        unit.kernel.m_numOutputs = c.outputs;
        unit.kernel.m_numSideChainInputs = c.side;
        unit.kernel.m_inputStemFormat = c.inputStem;
        unit.kernel.m_outputStemFormat = c.outputStem;
        unit.auInitBusses(44100);
        std::vector<uint32_t> channels;
        for (const auto& bus : unit.inputBusses()) channels.push_back(bus.channelCount);
        // Side-chain channels form a bus of their own after the main one: 2 inputs and 1
        // side-chain channel give {2, 1}, not {3}.
        EXPECT_EQ(channels, c.inputBusChannels) << c.inputs;
        EXPECT_EQ(unit.inputBus()->bus.channelCount, c.mainInputChannels);
        EXPECT_EQ(unit.inputBus()->bus.name, "Main Input Bus");
        ASSERT_EQ(unit.outputBusses().size(), 1u);
        EXPECT_EQ(unit.outputBusses()[0].channelCount, uint32_t(c.outputs));
        EXPECT_EQ(unit.outputBusses()[0].name, "Main Output Bus");
        EXPECT_EQ(unit.outputBus()->channelMap, qr::ChannelMapForBus(uint32_t(c.outputs), uint32_t(c.outputStem)));
        EXPECT_EQ(unit.outputBusses()[0].sampleRate, 44100);
        if (c.side) {
            EXPECT_EQ(unit.inputBusses()[1].name, "Side-Chain Input Bus");
            // The side-chain bus carries the main input's code, 101 here, although it has one
            // channel.
            EXPECT_EQ(unit.sideChainBus()->stemFormat, uint32_t(c.inputStem));
        }
    }
}

using QuarviAudioUnitAllocation = ShellUnitTest;

TEST_F(QuarviAudioUnitAllocation, AChannelMismatchIsRefused) {
    auto unit = make("EQ2S");
    ASSERT_NE(unit, nullptr);
    unit->setBusFormat(true, 0, 48000, 1);
    unit->setBusFormat(false, 0, 48000, 2);
    EXPECT_FALSE(unit->allocateRenderResources());
    EXPECT_EQ(unit->lastAllocationError(), QuarviAudioUnit::kInitializationFailed);
    // The refused unit is used again: correcting the input from 1 to 2 channels is enough, and the
    // successful attempt resets the stored error to 0.
    unit->setBusFormat(true, 0, 48000, 2);
    EXPECT_TRUE(unit->allocateRenderResources());
    EXPECT_EQ(unit->lastAllocationError(), 0);
    EXPECT_EQ(unit->kernel.m_sampleRate, 48000);
}

TEST_F(QuarviAudioUnitAllocation, ANewMaximumFrameCountGivesTheInputItsCapacity) {
    auto unit = running("EQ2S", 48000, 256);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->inputBus()->maxFrames, 256u);
    unit->deallocateRenderResources();
    EXPECT_EQ(unit->inputBus()->bufferList(), nullptr);
    // The new limit is set while no resources are held; the input bus takes it over at the next
    // allocation, going from 256 to 1024 frames.
    unit->setMaximumFramesToRender(1024);
    ASSERT_TRUE(unit->allocateRenderResources());
    EXPECT_EQ(unit->inputBus()->maxFrames, 1024u);
}

} // namespace
