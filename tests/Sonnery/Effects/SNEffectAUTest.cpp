#include "Sonnery/Effects/SNEffectAU.h"

#include <sstream>

#include <gtest/gtest.h>

#include "Sonnery/SNBufferFunctions.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro {
namespace {

using testing::HostedUnitRig;
using testing::TestGainUnit;

const uint32_t kGainId = getHash("gain");

struct Block {
    explicit Block(uint32_t frames, float l = 0.25f, float r = -0.5f) : left(frames, l), right(frames, r) {}
    std::vector<float> left, right;
    float* channels[2] = {left.data(), right.data()};
};

struct InsertRig : HostedUnitRig {
    std::shared_ptr<SNEffectAU> effect = std::make_shared<SNEffectAU>();
    std::shared_ptr<SNAudioUnitExtNode> node = liveNode(testing::kGainEffect);
    InsertRig() {
        effect->setEnabled(true);
        effect->setChannels(2);
        effect->setNode(node);
        root->setIdleAllowed(false);
    }
    TestGainUnit& unit() { return unitOf<TestGainUnit>(*node); }
};

TEST(SNEffectAUTest, RunsTheUnitOnTheBusSignal) {
    InsertRig rig;
    rig.node->setParameter(kGainId, 0.5f, false);
    Block block(64);
    rig.effect->renderBuffer(block.channels, 64);
    EXPECT_EQ(rig.effect->sampleTime(), 64.0); // the first render carries the frame count
    EXPECT_FLOAT_EQ(block.left[10], 0.125f);
    EXPECT_FLOAT_EQ(block.right[10], -0.25f);
    EXPECT_EQ(rig.effect->getId(), rig.node->blueprintId());

    rig.effect->setChannels(1); // both channels go in, only the first comes back
    Block mono(64);
    rig.effect->renderBuffer(mono.channels, 64);
    EXPECT_FLOAT_EQ(mono.left[0], 0.125f);
    EXPECT_FLOAT_EQ(mono.right[0], -0.5f);
}

TEST(SNEffectAUTest, DryWetZeroPassesTheSignalBitIdentical) {
    InsertRig rig;
    rig.effect->setDryWet(0.0f);
    Block block(64, 0.1234567f, -0.7654321f);
    const auto left = block.left, right = block.right;
    rig.effect->renderBuffer(block.channels, 64);
    EXPECT_EQ(block.left, left);
    EXPECT_EQ(block.right, right);
    EXPECT_EQ(rig.unit().renders.load(), 0);
}

TEST(SNEffectAUTest, WithoutALiveUnitItPassesThroughAndIsSilent) {
    HostedUnitRig rig;
    SNEffectAU effect;
    effect.setEnabled(true);
    Block block(32);
    effect.renderBuffer(block.channels, 32);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f);
    EXPECT_TRUE(effect.isSilent());
    EXPECT_EQ(effect.getId(), 0u);
    EXPECT_EQ(effect.getStringForValue(0.25f, kGainId), "0.2");
    EXPECT_FLOAT_EQ(effect.normalizeValue(0.7f, kGainId), 0.7f);
    EXPECT_TRUE(effect.getFactoryPresetNames().empty());

    auto pending = rig.host->connectNode(rig.blueprint(testing::kGainEffect)); // not instantiated
    effect.setNode(pending);
    effect.renderBuffer(block.channels, 32);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f);
    EXPECT_TRUE(effect.isSilent());
}

TEST(SNEffectAUTest, SilenceIsJudgedByTheAbsolutePeakEveryHundredRenders) {
    InsertRig rig;
    Block negative(64, -0.5f, -0.5f); // its signed maximum is below zero, its peak is not
    rig.effect->renderBuffer(negative.channels, 64);
    EXPECT_FALSE(rig.effect->isSilent());
    for (int i = 0; i < 98; ++i) {
        Block quiet(64, 0.0f, 0.0f);
        rig.effect->renderBuffer(quiet.channels, 64);
    }
    EXPECT_FALSE(rig.effect->isSilent()); // not judged again yet
    Block quiet(64, 0.0f, 0.0f);
    rig.effect->renderBuffer(quiet.channels, 64);
    Block more(64, 0.0f, 0.0f);
    rig.effect->renderBuffer(more.channels, 64); // the 101st render judges
    EXPECT_TRUE(rig.effect->isSilent());
}

TEST(SNEffectAUTest, ReplacingTheNodeDisconnectsTheOldOneOnly) {
    InsertRig rig;
    rig.effect->setNode(rig.node); // the same node again stays connected
    EXPECT_TRUE(rig.node->initialized());
    EXPECT_EQ(rig.effect->sampleTime(), 0.0);
    rig.effect->setNode(nullptr);
    EXPECT_FALSE(rig.node->initialized());
    EXPECT_FALSE(rig.host->isConnected());
}

TEST(SNEffectAUTest, ParamsArePresetsAndStateOfTheUnit) {
    InsertRig rig;
    EXPECT_EQ(rig.effect->getFactoryPresetNames(), (std::vector<std::string>{"Unity", "Half"}));
    ASSERT_TRUE(rig.effect->loadFactoryPreset("Half"));
    EXPECT_TRUE(rig.effect->isFactoryPreset());
    EXPECT_EQ(rig.effect->presetName(), "Half");
    EXPECT_EQ(rig.effect->getNameOfParameter(kGainId), "Gain");
    EXPECT_EQ(rig.effect->getStringForValue(0.5f, kGainId), "0.50 x");
    // A unit whose own value text names its unit shows it once.
    rig.unit().parameterTree()->implementorStringFromValueCallback = [](const platform::AUParameter&, float) {
        return std::string("0.5 x");
    };
    EXPECT_EQ(rig.effect->getStringForValue(0.5f, kGainId), "0.5 x");

    std::stringstream saved;
    rig.effect->getParams(saved);
    const std::string bytes = saved.str();
    ASSERT_FALSE(bytes.empty());

    auto other = std::make_shared<SNEffectAU>();
    other->setNode(rig.liveNode(testing::kGainEffect));
    other->node()->setIsFactoryPreset(true);
    std::stringstream in(bytes);
    other->setParams(in);
    EXPECT_FLOAT_EQ(other->getValueOfParameter(kGainId), 0.5f);
    EXPECT_FALSE(other->isFactoryPreset());

    auto copy = rig.effect->copy();
    EXPECT_EQ(dynamic_cast<SNEffectAU&>(*copy).node(), nullptr); // a copy has no node
}

} // namespace
} // namespace tonaro
