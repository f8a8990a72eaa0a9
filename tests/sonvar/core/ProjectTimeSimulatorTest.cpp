/*
 * Drives a transport that can be started from inside a block, with or without a host supplying the
 * time. Blocks are played as beginBlock, an optional requestStart, then endBlock, and the result
 * is read through getProcessContext, whose argument chooses between the answer for the host (true)
 * and the simulated one (false). The start offset sets the position, endBlock moves it on by the
 * block length, and the transport lasts from block to block only while requests keep coming.
 */
#include <gtest/gtest.h>

#include "sonvar/core/ProjectTimeSimulator.h"

namespace {

using Brimvale::Kmx::ProcessContext;
using Brimvale::Kmx::ProcessData;
using Sonvar::ProjectTimeSimulator;

// Without a host argument the block carries a null context, and the simulator falls back to 120
// BPM in 4/4, as the first test checks.
ProcessData simulatorBlock(int32_t samples, ProcessContext* host = nullptr) {
    ProcessData data;
    data.numSamples = samples;
    data.processContext = host;
    return data;
}

ProcessContext simulatorHostContext(bool playing, double tempo) {
    ProcessContext host;
    host.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | (playing ? ProcessContext::kPlaying : 0);
    host.sampleRate = 44100;
    host.tempo = tempo;
    host.timeSigNumerator = 3;
    host.timeSigDenominator = 4;
    return host;
}

TEST(ProjectTimeSimulatorTest, AStartAtAnOffsetWithoutHostContextPutsQuarterZeroThere) {
    ProjectTimeSimulator simulator;
    const ProcessData block = simulatorBlock(512);
    simulator.beginBlock(block, 44100);
    EXPECT_TRUE(simulator.requestStart(64, 0));
    // The reference stays bound over endBlock and the next block, so later checks read the same
    // context object, updated in place.
    const ProcessContext& time = *simulator.getProcessContext(false);
    EXPECT_EQ(time.projectTimeSamples, -64);
    // 120 quarters a minute are 2 a second, so 64 samples before the start is -64 / 44100 * 2,
    // about -0.0029 quarters.
    EXPECT_NEAR(time.projectTimeMusic, -64.0 / 44100 * 2, 1e-12);
    EXPECT_NE(time.state & ProcessContext::kPlaying, 0u);
    EXPECT_TRUE(simulator.requestStart(64, 0));  // the same start again in its block
    EXPECT_FALSE(simulator.requestStart(32, 0)); // another offset
    simulator.endBlock(block);
    EXPECT_EQ(time.projectTimeSamples, 448);
    EXPECT_NEAR(time.projectTimeMusic, 448.0 / 44100 * 2, 1e-12);
    EXPECT_DOUBLE_EQ(time.barPositionMusic, time.projectTimeMusic);
    EXPECT_DOUBLE_EQ(time.tempo, 120.0);
    EXPECT_EQ(time.timeSigNumerator, 4);
    EXPECT_EQ(time.frameRate[0], 30);

    simulator.beginBlock(block, 44100);
    // The refused request still counts as asking for the transport: the block ends running, at 448
    // + 512 = 960 samples.
    EXPECT_FALSE(simulator.requestStart(0, 0)); // running from the earlier block
    simulator.endBlock(block);
    EXPECT_EQ(time.projectTimeSamples, 960);
    EXPECT_TRUE(simulator.isRunning());
}

TEST(ProjectTimeSimulatorTest, WhileTheHostPlaysMode1IsRefusedAndOtherModesStart) {
    for (int32_t mode : {1, 0}) {
        ProjectTimeSimulator simulator;
        ProcessContext host = simulatorHostContext(true, 100);
        const ProcessData block = simulatorBlock(256, &host);
        simulator.beginBlock(block, 48000);
        // Mode 1 gives way to a playing host, while mode 0 starts regardless. In the tempo test
        // mode 1 does start, because that host is stopped.
        EXPECT_EQ(simulator.requestStart(0, mode), mode != 1) << "mode " << mode;
        simulator.endBlock(block);
        EXPECT_EQ(simulator.isRunning(), mode != 1);
        EXPECT_TRUE(simulator.wasHostPlaying());
        EXPECT_EQ(simulator.getProcessContext(true), simulator.getProcessContext(true)); // stable
        EXPECT_DOUBLE_EQ(simulator.getProcessContext(true)->tempo, 100.0);
        EXPECT_EQ(simulator.getProcessContext(false)->timeSigNumerator, 3);
    }
}

TEST(ProjectTimeSimulatorTest, ABlockWithoutARequestStopsTheTransport) {
    ProjectTimeSimulator simulator;
    const ProcessData block = simulatorBlock(128);
    simulator.beginBlock(block, 44100);
    simulator.requestStart(0, 0);
    simulator.endBlock(block);
    // No request is made in this block. It still reports playing until its end, and endBlock is
    // what turns the transport off.
    simulator.beginBlock(block, 44100);
    EXPECT_NE(simulator.getProcessContext(false)->state & ProcessContext::kPlaying, 0u);
    simulator.endBlock(block);
    EXPECT_FALSE(simulator.isRunning());
    simulator.beginBlock(block, 44100);
    EXPECT_EQ(simulator.getProcessContext(false)->state & ProcessContext::kPlaying, 0u);
    EXPECT_TRUE(simulator.requestStart(10, 0)); // starts again, counted from the new offset
    EXPECT_EQ(simulator.getProcessContext(false)->projectTimeSamples, -10);
}

TEST(ProjectTimeSimulatorTest, AHostTempoChangeSwitchesFromRecomputingToAccumulating) {
    ProjectTimeSimulator simulator;
    ProcessContext host = simulatorHostContext(false, 120);
    const ProcessData block = simulatorBlock(441, &host);
    simulator.beginBlock(block, 44100);
    simulator.requestStart(0, 1);
    simulator.endBlock(block); // 0.01 s at 2 quarters a second
    const ProcessContext& time = *simulator.getProcessContext(false);
    EXPECT_NEAR(time.projectTimeMusic, 0.02, 1e-12);
    // The block points at host, so the new tempo reaches the next beginBlock without rebuilding
    // the block.
    host.tempo = 60;
    simulator.beginBlock(block, 44100);
    simulator.requestStart(0, 1);
    simulator.endBlock(block);
    // Accumulated: 0.02 + 0.01 s at one quarter a second (recomputing would give 0.02).
    EXPECT_NEAR(time.projectTimeMusic, 0.03, 1e-12);
}

TEST(ProjectTimeSimulatorTest, ABlockWithoutHostContextNoLongerAnswersTheHostAsPlaying) {
    ProjectTimeSimulator simulator;
    ProcessContext host = simulatorHostContext(true, 90);
    simulator.beginBlock(simulatorBlock(64, &host), 44100);
    EXPECT_DOUBLE_EQ(simulator.getProcessContext(true)->tempo, 90.0);
    simulator.endBlock(simulatorBlock(64, &host));
    simulator.beginBlock(simulatorBlock(64), 44100);
    EXPECT_EQ(simulator.getProcessContext(true), simulator.getProcessContext(false));
    EXPECT_DOUBLE_EQ(simulator.getProcessContext(true)->tempo, 120.0);
    // The continuous count took in the first block's 64 samples although no start was requested.
    EXPECT_EQ(simulator.getProcessContext(false)->continousTimeSamples, 64);
}

} // namespace
