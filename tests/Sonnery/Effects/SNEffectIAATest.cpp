/*
 * Runs an insert effect whose sound comes from a node standing for another app, and checks what
 * reaches the bus. The rig supplies the host, the node and a peer unit that counts its renders and
 * doubles its input, so a block of 0.25 comes back as 0.5 when the node was heard and stays 0.25
 * when it was not. The node has to be set on the effect before a render can reach the peer;
 * without a connected one the bus audio passes through.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Effects/SNEffectIAA.h"
#include "tests/Sonnery/Input/InterAppRig.h"

namespace tonaro {
namespace {

using namespace testing;

/** One stereo block of a constant level. */
struct Block {
    explicit Block(uint32_t frames, float level = 0.25f) : left(frames, level), right(frames, level) {}
    std::vector<float> left, right;
    // The pointers are taken from the vectors above, so these must be declared first. A copied
    // Block would still point into the samples of its source.
    float* channels[2] = {left.data(), right.data()};
};

std::shared_ptr<SNEffectIAA> stereoInsert() {
    auto effect = std::make_shared<SNEffectIAA>();
    effect->setChannels(2);
    return effect;
}

TEST(SNEffectIAATest, WithoutAConnectedNodeTheBusAudioPassesAndIsSilent) {
    InterAppRig rig;
    auto effect = stereoInsert();
    Block block(64);
    effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f);
    EXPECT_TRUE(effect->isSilent());
    EXPECT_EQ(effect->getId(), 0u);

    auto node = rig.node(SNInterAppNode::kEffect);
    effect->setNode(node);
    EXPECT_EQ(effect->getId(), node->nodeId());
    // The effect still holds the node after this, so the next render meets a node that is set but
    // no longer connected.
    rig.host->disconnectNode(node);
    effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f);
    EXPECT_TRUE(effect->isSilent());
    EXPECT_EQ(effect->copy()->getId(), 0u); // a copy carries no node
}

TEST(SNEffectIAATest, TheOtherAppsOutputReplacesTheBusAudio) {
    InterAppRig rig;
    auto effect = stereoInsert();
    effect->setNode(rig.node(SNInterAppNode::kEffect));
    Block block(64);
    effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[10], 0.5f); // the peer doubles its input
    EXPECT_FLOAT_EQ(block.right[63], 0.5f);
    EXPECT_FALSE(effect->isSilent());
    EXPECT_EQ(effect->sampleTime(), 64); // the first block renders at its own length
}

TEST(SNEffectIAATest, AtZeroMixOrWithoutBuffersTheNodeRunsAndTheBusIsUnchanged) {
    InterAppRig rig;
    auto effect = stereoInsert();
    effect->setNode(rig.node(SNInterAppNode::kEffect));
    effect->setDryWet(0.0f);
    Block block(64);
    effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f);
    // The render count shows that the peer was called although none of its output is mixed in; the
    // level alone could not tell this.
    EXPECT_EQ(rig.effect->renders, 1);
    effect->setDryWet(1.0f);
    effect->renderBuffer(nullptr, 64); // a disabled insert keeps the stream running
    EXPECT_EQ(rig.effect->renders, 2);
}

TEST(SNEffectIAATest, ANodeAtAnotherRateRendersMoreFramesAndGivesBackTheBlock) {
    InterAppRig rig;
    auto effect = stereoInsert();
    auto node = rig.node(SNInterAppNode::kEffect);
    effect->setNode(node);
    node->setSampleRate(48000);
    Block block(256);
    effect->renderBuffer(block.channels, 256);
    // The exact value is 278.64 frames; rounding up gives the peer enough input to fill all 256
    // frames of the block.
    EXPECT_EQ(rig.effect->lastFrames, 279u); // ceil(48000 / 44100 x 256)
    EXPECT_FLOAT_EQ(block.left[0], 0.5f);
    EXPECT_FLOAT_EQ(block.left[255], 0.5f);
}

TEST(SNEffectIAATest, SilenceTestUsesTheLargestMagnitudeAndAFailedRenderIsSilent) {
    // Negative levels tell a magnitude test from a signed one: with samples at -0.25 and one at 0,
    // the signed maximum is 0 and would pass for silence, while the largest magnitude is 0.25.
    struct Row {
        const char* name;
        float level;
        bool oneZeroSample;
        bool silent;
    } rows[] = {
        {"positive", 0.25f, false, false},
        {"negative only", -0.25f, false, false},
        {"negative with a zero sample", -0.25f, true, false},
        {"below the silence level", -2e-6f, false, true},
        {"all zero", 0.0f, false, true},
    };
    for (const Row& r : rows) {
        InterAppRig rig;
        auto effect = stereoInsert();
        effect->setNode(rig.node(SNInterAppNode::kEffect));
        Block block(64, r.level);
        if (r.oneZeroSample) block.left[5] = 0.0f;
        effect->renderBuffer(block.channels, 64);
        EXPECT_EQ(effect->isSilent(), r.silent) << r.name;
    }
    InterAppRig rig;
    auto effect = stereoInsert();
    effect->setNode(rig.node(SNInterAppNode::kEffect));
    rig.effect->failRender = true;
    Block block(64);
    effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[0], 0.25f); // the bus keeps its audio
    EXPECT_TRUE(effect->isSilent());
}

TEST(SNEffectIAATest, SettingTheSameNodeReconnectsIt) {
    InterAppRig rig;
    auto effect = stereoInsert();
    auto node = rig.node(SNInterAppNode::kEffect);
    effect->setNode(node);
    // The second call is not skipped as a repeat: the unit is initialized again, hence the count
    // of two, and is live afterwards.
    effect->setNode(node);
    EXPECT_NE(node->audioUnit(), nullptr);
    EXPECT_EQ(rig.effect->initializations, 2);
    effect->setNode(nullptr);
    EXPECT_EQ(node->audioUnit(), nullptr);
}

} // namespace
} // namespace tonaro
