/*
 * Tests the limiter at three levels: the algorithm accessor alone, the processor running audio
 * blocks, and the controller that turns values into texts and display movement. The accessor takes
 * plain values, while the processor and controller tests mostly work with normalized ones.
 * Reduction meters run backwards, with 1 for no reduction and 0 for the full scale. The processor
 * announces a display reset by message, and a controller test sends the same message to see the
 * display go back to its rest position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "brimvale/effects/pluginset/BWLimiterAcc.h"
#include "brimvale/effects/pluginset/BWLimiterTable.h"
#include "brimvale/effects/pluginset/ChannelBWLimiterController.h"
#include "brimvale/effects/pluginset/ChannelBWLimiterKmx.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/pluginset/VuMeterPhData.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

using namespace plugintest;
using namespace Brimvale;
using namespace Brimvale::PluginSet::DynamicsPlugin;

namespace {

// Reaches through the plugin to the 32-bit algorithm, to see state that no parameter reports. The
// accessor must exist and be a BWLimiterAcc, since the cast result is dereferenced at once.
BWLimiterAcc& accessorOf(ChannelBWLimiterKmx& kmx) {
    return *dynamic_cast<BWLimiterAcc*>(kmx.algorithmAccessor()->algo32Accessor());
}

/** The normalized value of a plain one on a row of the limiter's table. */
double normalized(int32_t row, double plain) {
    const ParameterDescriptor& d = kBWLimiterTable[row];
    return (plain - d.minimum) / (d.maximum - d.minimum);
}

TEST(BWLimiterAccTest, LatencyIsTheMillisecondOfLookAheadAndTheTailTenSeconds) {
    struct Case {
        double rate;
        int32_t latency;
    };
    // One millisecond at 44100 is 44.1 samples, cut to 44. The tail at that rate is 441000
    // samples.
    for (const Case& c : {Case{44100.0, 44}, Case{48000.0, 48}, Case{96000.0, 96}}) {
        BWLimiterAcc acc(512, c.rate);
        acc.setChannelCounts(2, 2, 0);
        EXPECT_EQ(acc.getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ(acc.getTailSamples(), int32_t(c.rate * 10.0)) << c.rate;
    }
    BWLimiterAcc acc(512, 44100.0);
    EXPECT_NE(acc.setChannelCounts(2, 1, 0), 0);
    EXPECT_NE(acc.setChannelCounts(0, 0, 0), 0);
}

TEST(BWLimiterAccTest, OversampledOutputMetersCatchPeaksBetweenSamples) {
    // A quarter-rate sine 45 degrees off its peaks: every sample is at 0.707 of the true peak.
    for (bool oversampled : {false, true}) {
        BWLimiterAcc acc(512, 48000.0);
        acc.setChannelCounts(2, 2, 0);
        acc.setProcessing(true);
        // This is a plain value, 0 dB, so the signal of 0.5 passes unlimited. In the plugin tests
        // a normalized 0.0 stands for -20 dB instead.
        acc.setParameter(kLimiterThreshold, 0.0);
        acc.setParameter(kLimiterOversample, oversampled ? 1.0 : 0.0);
        std::vector<float> left(512), right(512);
        float* io[] = {left.data(), right.data()};
        double level = 0.0;
        for (int32_t block = 0; block < 4; ++block) {
            // The phase starts again at k = 0 in each block, yet the sine is continuous because
            // 512 is a multiple of its period of 4 samples.
            for (int32_t k = 0; k < 512; ++k)
                left[size_t(k)] = right[size_t(k)] =
                    0.5f * float(std::sin(std::numbers::pi / 2.0 * double(k) + std::numbers::pi / 4.0));
            acc.process(io, io, 512);
            // Reading the meter takes its value, so the level kept is that of the last block
            // alone, when the oversampling filters have settled. Without oversampling the meter
            // sees 0.5 * 0.707, about 0.354.
            level = acc.getParameter(kLimiterFirstOutputMeter);
        }
        EXPECT_NEAR(level, oversampled ? 0.5 : 0.5 * std::sqrt(0.5), 0.02) << oversampled;
        EXPECT_EQ(acc.getParameter(kLimiterFirstOutputMeter), 0.0); // taken by the read
        EXPECT_NEAR(acc.getParameter(kLimiterFirstInputMeter), 0.5 * (oversampled ? 1.0 : std::sqrt(0.5)), 0.02);
        EXPECT_GT(acc.getParameter(kLimiterInputMax), 0.3);
        acc.resetInputPeak(); // "resetMaxLevelIn"
        EXPECT_EQ(acc.getParameter(kLimiterInputMax), 0.0);
    }
}

TEST(BWLimiterPlugin, OversamplingIsOffAfterCreationUntilAStateTurnsItOn) {
    ProcessorRig<ChannelBWLimiterKmx> rig;
    // The table's default is on, but the created plugin runs with oversampling off. The two must
    // not be assumed equal; a state with this one record switches it on, and the latency is still
    // 44 samples.
    EXPECT_EQ(kBWLimiterTable[6].defaultValue, 1.0);
    EXPECT_FALSE(accessorOf(*rig.kmx).isOversampling());
    EXPECT_FALSE(accessorOf(*rig.kmx).limiter().isTruePeak());
    EXPECT_TRUE(accessorOf(*rig.kmx).limiter().isLinkedProcessing());
    EXPECT_FLOAT_EQ(accessorOf(*rig.kmx).limiter().releaseTime(), 5.0f);
    StateStream stream;
    stream.writeRecords({{kLimiterOversample, 1.0}});
    ASSERT_EQ(rig.kmx->setState(&stream), kResultOk);
    EXPECT_TRUE(accessorOf(*rig.kmx).isOversampling());
    EXPECT_TRUE(accessorOf(*rig.kmx).limiter().isTruePeak());
    EXPECT_EQ(rig.kmx->getLatencySamples(), 44u);
    EXPECT_EQ(rig.kmx->getTailSamples(), 441000u);
}

TEST(BWLimiterPlugin, ReductionMetersAreClampedToTheirScales) {
    struct Case {
        double amplitude;   // into a -20 dB threshold
        double reduction;   // id 41 on its 40 dB scale
        double maximum;     // id 42 on its 60 dB scale
        double tolerance;
    };
    // Full scale into -20 dB needs 20 dB of reduction: 1 - 20/40 = 0.5 on the first scale and 1 -
    // 20/60 = 0.667 on the second. An amplitude of 1000 is +60 dB and needs 80 dB, so the first
    // meter stops at 0 and the maximum at 0.001.
    const Case cases[] = {
        {0.05, 1.0, 1.0, 0.0},              // below the threshold: no reduction
        {1.0, 0.5, 40.0 / 60.0, 0.02},      // 20 dB
        {1000.0, 0.0, 0.001, 0.0},          // 80 dB: beyond both scales
    };
    for (const Case& c : cases) {
        ProcessorRig<ChannelBWLimiterKmx> rig;
        rig.set(kLimiterThreshold, 0.0);
        double reduction = -1, maximum = -1, hold = -1;
        for (int32_t i = 0; i < 80; ++i) {
            ASSERT_EQ(rig.block(1000.0, c.amplitude), kResultOk);
            // A negative output means the meter wasn't written in this block. Skipping such blocks
            // keeps the last written values, and the initial -1 would fail the checks below if
            // none was ever written.
            if (rig.output(kLimiterReduction) < 0.0) continue;
            reduction = rig.output(kLimiterReduction);
            maximum = rig.output(kLimiterReductionMax);
            hold = rig.output(kLimiterReductionPeakHold);
            ASSERT_GE(rig.output(kLimiterFirstInputMeter), 0.0);
            ASSERT_GE(rig.output(kLimiterOutputMax), 0.0);
        }
        EXPECT_NEAR(reduction, c.reduction, c.tolerance) << c.amplitude;
        EXPECT_NEAR(maximum, c.maximum, c.tolerance) << c.amplitude;
        // On the inverted scale a lower number is more reduction, so the held peak can't lie above
        // the current value.
        EXPECT_LE(hold, reduction + 1e-12) << c.amplitude;
        EXPECT_LE(rig.peak(), 0.1f + 1e-4f) << c.amplitude; // never above the threshold
    }
}

TEST(BWLimiterPlugin, MetersGoOnWhileBypassedAndBypassResetsTheDisplay) {
    // The plugin is set up by hand here because the test needs the peer that records messages.
    auto* host = new Kmx::AudioHost();
    auto* peer = new effecttest::RecordingPeer();
    auto* kmx = static_cast<ChannelBWLimiterKmx*>(static_cast<IAudioProcessor*>(ChannelBWLimiterKmx::create(nullptr)));
    effecttest::prepare(*kmx, host, peer, 44100.0);
    EXPECT_EQ(kmx->getBusCount(kAudio, kInput), 1);
    effecttest::Block block(512, 0.25f);
    // Parameter 14 is the bypass. The change goes out with the first block alone, as
    // clearChanges() empties the lists after each one; that also keeps the count of written meters
    // from including old entries.
    block.change(14, 1.0);
    int32_t written = 0;
    for (int32_t i = 0; i < 10; ++i) {
        ASSERT_EQ(kmx->process(block.data), kResultOk);
        for (int32_t q = 0; q < block.outChanges->queueCount(); ++q)
            written += block.outChanges->queueAt(q)->parameterId() == uint32_t(kLimiterReduction) ? 1 : 0;
        block.clearChanges();
    }
    EXPECT_TRUE(kmx->isBypassed());
    EXPECT_GT(written, 0);
    // Ten bypassed blocks send one reset, at the switch. Deactivating sends another.
    EXPECT_EQ(peer->count("resetGRMeter"), 1);
    kmx->setActive(false);
    EXPECT_EQ(peer->count("resetGRMeter"), 2);
    kmx->terminate();
    kmx->release();
    peer->release();
    host->release();
}

using LimiterController = ControllerRig<ChannelBWLimiterController>;

TEST(BWLimiterController, TextsOfLevelsAndReductions) {
    LimiterController rig(ChannelBWLimiterController::create(nullptr));
    struct Case {
        uint32_t id;
        double normalized;
        const char* text;
    };
    // Reductions are rounded to half a decibel: 20.2 gives -20.0, 20.3 gives -20.5 and 20.8 gives
    // -21.0. Ids 17 and 40 span 63 dB from -60, so 0.5 reads -28.5. Id 43 holds a linear level,
    // where 0.1 is -20 dB.
    const Case cases[] = {
        {41, 0.5, "-20.0"},          {41, 1.0 - 20.2 / 40.0, "-20.0"}, {41, 1.0 - 20.3 / 40.0, "-20.5"},
        {45, 1.0 - 20.8 / 40.0, "-21.0"}, {45, 0.0, "-40.0"},      {17, 0.5, "-28.5"},
        {40, 60.0 / 63.0, "0.0"},    {43, 0.1, "-20.0"},          {44, 1.0, "0.0"},
        {10, 1.0, "On"},             {15, 0.0, "Off"},            {0, 0.5, "-10.0"},
        {2, normalized(1, 500.0), "500.0"}, {11, 1.0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.text(c.id, c.normalized), c.text) << c.id << " " << c.normalized;
    EXPECT_EQ(rig.controller->createView("editor"), nullptr);
}

TEST(BWLimiterController, TheReductionDisplayDropsAtOnceAndRecoversSlowly) {
    LimiterController rig(ChannelBWLimiterController::create(nullptr));
    auto& c = *rig.controller;
    // A lower target is shown at the next idle call. A higher one is approached by at most 0.03
    // per call, so 0.5 to 0.6 takes four calls and the last step is cut to end exactly on the
    // target.
    const std::pair<double, float> steps[] = {{0.5, 0.5f}, {0.6, 0.53f}, {0.6, 0.56f}, {0.6, 0.59f}, {0.6, 0.6f},
                                              {0.1, 0.1f}};
    for (const auto& [target, shown] : steps) {
        c.setNormalizedValue(kLimiterReduction, target);
        c.onIdle();
        EXPECT_FLOAT_EQ(float(c.normalizedValue(kLimiterReduction)), shown) << target;
    }
    auto* message = new Kmx::AudioMessage();
    message->setMessageId("resetGRMeter");
    message->attributes()->setFloat("value", 0.0);
    EXPECT_EQ(c.notify(message), kResultOk);
    message->release();
    // The reset moves the target to 1, the end of the scale without reduction, although the
    // message carries 0.0.
    EXPECT_EQ(c.displayTarget(), 1.0f);
}

TEST(BWLimiterController, GainRedResetWhileOnResetsTheDisplayedMaximum) {
    LimiterController rig(ChannelBWLimiterController::create(nullptr));
    auto& c = *rig.controller;
    c.setNormalizedValue(kLimiterReductionMax, 0.3);
    // The maximum is reset when the parameter is set to on while it is on already. The first call
    // just stores the new state, and the second one acts.
    c.setNormalizedValue(kLimiterResetMaximum, 1.0); // stored: the reset was off
    EXPECT_NEAR(c.normalizedValue(kLimiterReductionMax), 0.3, 1e-6);
    EXPECT_EQ(c.normalizedValue(kLimiterResetMaximum), 1.0);
    c.setNormalizedValue(kLimiterResetMaximum, 1.0);
    EXPECT_EQ(c.normalizedValue(kLimiterReductionMax), 1.0);
}

TEST(BWLimiterController, AResetRequestOfAMeterZeroesItsMaximum) {
    LimiterController rig(ChannelBWLimiterController::create(nullptr));
    auto& c = *rig.controller;
    for (int32_t side = 0; side < 2; ++side) {
        const uint32_t maximumId = side == 0 ? kLimiterInputMax : kLimiterOutputMax;
        Kmx::VuMeterData* meters = side == 0 ? c.inputMeters() : c.outputMeters();
        ASSERT_NE(dynamic_cast<Kmx::VuMeterPhData*>(meters), nullptr);
        // The qualified call goes straight to the base class, so the controller's own handling of
        // a set value can't interfere with the planted 0.5.
        c.EditController2::setNormalizedValue(maximumId, 0.5);
        // Input and output meters send the same message; the sender alone tells the controller
        // which maximum to clear.
        c.update(static_cast<IDependent*>(meters), Kmx::VuMeterData::kResetMaxMessage);
        EXPECT_EQ(c.normalizedValue(maximumId), 0.0) << side;
    }
}

TEST(BWLimiterController, EveryGenericRepresentationHoldsTheThreshold) {
    LimiterController rig(ChannelBWLimiterController::create(nullptr));
    for (const char* name : {"Generic 2 Cells", "Generic 4 Cells", "Generic 8 Cells"}) {
        const auto [result, xml] = rig.representation(name);
        EXPECT_EQ(result, kResultOk) << name;
        // The limiter fills a single cell whatever the number offered. A name outside the three
        // known ones is answered with kResultFalse.
        EXPECT_EQ(cellIds(xml), std::vector<int32_t>{0}) << name;
        EXPECT_NE(xml.find("knob"), std::string::npos) << name;
    }
    EXPECT_EQ(rig.representation("Generic 1 Cell").first, kResultFalse);
}

} // namespace
