#include "Model/Effects/SNBrimvaleBeatloom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Model/Effects/EffectMediator.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

TEST(SNBrimvaleBeatloom, GridTakesOnlyItsFourValuesAndMapsThemToIndices) {
    SNBrimvaleBeatloom loop;
    EXPECT_EQ(loop.getId(), 29u);
    EXPECT_FLOAT_EQ(loop.getGrid(), 0.25f);
    loop.setGrid(0.3f);
    EXPECT_FLOAT_EQ(loop.getGrid(), 0.25f);
    loop.setGrid(0.125f);
    EXPECT_FLOAT_EQ(loop.getGrid(), 0.125f);
    struct Case {
        float grid;
        int index;
    } cases[] = {{0.0625f, 0}, {0.125f, 1}, {0.25f, 2}, {0.5f, 3}, {0.3f, -1}};
    for (const Case& c : cases) EXPECT_EQ(SNBrimvaleBeatloom::gridIndex(c.grid), c.index) << c.grid;
}

TEST(SNBrimvaleBeatloom, StreamHoldsTheFilterTypeAndTheGrid) {
    SNBrimvaleBeatloom loop;
    loop.setFilterType(2);
    loop.setGrid(0.5f);
    const std::string bytes = testing::paramBytes(loop);
    ASSERT_EQ(bytes.size(), 4u + 1u + 4u);
    EXPECT_EQ(bytes[4], 2);
    SNBrimvaleBeatloom copy;
    std::istringstream in(bytes);
    copy.setParams(in);
    EXPECT_EQ(copy.getFilterType(), 2);
    EXPECT_FLOAT_EQ(copy.getGrid(), 0.5f);
    EXPECT_FALSE(copy.isFilterEnabled()); // the filter's switch is not stored
}

TEST(SNBrimvaleBeatloom, TriggersAndLongBlocksRenderWithoutReprepareInTheRenderPath) {
    SNBrimvaleBeatloom loop;
    ASSERT_TRUE(loop.hasEffect());
    EXPECT_EQ(loop.maxSamplesPerBlock(), 1024u);
    loop.setParam(0, 1);
    loop.setParam(1, 1);
    loop.setParam(0, 0);
    EXPECT_EQ(loop.getParam(1), 1);
    EXPECT_EQ(loop.getParam(40), 0);
    testing::StereoSignal s = testing::makeTestLoop(44100.0f, 0.5f);
    testing::renderInBlocks(loop, s, 4096); // longer than the prepared block: processed in slices
    EXPECT_EQ(loop.maxSamplesPerBlock(), 1024u);
    EXPECT_TRUE(std::isfinite(testing::peakOf(s, 0, s.frames())));

    // The catalogue names it and the grid has its lane.
    EXPECT_EQ(EffectMediator::getNameOfEffect(loop), "WhirlFX");
    EXPECT_EQ(EffectMediator::getAutomationTypeForParam(171), 11044u);
}

TEST(SNBrimvaleBeatloom, MadeAtAnotherEngineRateItBuildsItsRingsOnlyForThatRate) {
    testing::HeadlessEngine rig;
    rig.engine->setSampleRate(48000.0f);
    ASSERT_EQ(Sonnery::currentEngineSampleRate(), 48000.0f);
    // A stretcher reports its end on the standard output: a build for the default rate first
    // would end two of them while the effect is made.
    ::testing::internal::CaptureStdout();
    SNBrimvaleBeatloom loop;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(loop.hasEffect());
    EXPECT_EQ(loop.getLatency(), 1024u);
}

/** The frame of the largest magnitude of the left channel. */
size_t loudestFrame(const testing::StereoSignal& s) {
    size_t at = 0;
    for (size_t i = 0; i < s.frames(); ++i)
        if (std::fabs(s.left[i]) > std::fabs(s.left[at])) at = i;
    return at;
}

TEST(SNBrimvaleBeatloom, ReportsTheDelayOfItsStretchersAsItsLatency) {
    // The stretchers that play the slurs always run, so that a slur starts without a jump.
    SNBrimvaleBeatloom loop;
    ASSERT_TRUE(loop.hasEffect());
    loop.setEnabled(true);
    constexpr size_t kClick = 3000;
    testing::StereoSignal s(44100);
    s.left[kClick] = s.right[kClick] = 0.8f;
    testing::renderInBlocks(loop, s, 256);
    EXPECT_EQ(loop.getLatency(), 1024u);
    EXPECT_EQ(loudestFrame(s), kClick + loop.getLatency());
}

} // namespace
} // namespace tonaro
