/*
 * Covers the compressor from its gain calculation up to the controller's remote layouts, with the
 * processor tests feeding sine blocks through a rig. The algorithm is tested with plain values and
 * the plugin with normalized ones. Its reduction meter reads 1 for no reduction, and a reading of
 * -1 from the rig means that nothing was written in the last block. The tests on bypass depend on
 * running enough blocks for the fade and the release to finish before they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brimvale/effects/pluginset/ChCompressorAlgo.h"
#include "brimvale/effects/pluginset/ChCompressorController.h"
#include "brimvale/effects/pluginset/ChCompressorImp.h"
#include "brimvale/effects/pluginset/ChCompressorKmx.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/sdk/IParameterFunctionName.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

using namespace plugintest;
using namespace Brimvale;
using namespace Brimvale::PluginSet::DynamicsPlugin;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

TEST(ChCompressorAlgoTest, AutomaticMakeupShrinksWithTheAttack) {
    struct Case {
        double attackMs, makeupDb;
    };
    // The make-up is 5 dB * (1 - 0.0375 * attack), with the attack limited to 0.01 to 10 ms. So 1
    // ms gives 4.8125 dB, 10 and 50 ms both give 3.125 dB, and 0.001 ms counts as 0.01.
    const Case cases[] = {{1.0, 4.8125}, {10.0, 3.125}, {50.0, 3.125}, {0.001, 5.0 * (1.0 - 0.0375 * 0.01)}};
    for (const Case& c : cases) {
        ChCompressorAlgo algo(kBlock, kRate);
        algo.initialize();
        // Every row of the table is applied first, because the expected figures hold for the
        // default threshold and ratio.
        for (const auto& row : kChCompressorTable)
            algo.setParameter(int32_t(row.id), row.defaultValue); // -20 dB, 2:1, automatic make-up
        algo.setParameter(CompressorAlgo::kAttack, c.attackMs);
        EXPECT_NEAR(20.0 * std::log10(algo.makeupTarget()), c.makeupDb, 1e-4) << c.attackMs;
        // Changing the make-up mode must leave the target alone, so the same figure is expected
        // again.
        algo.setParameter(CompressorAlgo::kMakeupMode, 1.0); // no part here
        EXPECT_NEAR(20.0 * std::log10(algo.makeupTarget()), c.makeupDb, 1e-4) << c.attackMs;
    }
}

TEST(ChCompressorAlgoTest, NoLatencyWhateverLiveSays) {
    ChCompressorImp imp(kBlock, kRate);
    EXPECT_EQ(imp.getLatencySamples(), 0);
    imp.setParameter(CompressorAlgo::kLive, 0.0);
    EXPECT_EQ(imp.getLatencySamples(), 0);
    // Switching this parameter off has no effect: it still reads 1, which fits a latency that
    // stays at 0.
    EXPECT_EQ(imp.getParameter(CompressorAlgo::kLive), 1.0);
}

TEST(StandardCompressorPlugin, MetersStopWhileBypassedWithoutReductionUntilTheNextChange) {
    ProcessorRig<ChCompressorKmx> rig;
    EXPECT_EQ(rig.kmx->getLatencySamples(), 0u);
    // Counts the blocks in which the reduction meter was written, not the sum of its values. The
    // callers ask for more than 10 out of 20, so a meter may skip some blocks.
    auto writes = [&](int32_t blocks, double level) {
        int32_t n = 0;
        for (int32_t i = 0; i < blocks; ++i) {
            rig.block(1000.0, level);
            if (rig.output(kGainReduction) >= 0.0) ++n;
        }
        return n;
    };
    EXPECT_GT(writes(20, 0.9), 10);
    EXPECT_LT(rig.output(kGainReduction), 1.0);
    EXPECT_EQ(rig.output(kCompressorFirstInputMeter), -1.0); // no level meters
    rig.set(15, 1.0);
    // 200 blocks are about 2.3 seconds. The level of 0.001 is -60 dB, far below the threshold, so
    // no new reduction builds up while the old one recovers. Meters stop only when bypass and zero
    // reduction come together.
    writes(200, 0.001); // the fade ends, the reduction recovers
    EXPECT_FALSE(rig.kmx->metersWritten());
    EXPECT_EQ(writes(50, 0.001), 0);
    // Leaving bypass restarts the meters, even though this quiet signal still causes no reduction.
    rig.set(15, 0.0);
    EXPECT_GT(writes(20, 0.001), 10);
    EXPECT_TRUE(rig.kmx->metersWritten());
}

TEST(StandardCompressorPlugin, CompressesAndBypassesWithoutDelay) {
    ProcessorRig<ChCompressorKmx> rig;
    for (int32_t i = 0; i < 100; ++i)
        rig.block(1000.0, 0.9);
    EXPECT_LT(rig.peak(), 0.9f);
    rig.set(15, 1.0);
    // 30 blocks, about a third of a second, let the fade to bypass finish; during the fade the
    // output would still be a mixture.
    for (int32_t i = 0; i < 30; ++i)
        rig.block(1000.0, 0.9);
    // The rig's clock already stands at the end of the last block, so its first sample is one
    // block earlier. Comparing with the sine at that exact time shows a delay of even one sample.
    const int64_t start = rig.t - kBlock;
    for (int32_t k = 0; k < kBlock; ++k)
        ASSERT_NEAR(rig.left[size_t(k)], float(0.9 * std::sin(2.0 * M_PI * 1000.0 * double(start + k) / kRate)), 1e-6);
}

TEST(StandardCompressorPlugin, RemoteRepresentationsForTheGenericCellCounts) {
    ControllerRig<ChCompressorController> rig(ChCompressorController::create(nullptr));
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
    };
    // With four cells the app side shows three parameters and the other side four. The order
    // counts, because the ids are compared as a sequence.
    const std::vector<int32_t> four = Kmx::kAppSide ? std::vector<int32_t>{0, 9, 1} : std::vector<int32_t>{0, 9, 1, 2};
    const Case cases[] = {{"Generic 2 Cells", {0, 9}}, {"Generic 4 Cells", four}, {"Generic 8 Cells", {0, 9, 1, 2, 14, 4, 10}}};
    for (const Case& c : cases) {
        const auto [result, xml] = rig.representation(c.name);
        EXPECT_EQ(result, kResultOk) << c.name;
        EXPECT_EQ(cellIds(xml), c.ids) << c.name;
        EXPECT_NE(xml.find("vendor=\"Brimvale Media Technologies\""), std::string::npos) << c.name;
        EXPECT_NE(xml.find("name=\"Standard Compressor\""), std::string::npos) << c.name;
        EXPECT_NE(xml.find("<page name=\"Page 1\""), std::string::npos) << c.name;
    }
    const auto [eight, xml] = rig.representation("Generic 8 Cells");
    EXPECT_NE(xml.find("switch"), std::string::npos);
    const auto [other, none] = rig.representation("Generic 16 Cells");
    // An unknown cell count is refused and must leave no partial XML behind.
    EXPECT_EQ(other, kResultFalse);
    EXPECT_TRUE(none.empty());
}

#if defined(BRIMVALE_SIDE_APP)

TEST(StandardCompressorPlugin, TextsFunctionNamesAndTheHostInterface) {
    EffectRig rig("Standard Compressor");
    auto* controller = dynamic_cast<ChCompressorController*>(rig.controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(rig.fx->latencySamples(), 0u);
    // The reduction scale spans 20 dB here, so 3.4 dB is stored as 16.6 / 20 = 0.83 and shown with
    // a minus sign.
    EXPECT_EQ(std::string(rig.fx->valueText(kGainReduction, (20.0 - 3.4) / 20.0)), "-3.4");
    EXPECT_EQ(std::string(rig.fx->valueText(0, 2.0 / 3.0)), "-20.0");
    Kmx::IParameterFunctionName& names = *controller;
    const std::pair<const char*, uint32_t> cases[] = {
        {"Comp:Threshold", 0}, {"Comp:Ratio", 9}, {"Comp:GainReductionPeakHold", 45}, {"Comp:MakeUpGain", 4}};
    for (const auto& [name, id] : cases) {
        uint32_t found = 0;
        EXPECT_EQ(names.getParameterIdFromFunctionName(name, found), kResultOk) << name;
        EXPECT_EQ(found, id) << name;
    }
    uint32_t none = 0;
    // This name belongs to no parameter of the compressor, so the lookup has to report failure and
    // not a nearest match.
    EXPECT_EQ(names.getParameterIdFromFunctionName("IF:Gain", none), kResultFalse);
    rig.run(1.0, 1000.0, 0.9);
    EXPECT_LT(rig.peak(), 0.9f);
}

#endif

} // namespace
