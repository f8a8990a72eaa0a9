/*
 * Drives the noise gate as a bare algorithm, as the layer whose meters are cleared by reading, and
 * as a plug-in with its controller. The algorithm tests share a fixture that loads the table's
 * defaults, runs blocks of a sine through the gate in place and answers the left peak, so opening
 * and closing are mostly judged by level. The gate keeps its gain from block to block, so a test
 * of closing first needs loud blocks to open it. The plug-in tests read meters and state from the
 * rig's output changes instead, and the controller tests compare texts, typed values and remote
 * layouts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brimvale/effects/pluginset/ChannelGateAlgo.h"
#include "brimvale/effects/pluginset/ChannelGateController.h"
#include "brimvale/effects/pluginset/ChannelGateImp.h"
#include "brimvale/effects/pluginset/ChannelGateKmx.h"
#include "brimvale/effects/pluginset/ChannelGateTable.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

using namespace plugintest;
using namespace Brimvale;
using namespace Brimvale::PluginSet::DynamicsPlugin;
using BRIMVALE_DSP_NAMESPACE::Dynamics;

namespace {

constexpr double kRate = 44100.0;
// At 44.1 kHz a block lasts 512 / 44100 s, about 11.6 ms; the block counts in the tests below are
// times in this unit.
constexpr int32_t kBlock = 512;

// A stereo gate with the table's defaults, ready to process. A test then sets just the parameters
// it is about, so a changed default in the table can shift the results here.
struct Algo {
    ChannelGateAlgo gate{kBlock, kRate};
    // The parentheses matter: braces around kBlock would make a vector with the one element 512
    // instead of 512 zeros.
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    Algo() {
        gate.initialize();
        gate.setChannelCounts(2, 2, 0);
        gate.setProcessing(true);
        for (const auto& row : kChannelGateAccessorTable)
            gate.setParameter(int32_t(row.id), row.defaultValue);
    }
    /** A block of a 1 kHz sine at `level` in place; answers the left peak. */
    float block(float level, int64_t& t) {
        // The caller owns `t` and it advances by one per frame, so consecutive calls form one
        // unbroken sine. Restarting it at 0 for each block would put a jump at the block edges, as
        // 512 frames hold about 11.6 periods of 1 kHz.
        for (int32_t k = 0; k < kBlock; ++k, ++t)
            left[size_t(k)] = right[size_t(k)] = level * float(std::sin(2.0 * M_PI * 1000.0 * double(t) / kRate));
        // Input and output are the same arrays, so the sine is overwritten and the peak below is
        // that of the gate's output.
        float* io[] = {left.data(), right.data()};
        gate.process(io, io, kBlock);
        float p = 0;
        for (float v : left)
            p = std::max(p, std::fabs(v));
        return p;
    }
};

TEST(ChannelGateAlgoTest, OpensForLoudSignalsAndClosesToTheRange) {
    struct Case {
        double rangeDb;
        float closedPeak;
        double state; // a closed gain from 0.01 up counts as moving
    };
    // The closed peak is the range's gain times the quiet level of 0.005: -60 dB gives 0.001 *
    // 0.005 = 5e-6 and -20 dB gives 0.1 * 0.005 = 5e-4. The gain 0.001 is under the 0.01 limit and
    // reads as closed (0), while 0.1 is above it and reads as moving (0.5), however long the gate
    // has rested there.
    const Case cases[] = {{-100.0, 0.0f, 0.0}, {-60.0, 0.001f * 0.005f, 0.0}, {-20.0, 0.1f * 0.005f, 0.5}};
    for (const Case& c : cases) {
        Algo a;
        a.gate.setParameter(ChannelGateAlgo::kRange, c.rangeDb);
        int64_t t = 0;
        float open = 0;
        // 40 blocks are about 0.46 s for opening, and the 200 further down about 2.3 s for hold
        // and release to run out. Only the last block's peak is kept.
        for (int32_t i = 0; i < 40; ++i)
            open = a.block(0.5f, t);
        EXPECT_NEAR(open, 0.5f, 1e-3) << c.rangeDb;
        float closed = 0;
        for (int32_t i = 0; i < 200; ++i)
            closed = a.block(0.005f, t);
        // The tolerance has to stay below 5e-6, or the -60 dB case could no longer be told from a
        // fully closed gate. It also leaves room for the dither, which is present at the output
        // even when the gate is shut.
        EXPECT_NEAR(closed, c.closedPeak, 2e-6) << c.rangeDb;
        EXPECT_EQ(a.gate.getParameter(41), c.state) << c.rangeDb;
    }
}

TEST(ChannelGateAlgoTest, HoldAndAutomaticReleaseSettings) {
    Algo a;
    a.gate.setParameter(ChannelGateAlgo::kHold, 0.0);
    // A hold of 0 ms still gives 4 samples, so the length has a floor. 10 ms gives 10 * 44.1 = 441
    // samples.
    EXPECT_EQ(a.gate.holdLength(), 4);
    a.gate.setParameter(ChannelGateAlgo::kHold, 10.0);
    EXPECT_EQ(a.gate.holdLength(), 441);
    a.gate.setParameter(ChannelGateAlgo::kRelease, 300.0);
    // The manual release is noted before automatic release takes over. A loud block and twenty
    // silent ones then let the automatic mode work, and switching it off must bring back exactly
    // this value, not one left behind by the automatic mode.
    const float manual = a.gate.release();
    a.gate.setParameter(ChannelGateAlgo::kAutoRelease, 1.0);
    int64_t t = 0;
    a.block(0.5f, t);
    for (int32_t i = 0; i < 20; ++i)
        a.block(0.0f, t);
    a.gate.setParameter(ChannelGateAlgo::kAutoRelease, 0.0);
    EXPECT_EQ(a.gate.release(), manual);
    EXPECT_EQ(a.gate.getParameter(ChannelGateAlgo::kLive), 1.0);
    EXPECT_EQ(a.gate.getLatencySamples(), 0);
}

TEST(ChannelGateAlgoTest, TheHoldCountsFromTheMomentTheLevelFallsBelowTheThreshold) {
    // A loud burst, then a quiet tone below the threshold: the gate holds the quiet tone for the
    // hold time after the burst, then closes quickly.
    constexpr float kQuiet = 0.002f;
    // The hold can only be measured in whole blocks, so the limits below are widened by multiples
    // of this length.
    const double blockMs = 1000.0 * kBlock / kRate;
    for (double holdMs : {10.0, 250.0, 1000.0, 2000.0}) {
        Algo a;
        // -30 dB is a level of about 0.032, which puts the burst of 0.5 well above the threshold
        // and the quiet tone of 0.002 (-54 dB) well below it. Attack and release are short so that
        // the measured time is nearly all hold.
        a.gate.setParameter(ChannelGateAlgo::kThreshold, -30.0);
        a.gate.setParameter(ChannelGateAlgo::kAttack, 0.1);
        a.gate.setParameter(ChannelGateAlgo::kRelease, 1.0);
        a.gate.setParameter(ChannelGateAlgo::kRms, 0.0);
        a.gate.setParameter(ChannelGateAlgo::kRange, -100.0);
        a.gate.setParameter(ChannelGateAlgo::kHold, holdMs);
        int64_t t = 0;
        for (int32_t i = 0; i < 86; ++i) // 1 s open
            a.block(0.5f, t);
        int32_t openBlocks = 0;
        // A block counts as held while its peak is over half the quiet level; with the range at
        // its bottom a closed gate falls far under that. The cap of 400 blocks, about 4.6 s, ends
        // the loop if the gate never closes, and lies well beyond the longest hold of 2 s.
        while (openBlocks < 400 && a.block(kQuiet, t) > 0.5f * kQuiet)
            ++openBlocks;
        const double heldMs = openBlocks * blockMs;
        // For a hold of 250 ms the two limits are about 238 and 308 ms, so between 21 and 26 open
        // blocks pass.
        EXPECT_GE(heldMs, holdMs - blockMs) << "hold " << holdMs << " ms";
        // The detector takes some 40 ms to fall from the burst below the threshold.
        EXPECT_LE(heldMs, holdMs + 5.0 * blockMs) << "hold " << holdMs << " ms";
    }
}

TEST(ChannelGateAlgoTest, FilterTypesAndTheirQuality) {
    struct Case {
        double type;
        int32_t design;
        float q;
    };
    // A quality of 2 is set in each case, but only the band-pass takes it over; the low-pass and
    // high-pass are designed with a fixed 0.5.
    const Case cases[] = {{0, Dynamics::kLowPass, 0.5f}, {1, Dynamics::kBandPass, 2.0f}, {2, Dynamics::kHighPass, 0.5f}};
    for (const Case& c : cases) {
        Algo a;
        a.gate.setParameter(ChannelGateAlgo::kQ, 2.0);
        a.gate.setParameter(ChannelGateAlgo::kFilterFrequency, 1000.0);
        // The type is set last, so the new design has to pick up the quality and frequency stored
        // before it.
        a.gate.setParameter(ChannelGateAlgo::kFilterType, c.type);
        EXPECT_EQ(a.gate.sideChainType(), c.design) << c.type;
        Dynamics::SideChainSection expected;
        // The expected section comes from the shared design function with the same rate and
        // frequency. The test therefore checks which design and quality the gate asks for, not the
        // filter mathematics.
        Dynamics::designSideChainSection(expected, c.design, false, 1000.0, kRate, c.q, 0.0);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(a.gate.sideChainSection(1).coefficients[i], expected.coefficients[i]) << c.type << " " << i;
    }
}

TEST(ChannelGateAlgoTest, ListeningPlaysTheFilteredDetectorOnlyWhileTheFilterIsOn) {
    for (bool filterOn : {false, true}) {
        Algo a;
        a.gate.setParameter(ChannelGateAlgo::kThreshold, -60.0); // open
        a.gate.setParameter(ChannelGateAlgo::kFilterType, 2.0);  // high-pass at 500 Hz
        a.gate.setParameter(ChannelGateAlgo::kSideChainOn, filterOn ? 1.0 : 0.0);
        a.gate.setParameter(ChannelGateAlgo::kListen, 1.0);
        std::vector<float> low(kBlock);
        int64_t t = 0;
        float peak = 0;
        for (int32_t i = 0; i < 40; ++i) {
            // The fixture's own block is fixed at 1 kHz, so the 50 Hz tone is written here into
            // the fixture's buffers, again with a running phase.
            for (int32_t k = 0; k < kBlock; ++k, ++t)
                a.left[size_t(k)] = a.right[size_t(k)] = 0.5f * float(std::sin(2.0 * M_PI * 50.0 * double(t) / kRate));
            float* io[] = {a.left.data(), a.right.data()};
            a.gate.process(io, io, kBlock);
            // Cleared for each block, so that the start of the filter and the opening of the gate
            // do not count and the last block decides.
            peak = 0;
            for (float v : a.left)
                peak = std::max(peak, std::fabs(v));
        }
        // 50 Hz is more than three octaves below the high-pass: the listener hears it cut.
        if (filterOn)
            EXPECT_LT(peak, 0.05f);
        else
            EXPECT_NEAR(peak, 0.5f, 5e-3);
    }
}

TEST(ChannelGateAlgoTest, OutputsCarryAnAlternatingDither) {
    Algo a;
    // At the bottom of the range the closed gain is 0 and the input is silent, so the dither is
    // all that remains: its positive value on even samples and the negative one on odd samples, as
    // the first two show.
    a.gate.setParameter(ChannelGateAlgo::kRange, -100.0);
    int64_t t = 0;
    for (int32_t i = 0; i < 100; ++i)
        a.block(0.0f, t);
    EXPECT_FLOAT_EQ(a.left[0], ChannelGateAlgo::kDither);
    EXPECT_FLOAT_EQ(a.left[1], -ChannelGateAlgo::kDither);
}

TEST(ChannelGateAlgoTest, BlocksLongerThanTheSideChainBuffersRunInPieces) {
    // Prepared for 64 frames, given 3000 (more than a filter section ever held): the filtered detector never overruns its buffers.
    ChannelGateAlgo gate(64, kRate);
    // This gate is built without the fixture because it needs a smaller block size; the table's
    // defaults are not loaded, and the parameters set below are the ones the test relies on.
    gate.initialize();
    gate.setChannelCounts(2, 2, 0);
    gate.setProcessing(true);
    gate.setParameter(ChannelGateAlgo::kThreshold, -60.0);
    gate.setParameter(ChannelGateAlgo::kSideChainOn, 1.0);
    gate.setParameter(ChannelGateAlgo::kFilterType, 1.0);
    // The band-pass is centred on the test tone, so the filtered detector sees the tone and not a
    // remnant of it.
    gate.setParameter(ChannelGateAlgo::kFilterFrequency, 1000.0);
    std::vector<float> left(3000), right(3000);
    for (size_t k = 0; k < left.size(); ++k)
        left[k] = right[k] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * double(k) / kRate));
    // Copied before the call, as processing in place overwrites the sine.
    const std::vector<float> input = left;
    float* io[] = {left.data(), right.data()};
    gate.process(io, io, 3000);
    EXPECT_NEAR(left[2999], input[2999], 0.05f); // the gate opened within the block
}

TEST(ChannelGateImpTest, MetersAreReadOnceAndTheStateComesFromTheGate) {
    ChannelGateImp imp(kBlock, kRate);
    imp.setChannelCounts(2, 2, 0);
    imp.setProcessing(true);
    // The two channels carry different constant levels, so each meter shows which channel it
    // follows: parameter 15 the left, 16 the right, and 39 the louder level.
    std::vector<float> left(kBlock, 0.25f), right(kBlock, 0.5f);
    float* io[] = {left.data(), right.data()};
    imp.process(io, io, kBlock);
    EXPECT_NEAR(imp.getParameter(16), 0.5, 1e-6);
    // The first read takes the peak and clears it. Only this meter is cleared: 15 and 39 still
    // give their values afterwards.
    EXPECT_EQ(imp.getParameter(16), 0.0);
    EXPECT_NEAR(imp.getParameter(15), 0.25, 1e-6);
    EXPECT_NEAR(imp.getParameter(39), 0.5, 1e-6);
    EXPECT_GT(imp.getParameter(27), 0.0);
    const double state = imp.getParameter(41);
    // After a single block the gate may still be on its way, so any of the three states is
    // accepted: 0 closed, 0.5 moving, 1 open.
    EXPECT_TRUE(state == 0.0 || state == 0.5 || state == 1.0);
}

TEST(NoiseGatePlugin, GatesAndWritesItsStateWithTheMeters) {
    ProcessorRig<ChannelGateKmx> rig;
    double state = -1.0;
    for (int32_t i = 0; i < 40; ++i) {
        ASSERT_EQ(rig.block(1000.0, 0.5), kResultOk);
        // A negative output means that nothing was written for the id in this block. The state is
        // not expected in each block, so the last one written is kept.
        if (rig.output(kGateState) >= 0.0) state = rig.output(kGateState);
    }
    EXPECT_NEAR(rig.peak(), 0.5f, 1e-3);
    EXPECT_EQ(state, 1.0);
    // The sum can only exceed -2 if at least one of the two meters is above -1.
    EXPECT_GT(rig.output(kGateFirstInputMeter) + rig.output(kGateFirstInputMeter + 1), -2.0);
    for (int32_t i = 0; i < 100; ++i) {
        rig.block(1000.0, 0.001); // -60 dB, below the -20 dB threshold
        if (rig.output(kGateState) >= 0.0) state = rig.output(kGateState);
    }
    EXPECT_LT(rig.peak(), 1e-6f);
    EXPECT_EQ(state, 0.0);
    EXPECT_EQ(rig.kmx->getLatencySamples(), 0u);
}

TEST(ChannelGateAlgoTest, TheRangesBottomIsStoredAsZero) {
    struct Case {
        double rangeDb;
        float gain;
    };
    // The cut to zero lies between -99.5 and -99 dB. At -99 dB the gain is still about 1.1e-5, and
    // the expected value is computed in float because the comparison is exact.
    const Case cases[] = {{-100.0, 0.0f}, {-99.5, 0.0f}, {-99.0, std::pow(10.0f, -99.0f * 0.05f)}, {0.0, 1.0f}};
    for (const Case& c : cases) {
        Algo a;
        a.gate.setParameter(ChannelGateAlgo::kRange, c.rangeDb);
        EXPECT_EQ(a.gate.range(), c.gain) << c.rangeDb;
    }
}

// Both release modes must bring the gain down, but they differ at the end: the manual one reaches
// exactly 0, while the automatic one keeps a tiny positive gain. If its 100 ms is taken as a time
// constant, 3 s shrink the gain by about e^-30, or 1e-13, which a float still holds.
TEST(ChannelGateAlgoTest, OnlyThePlainKernelFlushesTinyGainsToZero) {
    for (bool automatic : {false, true}) {
        Algo a;
        a.gate.setParameter(ChannelGateAlgo::kRelease, 10.0);
        a.gate.setParameter(ChannelGateAlgo::kAutoRelease, automatic ? 1.0 : 0.0);
        int64_t t = 0;
        for (int32_t i = 0; i < 20; ++i)
            a.block(0.5f, t);
        for (int32_t i = 0; i < 260; ++i) // 3 s closed
            a.block(0.0f, t);
        // Automatic release glides at 100 ms: far below 1e-9 by now, yet never flushed.
        if (automatic) {
            EXPECT_GT(a.gate.channelGain(0), 0.0f);
            EXPECT_LT(a.gate.channelGain(0), 1e-9f);
        } else {
            EXPECT_EQ(a.gate.channelGain(0), 0.0f);
        }
    }
}

TEST(NoiseGatePlugin, TextsOfRangeFrequencyAndState) {
    ControllerRig<ChannelGateController> rig(ChannelGateController::create(nullptr));
    struct Case {
        uint32_t id;
        double normalized;
        const char* text;
    };
    // The range text is -100 + 100 v. At 2e-6 that is -99.9998, which rounds to "-100.0" and stays
    // a number; only exactly 0 reads "-oo". The frequency is logarithmic from 50 to 20000, so the
    // middle is sqrt(50 * 20000) = 1000. Meter 39 is shown in dB: 0.1 is -20.
    const Case cases[] = {
        {42, 0.0, "-oo"},          {42, 2e-6, "-100.0"},      {42, 0.5, "-50.0"},        {11, 0.5, "1000"},
        {11, 0.0, "50"},           {11, 1.0, "20000"},        {13, 1.0, "On"},           {13, 0.2, "Off"},
        {kGateState, 0.0, "<>----"}, {kGateState, 0.5, "--<>--"}, {kGateState, 1.0, "----<>"}, {39, 0.1, "-20.0"},
        {10, 0.5, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.text(c.id, c.normalized), c.text) << c.id << " " << c.normalized;
    ParamValue normalized = 0;
    EXPECT_EQ(rig.controller->textToValue(11, u"2000 Hz", normalized), kResultOk);
    EXPECT_NEAR(rig.controller->normalizedToPlain(11, normalized), 2000.0, 1.0);
    // A number below the range is accepted and held at the bottom, here 50 Hz or normalized 0,
    // while a text without a number is refused.
    EXPECT_EQ(rig.controller->textToValue(11, u"20", normalized), kResultOk);
    EXPECT_EQ(normalized, 0.0);
    EXPECT_NE(rig.controller->textToValue(0, u"loud", normalized), kResultOk);
    // Whether the controller lists ids for the first page depends on the build; without the list
    // the answer is empty.
    const std::vector<int32_t> firstPage = ChannelGateController::kListsFirstPageIds ? std::vector<int32_t>{0, 2}
                                                                                     : std::vector<int32_t>{};
    EXPECT_EQ(rig.controller->firstPageIds(), firstPage);
}

TEST(NoiseGatePlugin, RemoteRepresentationsForTheGenericCellCounts) {
    ControllerRig<ChannelGateController> rig(ChannelGateController::create(nullptr));
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
    };
    // The number in a layout's name does not equal the count of ids: two cells list one, four list
    // three and eight list ten. The order counts too, as the whole vectors are compared.
    const Case cases[] = {{"Generic 2 Cells", {0}},
                          {"Generic 4 Cells", {0, 1, 2}},
                          {"Generic 8 Cells", {0, 42, 1, 2, 13, 7, 9, 10, 11, 12}}};
    for (const Case& c : cases) {
        const auto [result, xml] = rig.representation(c.name);
        EXPECT_EQ(result, kResultOk) << c.name;
        EXPECT_EQ(cellIds(xml), c.ids) << c.name;
        EXPECT_NE(xml.find("vendor=\"Brimvale Media Technologies\""), std::string::npos);
        EXPECT_NE(xml.find("<page name=\"Page 1\""), std::string::npos);
    }
    const auto [eight, xml] = rig.representation("Generic 8 Cells");
    EXPECT_NE(xml.find("switch"), std::string::npos);
    const auto [other, none] = rig.representation("Generic 16 Cells");
    // A layout name that is not offered answers kResultFalse and leaves the text empty.
    EXPECT_EQ(other, kResultFalse);
    EXPECT_TRUE(none.empty());
}

TEST(NoiseGatePlugin, EachBuildNamesItsOwnControllerClass) {
    const FUID synthController{0xD53949AB, 0x02B75053, 0x8B755977, 0xA47EBEF1};
    // Holds in both builds: the synth side must use exactly this id, and the app side must use a
    // different one.
    EXPECT_EQ(kChannelGateControllerId == synthController, !Kmx::kAppSide);
    ProcessorRig<ChannelGateKmx> rig;
    // The processor writes the id as 16 raw bytes, and it must name the controller that belongs to
    // the same build, or a host would pair the processor with the wrong one.
    uint8_t controller[16] = {};
    EXPECT_EQ(rig.kmx->getControllerClassId(controller), kResultOk);
    EXPECT_EQ(FUID(controller), kChannelGateControllerId);
}

#if defined(BRIMVALE_SIDE_APP)

TEST(NoiseGatePlugin, GatesThroughTheHostInterface) {
    EffectRig rig("Noise Gate");
    ASSERT_NE(rig.controller(), nullptr);
    // 0.5 is about -6 dB and so above the default threshold; the tone has to come through at full
    // level when the effect is made by name.
    rig.run(0.2, 1000.0, 0.5);
    EXPECT_NEAR(rig.peak(), 0.5f, 1e-3);
}

#endif

} // namespace
