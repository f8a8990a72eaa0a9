#include "Model/Effects/SNBrimvaleChambraSE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/EffectParameters.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

TEST(SNBrimvaleChambraSE, DefaultsTitlesAndTheMixFollowingTheBase) {
    SNBrimvaleChambraSE reverb;
    EXPECT_EQ(reverb.getId(), 31u);
    EXPECT_EQ(reverb.channels(), 2);
    EXPECT_FLOAT_EQ(reverb.getParam(0), 0.316228f);
    EXPECT_FLOAT_EQ(reverb.getParam(5), 0.4f);
    EXPECT_FLOAT_EQ(reverb.dryWet(), 0.4f);
    EXPECT_STREQ(SNBrimvaleChambraSE::getParamIdString(3), "Low Amount");
    EXPECT_EQ(SNBrimvaleChambraSE::getParamIdString(6), nullptr);
    reverb.setDryWet(0.7f);
    EXPECT_FLOAT_EQ(reverb.getParam(5), 0.7f);
    // The mediator's mix index reaches the set effect's mix through the overridden setter.
    EffectParameters::set(reverb, 0, 0.2f);
    EXPECT_FLOAT_EQ(reverb.getParam(5), 0.2f);
    EXPECT_TRUE(EffectMediator::isSendEffectWetByDefault(typeid(SNBrimvaleChambraSE)));
}

TEST(SNBrimvaleChambraSE, StreamHoldsTheMixAndTheSixParameters) {
    SNBrimvaleChambraSE reverb;
    reverb.setParam(1, 0.9f);
    const std::string bytes = testing::paramBytes(reverb);
    ASSERT_EQ(bytes.size(), 4u + 6u * 4u);
    SNBrimvaleChambraSE copy;
    std::istringstream in(bytes);
    copy.setParams(in);
    EXPECT_FLOAT_EQ(copy.getParam(1), 0.9f);
    EXPECT_FLOAT_EQ(copy.getParam(5), 0.4f);
}

TEST(SNBrimvaleChambraSE, SilenceCountsTheAbsolutePeakForMoreThanASecond) {
    SNBrimvaleChambraSE reverb;
    reverb.setSampleRate(44100.0f);
    reverb.setEnabled(true);
    EXPECT_FALSE(reverb.requireClear());
    // Two seconds of a signal that never rises above 0: its signed maximum would count as silence.
    testing::StereoSignal negative(88200);
    for (size_t i = 0; i < negative.frames(); ++i)
        negative.left[i] = negative.right[i] = -0.5f * std::fabs(std::sin(0.01f * float(i)));
    testing::renderInBlocks(reverb, negative, 512);
    EXPECT_FALSE(reverb.isSilent());
    // Then long enough a silence for any tail to die away and a second to pass.
    testing::StereoSignal quiet(8 * 44100);
    testing::renderInBlocks(reverb, quiet, 512);
    EXPECT_TRUE(reverb.isSilent());
    reverb.setEnabled(false);
    EXPECT_TRUE(reverb.isSilent());
}

} // namespace
} // namespace tonaro
