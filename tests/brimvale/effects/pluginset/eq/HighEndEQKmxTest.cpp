/*
 * Tests the equalizer as a processing plugin: parameter changes enter with a block, become plain
 * values and reach the algorithm behind the accessor. Meters leave as output changes of the block,
 * whereas spectra are buffered during processing and sent to the peer from onIdle(). State is
 * written and read as a count followed by fixed-size records. The fixture prepares the plugin with
 * a host and a recording peer, and the expected figures rest on 48000 Hz and blocks of up to 512
 * frames.
 */
#include "brimvale/effects/pluginset/eq/HighEndEQKmx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brimvale/effects/pluginset/eq/HighEndEQAcc.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"

namespace {

using namespace Brimvale::PluginSet::HighendEQPlugin;
using effecttest::Block;

class HighEndEQKmxTest : public ::testing::Test {
protected:
    HighEndEQKmxTest() { effecttest::prepare(*eq, host, peer); }
    ~HighEndEQKmxTest() override {
        eq->terminate();
        eq->release();
        peer->release();
        host->release();
    }
    Algo32::HighEndEQAcc& accessor() {
        return *dynamic_cast<Algo32::HighEndEQAcc*>(eq->algorithmAccessor()->algo32Accessor());
    }
    /** Runs `blocks` blocks of 512 frames, handing the idle thread a turn after each when asked. */
    void run(int32_t blocks, bool idle) {
        Block b(512, 0.25f);
        for (int32_t i = 0; i < blocks; ++i) {
            // Clears the previous block's changes, so that only the constant signal carries on
            // from block to block.
            b.clearChanges();
            eq->process(b.data);
            if (idle) eq->onIdle();
        }
    }

    Brimvale::Kmx::AudioHost* host = new Brimvale::Kmx::AudioHost();
    effecttest::RecordingPeer* peer = new effecttest::RecordingPeer();
    HighEndEQKmx* eq = new HighEndEQKmx();
};

TEST_F(HighEndEQKmxTest, StateHoldsTheTwentySevenRowsInTableOrder) {
    Brimvale::FDynamicMemoryStream stream;
    ASSERT_EQ(eq->getState(&stream), Brimvale::kResultOk);
    // A record takes 140 bytes in the stream, but the leading count reckons 144 for each: 27 * 144
    // = 3888, while the stream holds 4 + 27 * 140 = 3784 bytes. Readers must not take the count
    // for the byte length.
    ASSERT_EQ(stream.getSize(), 4 + 27 * 140);
    int32_t count = 0, lastId = 0;
    std::memcpy(&count, stream.getData(), 4);
    // The id sits 128 bytes into its record, so the last one is at 4 + 26 * 140 + 128 = 3772.
    std::memcpy(&lastId, stream.getData() + 4 + 26 * 140 + 128, 4);
    EXPECT_EQ(count, 3888);
    EXPECT_EQ(lastId, kShowSpectrumId);
}

TEST_F(HighEndEQKmxTest, NormalizedChangesReachTheAlgorithmAsPlainValues) {
    struct Case {
        uint32_t id;
        double normalized, plain;
    } cases[] = {{5, 0.5, 1000.0}, {5, 0.0, 20.0}, {5, 1.0, 20000.0}, {1, 0.25, 68.07}, {13, 0.75, 5736.87},
                 {17, 0.75, 3.0},  {2, 0.75, 12.0}, {63, 1.0, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(eq->plainValue(c.id, c.normalized), c.plain, 0.01) << c.id << " " << c.normalized;
    Block b(64);
    b.change(9, 0.5);
    b.change(18, 0.75);
    eq->process(b.data);
    double band3[5] = {}, reference[5] = {};
    Algo32::HighendEQAlgo expected(512, 0, 48000.0);
    expected.setParameter(9, 1000.0);
    expected.setParameter(18, 3.0);
    // Normalized 0.75 is type index 3, which band 4 maps to filter type 0.
    EXPECT_EQ(accessor().equalizer().bandType(3), 0u);
    accessor().equalizer().copyBandCoefficients(2, 0, band3);
    expected.copyBandCoefficients(2, 0, reference);
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(band3[k], reference[k]);
}

TEST_F(HighEndEQKmxTest, OutputMetersAreReadAndClearedPerChannel) {
    run(1, false);
    EXPECT_FLOAT_EQ(float(accessor().getParameter(42)), 0.25f);
    EXPECT_FLOAT_EQ(float(accessor().getParameter(43)), 0.25f);
    // Reading a channel's meter resets that channel alone: 43 still held its level after 42 was
    // read. The maximum is kept separately, as it survives both reads.
    EXPECT_EQ(accessor().getParameter(42), 0.0);
    EXPECT_FLOAT_EQ(float(accessor().getParameter(kOutputMaxLevelId)), 0.25f);
    // The meters go out as output changes, also while bypassed.
    Block b(512, 0.25f);
    b.change(kBypassId, 1.0);
    int32_t points = 0;
    for (int i = 0; i < 4; ++i) {
        b.outChanges->clearQueue();
        eq->process(b.data);
        points += b.outChanges->queueCount();
        // The bypass change is sent with the first block only; the queue of output changes is
        // emptied before each block, so the counts add up without repeats.
        b.changes->clearQueue();
    }
    EXPECT_TRUE(eq->isBypassed());
    EXPECT_GE(points, 3); // two channels and the maximum
}

TEST_F(HighEndEQKmxTest, SpectraGoOutOnlyWhileShownAndOnePerWaitingBuffer) {
    run(20, true);
    EXPECT_EQ(peer->count(HighEndEQKmx::kSpectraMessage), 0);

    Block on(512, 0.25f);
    on.change(kShowSpectrumId, 1.0);
    // The switch is sent in a block of its own because run() builds a block without changes.
    eq->process(on.data);
    EXPECT_TRUE(eq->isSpectrumShown());
    EXPECT_TRUE(accessor().isSpectrumShown());
    run(20, true); // 10240 frames: 13.3 meter intervals of 768 frames
    const int32_t sent = peer->count(HighEndEQKmx::kSpectraMessage);
    EXPECT_GE(sent, 13);
    EXPECT_LE(sent, 14);
    for (const auto& [id, size] : peer->received)
        if (id == HighEndEQKmx::kSpectraMessage) {
            // Two spectra of 2048 floats at 4 bytes each.
            EXPECT_EQ(size, 16384u);
        }

    // Without an idle turn the waiting buffer is left alone: one message when idle comes.
    run(20, false);
    EXPECT_TRUE(eq->isSpectrumPending());
    eq->onIdle();
    // The second turn finds nothing waiting and must not send the same buffer again.
    eq->onIdle();
    EXPECT_EQ(peer->count(HighEndEQKmx::kSpectraMessage), sent + 1);
    EXPECT_FALSE(eq->isSpectrumPending());
}

TEST_F(HighEndEQKmxTest, StatesWithMoreRecordsThanRowsAreIgnored) {
    // One record over the 27 rows: had the state been applied, gain 6 would read 9. The call still
    // reports success, so hosts see no error.
    std::vector<std::pair<int32_t, double>> records(28, {6, 9.0});
    Brimvale::FDynamicMemoryStream tooLong;
    effecttest::writeState(tooLong, 28 * 144, records);
    ASSERT_EQ(eq->setState(&tooLong), Brimvale::kResultOk);
    EXPECT_EQ(accessor().getParameterEntries()[6].value, 0.0);

    // Unknown ids are skipped, the others applied and clamped; the spectrum switch follows.
    Brimvale::FDynamicMemoryStream fits;
    effecttest::writeState(fits, 3 * 144, {{99, 1.0}, {6, 40.0}, {kShowSpectrumId, 1.0}});
    ASSERT_EQ(eq->setState(&fits), Brimvale::kResultOk);
    EXPECT_EQ(accessor().getParameterEntries()[6].value, 24.0);
    EXPECT_TRUE(eq->isSpectrumShown());
}

TEST_F(HighEndEQKmxTest, SixtyFourBitSamplesAreRefusedAndTheTailIsTenSeconds) {
    EXPECT_EQ(eq->canProcessSampleSize(Brimvale::Kmx::kSample64), Brimvale::kResultFalse);
    EXPECT_EQ(eq->canProcessSampleSize(Brimvale::Kmx::kSample32), Brimvale::kResultOk);
    Brimvale::Kmx::ProcessSetup setup;
    setup.symbolicSampleSize = Brimvale::Kmx::kSample64;
    setup.sampleRate = 48000.0;
    setup.maxSamplesPerBlock = 512;
    EXPECT_NE(eq->setupProcessing(setup), Brimvale::kResultOk);
    // Ten seconds at 48000 Hz.
    EXPECT_EQ(eq->getTailSamples(), 480000u);
    EXPECT_EQ(eq->parameterTable().count(), kEQRows);
}

} // namespace
