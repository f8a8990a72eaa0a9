/*
 * Tests the compressor at three levels: the bare algorithm and its parameter store, the gain
 * reduction meter, and the whole processor and controller. Algorithm tests set parameters by id
 * and read back derived values or process sine blocks, while processor tests drive a rig block by
 * block and read its output meters. Meter values are normalized so that 1 means no reduction and
 * lower means deeper. Some tests skip themselves or change their expectations by build constants,
 * and the last group is compiled only for the application side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/effects/pluginset/CharacteristicsData.h"
#include "brimvale/effects/pluginset/CompressorAlgo.h"
#include "brimvale/effects/pluginset/CompressorController.h"
#include "brimvale/effects/pluginset/CompressorImp.h"
#include "brimvale/effects/pluginset/CompressorKmx.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/effects/pluginset/GainReductionMeter.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

using namespace plugintest;
using namespace Brimvale;
using namespace Brimvale::PluginSet::DynamicsPlugin;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;
// At 44100 Hz these 88 samples are just under 2 ms; the latency, dry-mix and bypass tests all
// depend on the value.
constexpr int32_t kLookAheadSamples = 88;


TEST(CompressorAlgoTest, ParametersReachTheCompressor) {
    CompressorAlgo algo(kBlock, kRate);
    algo.initialize();
    for (const auto& row : kCompressorTable)
        algo.setParameter(int32_t(row.id), row.defaultValue);
    EXPECT_EQ(algo.getLatencySamples(), kLookAheadSamples);
    EXPECT_EQ(algo.getParameter(CompressorAlgo::kLive), 0.0);
    algo.setParameter(CompressorAlgo::kLive, 1.0);
    EXPECT_EQ(algo.getLatencySamples(), 0);
    EXPECT_EQ(algo.getParameter(CompressorAlgo::kLive), 1.0);
    // Threshold -20 dB, ratio 2: automatic make-up 10^(10 x 0.025 / divisor).
    EXPECT_NEAR(algo.makeupTarget(), std::pow(10.0f, 0.25f / 3.0f), 1e-5);
    // Mode 1 halves the divisor from 3 to 1.5, which raises the target gain from about 1.21 to
    // 1.47.
    algo.setParameter(CompressorAlgo::kMakeupMode, 1.0);
    EXPECT_NEAR(algo.makeupTarget(), std::pow(10.0f, 0.25f / 1.5f), 1e-5);
    // A hold of zero still gives a length of 4, the floor this check pins down.
    algo.setParameter(CompressorAlgo::kHold, 0.0);
    EXPECT_EQ(algo.holdLength(), 4);
    algo.setParameter(CompressorAlgo::kRelease, 200.0);
    // Switching automatic release on and off again must bring back exactly the manual value, so
    // the comparison has no tolerance.
    const float manual = algo.release();
    algo.setParameter(CompressorAlgo::kAutoRelease, 1.0);
    algo.setParameter(CompressorAlgo::kAutoRelease, 0.0);
    EXPECT_EQ(algo.release(), manual);
}

TEST(CompressorImpTest, AStateWithMoreRecordsThanParametersIsIgnored) {
    CompressorImp imp(kBlock, kRate);
    StateStream tooLong;
    // Every record is valid by itself and would set parameter 0 to -40, so only the excess count
    // can explain why the value stays at -20.
    std::vector<std::pair<int32_t, double>> records(size_t(kCompressorPluginRows) + 1, {0, -40.0});
    tooLong.writeRecords(records);
    int32_t count = 0;
    // The caller consumes the 4-byte count, because readState takes it as an argument and
    // continues from the first record.
    tooLong.read(&count, 4, nullptr);
    imp.readState(&tooLong, count);
    EXPECT_EQ(imp.getParameterEntries()[0].value, -20.0);
    StateStream fits;
    fits.writeRecords({{0, -40.0}});
    fits.read(&count, 4, nullptr);
    imp.readState(&fits, count);
    EXPECT_EQ(imp.getParameterEntries()[0].value, -40.0);
}

/** A prepared, active compressor at the plug-in table's defaults. */
std::unique_ptr<CompressorAlgo> defaultCompressor(int32_t channels = 1) {
    auto algo = std::make_unique<CompressorAlgo>(kBlock, kRate);
    algo->initialize();
    algo->setChannelCounts(channels, channels, 0);
    // Parameters are addressed by the id in each row, not by the row index.
    for (int32_t i = 0; i < kCompressorPluginRows; ++i)
        algo->setParameter(int32_t(kCompressorPluginTable[i].id), kCompressorPluginTable[i].defaultValue);
    algo->setProcessing(true);
    return algo;
}

TEST(CompressorAlgoTest, HighRatioForcesTwentyAndRestoresTheLastRatio) {
    // The skip returns at run time only. The rest of the body is still compiled in both builds, so
    // the names it uses must exist in both.
    if constexpr (!kCompressorHasHighRatioAndDryMix) GTEST_SKIP() << kOnlyTheSynthSide;
    auto algo = defaultCompressor();
    EXPECT_EQ(algo->compressionRatio(), 2.0f);
    algo->setParameter(CompressorAlgo::kHighRatio, 1.0);
    EXPECT_EQ(algo->compressionRatio(), 20.0f);
    // A ratio set while high ratio is on is remembered but not applied. Switching off therefore
    // gives the new 4, not the 2 that was active before.
    algo->setParameter(CompressorAlgo::kRatio, 4.0);
    EXPECT_EQ(algo->compressionRatio(), 20.0f);
    algo->setParameter(CompressorAlgo::kHighRatio, 0.0);
    EXPECT_EQ(algo->compressionRatio(), 4.0f);
}

// Runs two compressors that differ only in dry mix on the same input. Their output difference must
// then equal the input, delayed by the reported latency.
TEST(CompressorAlgoTest, DryMixAddsTheInputAlignedWithTheCompressedSignal) {
    if constexpr (!kCompressorHasHighRatioAndDryMix) GTEST_SKIP() << kOnlyTheSynthSide;
    struct Case {
        double live;
        int32_t channels;
        int32_t latency;
    };
    const Case cases[] = {{1.0, 1, 0}, {0.0, 1, kLookAheadSamples}, {0.0, 2, kLookAheadSamples},
                          {0.0, 3, kLookAheadSamples}, {1.0, 3, 0}};
    for (const Case& c : cases) {
        // The trace number encodes the case: 31 is three channels with live on, 10 is one channel
        // with live off.
        SCOPED_TRACE(c.channels * 10 + int32_t(c.live));
        auto wet = defaultCompressor(c.channels);
        auto mixed = defaultCompressor(c.channels);
        for (CompressorAlgo* algo : {wet.get(), mixed.get()}) {
            algo->setParameter(CompressorAlgo::kLive, c.live);
            algo->setParameter(CompressorAlgo::kThreshold, -40.0);
            algo->setParameter(CompressorAlgo::kRatio, 8.0);
        }
        mixed->setParameter(CompressorAlgo::kDryMix, 100.0);
        std::vector<std::vector<float>> a(size_t(c.channels), std::vector<float>(kBlock));
        std::vector<std::vector<float>> b = a;
        std::vector<float> history;
        double worst = 0.0;
        for (int32_t block = 0; block < 20; ++block) {
            std::vector<float*> pa, pb;
            for (int32_t ch = 0; ch < c.channels; ++ch) {
                for (int32_t k = 0; k < kBlock; ++k) {
                    // The phase runs on across blocks and is offset by the channel number, so
                    // there are no jumps at block edges and the channels carry different signals.
                    const auto x = float(0.8 * std::sin(0.05 * double(block * kBlock + k) + ch));
                    a[size_t(ch)][size_t(k)] = b[size_t(ch)][size_t(k)] = x;
                    // Processing overwrites both buffers, so the untouched input is kept here for
                    // the later comparison. Only channel 0 is compared, hence only channel 0 is
                    // stored.
                    if (ch == 0) history.push_back(x);
                }
                pa.push_back(a[size_t(ch)].data());
                pb.push_back(b[size_t(ch)].data());
            }
            wet->process(pa.data(), pa.data(), kBlock); // in place
            mixed->process(pb.data(), pb.data(), kBlock);
            // Ten blocks are 5120 samples, about 0.116 s, which outlasts the ramp.
            if (block < 10) continue; // the dry ramp takes 0.1 s
            for (int32_t k = 0; k < kBlock; ++k) {
                // Index of the input sample that should now emerge. The first one compared is 5120
                // - 88 = 5032 with look-ahead, or 5120 in live mode.
                const int32_t at = block * kBlock + k - c.latency;
                const double dry = at >= 0 ? history[size_t(at)] : 0.0;
                worst = std::max(worst, std::fabs(double(b[0][size_t(k)] - a[0][size_t(k)]) - dry));
            }
        }
        EXPECT_LT(worst, 1e-4); // the float ramp lands within a few ulps of 1
        EXPECT_EQ(mixed->getLatencySamples(), c.latency);
    }
}

TEST(CompressorImpTest, AStateWithoutHighRatioAndDryMixTurnsBothOff) {
    if constexpr (!kCompressorHasHighRatioAndDryMix) GTEST_SKIP() << kOnlyTheSynthSide;
    CompressorImp imp(kBlock, kRate);
    // Looks a value up by id. The fallback of -1 equals none of the expected values, so a missing
    // row fails the test instead of passing as off.
    auto entry = [&](int32_t id) {
        for (int32_t i = 0; i < imp.getParameterCount(); ++i)
            if (imp.getParameterEntries()[i].id == id) return imp.getParameterEntries()[i].value;
        return -1.0;
    };
    ASSERT_EQ(imp.getParameterCount(), 16);
    int32_t count = 0;
    StateStream with;
    with.writeRecords({{CompressorAlgo::kHighRatio, 1.0}, {CompressorAlgo::kDryMix, 150.0}});
    with.read(&count, 4, nullptr);
    imp.readState(&with, count);
    EXPECT_EQ(entry(CompressorAlgo::kHighRatio), 1.0);
    EXPECT_EQ(entry(CompressorAlgo::kDryMix), 100.0); // clamped to the row
    // Read into the same object after both values were switched on, so the zeros below prove a
    // reset and not merely untouched defaults.
    StateStream without;
    without.writeRecords({{0, -30.0}});
    without.read(&count, 4, nullptr);
    imp.readState(&without, count);
    EXPECT_EQ(entry(CompressorAlgo::kHighRatio), 0.0);
    EXPECT_EQ(entry(CompressorAlgo::kDryMix), 0.0);
    EXPECT_EQ(entry(0), -30.0);
}

TEST(GainReductionMeterTest, MeterValuesAreClampedAndNeverMinusInfinity) {
    struct Case {
        double gain, range, expected;
    };
    // The scale is 1 + 20 log10(gain) / range, limited to 0..1. A gain of 10^-0.5 is -10 dB, which
    // is 0.5 on a 20 dB range; 10^-1.5 is -30 dB, which is 0.5 on 60 dB. Gains of zero or less
    // have no finite logarithm and must give 0.
    const Case cases[] = {{1.0, 20, 1.0}, {0.1, 20, 0.0}, {0.0, 20, 0.0}, {-1.0, 60, 0.0},
                          {std::pow(10.0, -0.5), 20, 0.5}, {2.0, 20, 1.0}, {std::pow(10.0, -1.5), 60, 0.5}};
    for (const Case& c : cases)
        EXPECT_NEAR(GainReductionMeter::normalized(c.gain, c.range), c.expected, 1e-9) << c.gain;
    // Values very near 1 snap to 1, and zero is raised to 0.001, which is -60 dB; values between
    // pass unchanged.
    EXPECT_EQ(GainReductionMeter::maximumValue(0.995), 1.0);
    EXPECT_EQ(GainReductionMeter::maximumValue(0.0), 0.001);
    EXPECT_EQ(GainReductionMeter::maximumValue(0.5), 0.5);
}

TEST(GainReductionMeterTest, PeakHoldKeepsTheDeepestValueForThreeQuartersOfASecond) {
    GainReductionMeter meter;
    meter.setup(kRate);
    EXPECT_EQ(meter.peakHold(0.5), 0.5);
    meter.advance(int32_t(kRate * 0.5));
    EXPECT_EQ(meter.peakHold(0.7), 0.5);
    EXPECT_EQ(meter.peakHold(0.4), 0.4); // deeper: taken, and the hold starts again
    // Now 1.2 s after the first peak but only 0.7 s after the deeper one, so 0.4 is still held
    // only because the hold restarted.
    meter.advance(int32_t(kRate * 0.7));
    EXPECT_EQ(meter.peakHold(0.8), 0.4);
    // Together with the 0.7 s this makes 0.76 s, just past the 0.75 s hold.
    meter.advance(int32_t(kRate * 0.06));
    EXPECT_EQ(meter.peakHold(0.8), 0.8);
    EXPECT_EQ(meter.peakHold(0.9), 0.9); // after the hold it follows
}

TEST(CompressorPlugin, LiveChangesTheLatencyAtTheNextActivation) {
    ProcessorRig<CompressorKmx> rig;
    EXPECT_EQ(rig.kmx->getLatencySamples(), uint32_t(kLookAheadSamples));
    auto* message = new Kmx::AudioMessage();
    message->setMessageId("changeLatency");
    message->attributes()->setFloat("latency", 1.0);
    // The message stores the new setting, but the reported latency stays at 88 until the processor
    // is deactivated and activated again.
    rig.kmx->notify(message);
    message->release();
    EXPECT_EQ(rig.kmx->getLatencySamples(), uint32_t(kLookAheadSamples));
    rig.kmx->setActive(false);
    rig.kmx->setActive(true);
    EXPECT_EQ(rig.kmx->getLatencySamples(), 0u);
    EXPECT_EQ(rig.kmx->storedLatencyValue(), 1.0);
}

TEST(CompressorPlugin, GainReductionMetersWithPeakHoldAndMaximum) {
    ProcessorRig<CompressorKmx> rig;
    std::vector<double> reduction, peakHold, maximum;
    auto run = [&](int32_t blocks, double level) {
        for (int32_t i = 0; i < blocks; ++i) {
            ASSERT_EQ(rig.block(1000.0, level), kResultOk);
            // Meter values are not negative, so a negative output is taken as no value for this
            // block. Skipping it for all three keeps the vectors equally long, which the
            // comparison by index below needs.
            if (rig.output(kGainReduction) < 0.0) continue;
            reduction.push_back(rig.output(kGainReduction));
            peakHold.push_back(rig.output(kGainReductionPeakHold));
            maximum.push_back(rig.output(kGainReductionMax));
        }
    };
    run(100, 0.005); // below the threshold: no reduction
    EXPECT_EQ(reduction.back(), 1.0);
    EXPECT_EQ(maximum.back(), 1.0);
    EXPECT_GE(rig.output(kCompressorFirstInputMeter), 0.0);
    run(200, 0.9); // loud: steady reduction
    const double deep = reduction.back();
    EXPECT_GT(deep, 0.0);
    EXPECT_LT(deep, 0.9);
    // The held maximum is on a 60 dB meter, the reduction on a 20 dB one.
    const double deepOnMaximumScale = (20.0 * deep - 20.0 + 60.0) / 60.0;
    // By this formula a reading of 0.5 becomes -10 dB, and that is 50 / 60 = 0.833 on the maximum
    // meter. The check is one-sided because the held maximum may be deeper than the last steady
    // value.
    EXPECT_LE(maximum.back(), deepOnMaximumScale + 1e-3);
    // Deeper reduction is a smaller number, so the held peak may never lie above the current
    // reading.
    for (size_t i = 0; i < reduction.size(); ++i)
        ASSERT_LE(peakHold[i], reduction[i] + 1e-12) << i;
    // 300 blocks last about 3.5 s, far beyond the 0.75 s hold, so the peak meter recovers while
    // the maximum does not.
    run(300, 0.005);
    EXPECT_EQ(reduction.back(), 1.0);
    EXPECT_EQ(peakHold.back(), 1.0);
    EXPECT_LE(maximum.back(), deepOnMaximumScale + 1e-3); // held until reset
    // Setting this parameter to 1 clears the held maximum; the quiet blocks after it bring in a
    // fresh reading.
    rig.set(42, 1.0);
    run(4, 0.005);
    EXPECT_EQ(maximum.back(), 1.0);
}

TEST(CompressorPlugin, TheReductionMeterSpansFortyDecibelsInTheSynthBuild) {
    const auto& rows = compressorMeterRows();
    // Returns 1.0 when no row has the id. The expected minimums are negative, so 1.0 can stand for
    // an absent scaled meter.
    auto minimumOf = [&](uint32_t id) {
        for (const auto& row : rows)
            if (row.id == id) return row.minimum;
        return 1.0;
    };
    const double range = kCompressorReductionRangeDb;
    EXPECT_EQ(rows.size(), kCompressorHasScaledReduction ? 30u : 29u);
    EXPECT_EQ(minimumOf(kGainReduction), -range);
    EXPECT_EQ(minimumOf(kGainReductionPeakHold), -range);
    EXPECT_EQ(minimumOf(kGainReductionScaled), kCompressorHasScaledReduction ? -40.0 : 1.0);
    EXPECT_EQ(range, kCompressorHasScaledReduction ? 40.0 : 20.0);

    ProcessorRig<CompressorKmx> rig;
    // The threshold runs over 60 dB up to 0, so 40/60 of the way up is -60 + 40 = -20 dB.
    rig.set(0, 40.0 / 60.0); // threshold -20 dB
    double reduction = -1.0, maximum = -1.0;
    for (int32_t i = 0; i < 200; ++i) {
        rig.block(1000.0, 0.9);
        if (rig.output(kGainReduction) < 0.0) continue;
        reduction = rig.output(kGainReduction);
        maximum = rig.output(kGainReductionMax);
    }
    // The reading must lie strictly inside the scale: a meter stuck at its lower end would no
    // longer show the true reduction, and the conversion below would not hold.
    ASSERT_GT(reduction, 0.0);
    ASSERT_LT(reduction, 0.95);
    // The same steady reduction on the 60 dB maximum meter.
    EXPECT_NEAR(maximum, (range * reduction - range + 60.0) / 60.0, 0.02);
}

TEST(CompressorController, HighRatioMarksTheCurveData) {
    if constexpr (!kCompressorHasHighRatioAndDryMix) GTEST_SKIP() << kOnlyTheSynthSide;
    auto* controller = new CompressorController();
    controller->initialize(static_cast<IHostApplication*>(Kmx::AudioHost::instance()));
    // The curve data must exist once initialize has run, as the calls below dereference it.
    ASSERT_NE(controller->curveData(), nullptr);
    controller->setNormalizedValue(kHighRatioId, 1.0);
    EXPECT_TRUE(controller->curveData()->isHighRatio());
    controller->setNormalizedValue(kHighRatioId, 0.0);
    EXPECT_FALSE(controller->curveData()->isHighRatio());
    controller->terminate();
    controller->release();
}

TEST(CompressorController, TheScaledReductionBendsTheDecibelCurve) {
    struct Case {
        float shownDb, scaledDb;
    };
    // The function maps gain to gain, so each case is converted from decibels and back. Small
    // reductions hardly change (-0.5 becomes -0.49), while deeper ones shrink more (-10 becomes
    // about -7.85).
    const Case cases[] = {{0.0f, 0.0f}, {-0.5f, -0.49f}, {-10.0f, -7.8523f}, {-3.0f, -2.4893f}};
    for (const Case& c : cases)
        EXPECT_NEAR(20.0f * std::log10(CompressorController::scaledReduction(std::pow(10.0f, c.shownDb / 20.0f))),
                    c.scaledDb, 1e-3)
            << c.shownDb;
    // Zero gain is checked directly, because its logarithm would be minus infinity.
    EXPECT_EQ(CompressorController::scaledReduction(0.0f), 0.0f);
}

TEST(CompressorPlugin, BypassKeepsTheLookAheadDelay) {
    ProcessorRig<CompressorKmx> rig;
    // The test tone has a period of 100 samples, so a delay of 88 samples cannot be mistaken for
    // no delay.
    rig.set(15, 1.0);
    for (int32_t i = 0; i < 30; ++i)
        rig.block(441.0, 0.5);
    // The output is the input of 88 samples before.
    const int64_t start = rig.t - kBlock;
    // Only the last block is compared. If rig.t is 15360, the block starts at 14848 and its first
    // output must equal input sample 14760.
    for (int32_t k = 0; k < kBlock; ++k)
        ASSERT_NEAR(rig.left[size_t(k)],
                    float(0.5 * std::sin(2.0 * M_PI * 441.0 * double(start + k - kLookAheadSamples) / kRate)), 1e-6)
            << k;
}

TEST(CompressorPlugin, TheMakeupModeFollowsTheHostUnlessTheStateStoresIt) {
    struct Case {
        const char* host;
        bool storeMode;
        double mode;
    };
    // Without a stored mode the host name decides; a stored 0 wins even under the host that would
    // otherwise give 1.
    const Case cases[] = {{"Cadenzo", false, 1.0}, {"Cadenzo", true, 0.0}, {"KRNVWrapper", false, 0.0}};
    for (const Case& c : cases) {
        auto* host = new NamedHost(c.host);
        {
            // The inner scope destroys the rig before the test gives up its own reference to the
            // host.
            ProcessorRig<CompressorKmx> rig(static_cast<Kmx::IHostApplication*>(host));
            StateStream state;
            if (c.storeMode)
                state.writeRecords({{0, -30.0}, {46, 0.0}});
            else
                state.writeRecords({{0, -30.0}});
            ASSERT_EQ(rig.kmx->setState(&state), kResultOk);
            const auto* entries = rig.kmx->algorithmAccessor()->getParameterEntries();
            for (int32_t i = 0; i < kCompressorRows; ++i)
                if (entries[i].id == 46) {
                    EXPECT_EQ(entries[i].value, c.mode) << c.host << " " << c.storeMode;
                }
        }
        host->release();
    }
}

#if defined(BRIMVALE_SIDE_APP)

/** Normalized on the table's range. */
double normalized(int32_t row, double plain) {
    // Takes a row index, not a parameter id: the ratio is row 1 here but is set through id 9.
    const auto& d = kCompressorTable[row];
    return (plain - d.minimum) / (d.maximum - d.minimum);
}

TEST(CompressorPlugin, ReductionTextsSnapToHalfDecibelsAndTheCurveFollowsThresholdAndRatio) {
    EffectRig rig("Compressor");
    auto* controller = dynamic_cast<CompressorController*>(rig.controller());
    ASSERT_NE(controller, nullptr);
    // Converts decibels to the 20 dB meter scale first: -3.4 becomes 0.83, whose text rounds to
    // the nearest half decibel, -3.5.
    auto text = [&](double dB) { return std::string(rig.fx->valueText(kGainReduction, (dB + 20.0) / 20.0)); };
    EXPECT_EQ(text(-3.4), "-3.5");
    EXPECT_EQ(text(-3.2), "-3.0");
    EXPECT_EQ(text(-3.8), "-4.0");
    EXPECT_EQ(text(0.0), "0.0");
    // The end point is the curve's output at full input: threshold position plus the remainder
    // divided by the ratio, 2/3 + (1/3) / 2 = 5/6.
    EXPECT_NEAR(controller->curveData()->endPoint(), 5.0 / 6.0, 1e-6); // -20 dB, 2:1
    controller->setNormalizedValue(9, normalized(1, 8.0));
    EXPECT_NEAR(controller->curveData()->endPoint(), 2.0 / 3.0 + (1.0 / 3.0) / 8.0, 1e-6);
    // A ratio of 8 reads back as 1, so it is the top of the parameter's range.
    EXPECT_NEAR(controller->normalizedValue(9), 1.0, 1e-6);
}

TEST(CompressorPlugin, TheReductionDisplayFallsAtOnceAndRecoversSlowly) {
    EffectRig rig("Compressor");
    auto* controller = dynamic_cast<CompressorController*>(rig.controller());
    ASSERT_NE(controller, nullptr);
    // Audio has to run and the rig has to idle first, so that the controller sees the meters as
    // processing.
    rig.run(0.05);
    rig.idle();
    ASSERT_TRUE(controller->metersProcessing());
    controller->setNormalizedValue(kGainReduction, 0.5);
    controller->onIdle();
    EXPECT_FLOAT_EQ(controller->normalizedValue(kGainReduction), 0.5f);
    // A rise is limited to 0.03 for each idle call, giving 0.53, 0.56 and 0.59; the last step is
    // only 0.01, so it stops at the target without overshooting.
    controller->setNormalizedValue(kGainReduction, 0.6);
    controller->onIdle();
    EXPECT_FLOAT_EQ(controller->normalizedValue(kGainReduction), 0.53f);
    controller->onIdle();
    EXPECT_FLOAT_EQ(controller->normalizedValue(kGainReduction), 0.56f);
    controller->onIdle();
    EXPECT_FLOAT_EQ(controller->normalizedValue(kGainReduction), 0.59f);
    controller->onIdle();
    EXPECT_FLOAT_EQ(controller->normalizedValue(kGainReduction), 0.6f);
}

TEST(CompressorPlugin, CompressesThroughTheHostInterface) {
    EffectRig rig("Compressor");
    EXPECT_EQ(rig.fx->latencySamples(), uint32_t(kLookAheadSamples));
    rig.set(0, normalized(0, -30.0));
    rig.set(9, normalized(1, 4.0));
    // Make-up gain would lift the output and blur the limits below.
    rig.set(10, 0.0); // no make-up
    rig.run(1.0, 1000.0, 0.5);
    // An input of 0.5 is about -6 dB, 24 dB over the threshold. At 4:1 that leaves 6 dB over, -24
    // dB or about 0.063, which the two loose limits enclose.
    EXPECT_LT(rig.peak(), 0.3f);
    EXPECT_GT(rig.peak(), 0.05f);
}

#endif

} // namespace
