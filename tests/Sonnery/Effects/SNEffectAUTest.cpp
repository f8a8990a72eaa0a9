#include "Sonnery/Effects/SNEffectAU.h"

#include <sstream>

#include <gtest/gtest.h>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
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

/** An in-process unit still counting down its tail: it never flags its output silent. */
struct TailRig : InsertRig {
    static constexpr uint32_t kFrames = 256;
    TailRig() {
        node->setEmbedded(true);
        unit().keepsTail = true;
        root->setIdleAllowed(true);
    }
    /** Renders blocks of `level` for `seconds` of the effect's rate. */
    void renderFor(double seconds, float level = 0.0f) {
        const auto blocks = uint32_t(seconds * double(effect->sampleRate()) / kFrames) + 1;
        for (uint32_t i = 0; i < blocks; ++i) {
            Block block(kFrames, level, level);
            effect->renderBuffer(block.channels, kFrames);
        }
    }
    /** The insert on a bus of the root, rendered in engine cycles until the engine rests. */
    void restOnABus() {
        auto bus = std::make_shared<SNBus>();
        bus->addEffect(effect);
        root->router().addBus(bus);
        root->setIdle(false);
        const auto cycles = uint32_t(2 * SNQuietTail::kQuietSeconds * double(effect->sampleRate()) / kFrames);
        for (uint32_t i = 0; i < cycles && !root->idle(); ++i)
            root->render(kFrames, nullptr);
    }
};

TEST(SNEffectAUTest, AnInProcessUnitIsSilentOnceItsOutputStayedQuietASecondAfterItsInput) {
    TailRig rig;
    rig.renderFor(0.9 * SNQuietTail::kQuietSeconds);
    EXPECT_FALSE(rig.effect->isSilent()); // the tail may still sound
    rig.renderFor(0.2 * SNQuietTail::kQuietSeconds);
    EXPECT_TRUE(rig.effect->isSilent());

    rig.renderFor(0.01, 0.25f); // a sound starts the quiet stretch again
    EXPECT_FALSE(rig.effect->isSilent());
    rig.renderFor(0.9 * SNQuietTail::kQuietSeconds);
    EXPECT_FALSE(rig.effect->isSilent());
    rig.renderFor(0.2 * SNQuietTail::kQuietSeconds);
    EXPECT_TRUE(rig.effect->isSilent());
}

TEST(SNEffectAUTest, AQuietOutputIsNoEndOfTheTailWhileTheInputSoundsOrTheEngineMayNotIdle) {
    {
        TailRig rig; // the unit silences a sounding input
        rig.node->setParameter(kGainId, 0.0f, false);
        rig.renderFor(2 * SNQuietTail::kQuietSeconds, 0.25f);
        EXPECT_FALSE(rig.effect->isSilent());
    }
    {
        TailRig rig; // playing: the unit hears its input as sound
        rig.root->setIdleAllowed(false);
        rig.renderFor(2 * SNQuietTail::kQuietSeconds);
        EXPECT_FALSE(rig.effect->isSilent());
    }
}

TEST(SNEffectAUTest, TheEngineRestsBehindAnInProcessInsertWhoseTailIsOverAndWakesForPlay) {
    TailRig rig;
    rig.restOnABus();
    ASSERT_TRUE(rig.root->idle()) << "the engine did not rest with the insert's tail over";

    const int renders = rig.unit().renders.load();
    rig.root->render(TailRig::kFrames, nullptr);
    EXPECT_EQ(rig.unit().renders.load(), renders); // at rest nothing renders

    rig.root->setIdleAllowed(false); // play, as the sequencer starts it
    rig.root->setIdle(false);
    ASSERT_FALSE(rig.root->idle());
    rig.root->render(TailRig::kFrames, nullptr);
    EXPECT_GT(rig.unit().renders.load(), renders) << "the woken engine skipped the insert";
    EXPECT_FALSE(rig.effect->isSilent());
    EXPECT_FALSE(rig.root->idle());
}

TEST(SNEffectAUTest, AValueSentToASilentInsertWhileTheEngineRestsIsInForceAtTheNextCycle) {
    TailRig rig; // stopped: the engine may rest, and a silent insert on an empty bus is skipped
    rig.restOnABus();
    ASSERT_TRUE(rig.root->idle()) << "the engine did not rest with the insert's tail over";

    rig.effect->setParameter(kGainId, 0.5f, true); // a lane read where the cursor was moved
    EXPECT_FALSE(rig.root->idle()) << "the value left the engine at rest, which renders nothing";
    rig.root->setIdle(false); // a wake-up of its own resets the unit
    rig.root->render(TailRig::kFrames, nullptr);
    EXPECT_FLOAT_EQ(rig.node->getValueOfParameter(kGainId), 0.5f) << "the silent insert did not take the value";
    EXPECT_TRUE(rig.effect->isSilent()); // taken, the value keeps it awake no longer
    Block block(64);
    rig.effect->renderBuffer(block.channels, 64);
    EXPECT_FLOAT_EQ(block.left[10], 0.125f);
}

} // namespace
} // namespace tonaro
