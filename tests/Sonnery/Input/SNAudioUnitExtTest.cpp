/*
 * Checks the host that lists blueprints, turns them into connected nodes, renders those nodes and
 * passes settings on to them. Connecting copies a blueprint into a separate node, and
 * disconnecting releases that node's unit. Host rendering is observed through the rig's recording
 * input stage, where each delivered block shows its type, node id and levels. The list of
 * connected nodes is shared between the render call and the calls that reach all nodes, and a
 * render that finds it locked gives up its cycle instead of waiting.
 */
#include "Sonnery/Input/SNAudioUnitExt.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/SNBufferFunctions.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using testing::HostedUnitRig;
using testing::TestEchoInstrument;

// Keeps the order of the list, so comparing the result checks the sequence of blueprints as well
// as which ones are present.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<SNAudioUnitExtNode>>& nodes) {
    std::vector<std::string> names;
    for (const auto& n : nodes) names.push_back(n->shortName());
    return names;
}

TEST(SNAudioUnitExtTest, ListsRegisteredComponentsByKindAndFilters) {
    HostedUnitRig rig;
    auto embedded = std::make_shared<SNAudioUnitExtNode>();
    embedded->setName("Shell: Limiter");
    embedded->setShortName("Limiter");
    embedded->setType(SNAudioUnitExtNode::kEffect);
    embedded->setEmbedded(true);
    rig.host->addEmbeddedNode(embedded);
    // This blueprint can be added without a name but must stay out of the listings: none of the
    // effect rows below contains an empty entry.
    auto unnamed = std::make_shared<SNAudioUnitExtNode>();
    unnamed->setType(SNAudioUnitExtNode::kEffect);
    rig.host->addEmbeddedNode(unnamed);

    struct Case {
        int type;
        bool system, embedded;
        std::vector<std::string> names;
    };
    // The two switches filter independent sources, registered components and embedded blueprints.
    // With both on, the registered ones come first; with both off, the result is empty.
    const Case cases[] = {
        {SNAudioUnitExtNode::kEffect, true, true, {"Gain", "Broken", "Limiter"}},
        {SNAudioUnitExtNode::kEffect, false, true, {"Limiter"}},
        {SNAudioUnitExtNode::kEffect, true, false, {"Gain", "Broken"}},
        {SNAudioUnitExtNode::kInstrument, true, true, {"Echo"}},
        // An instrument tagged "MIDIOnly" is a MIDI processor, like an 'aumi' unit.
        {SNAudioUnitExtNode::kMidiProcessor, true, true, {"Echo MIDI", "Arp"}},
        {SNAudioUnitExtNode::kEffect, false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(rig.host->getBlueprintNodesOfType(c.type, c.system, c.embedded)), c.names)
            << c.type << " " << c.system << c.embedded;

    auto gain = rig.blueprint(testing::kGainEffect);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->name(), "Test Units: Gain");
    // The id is a hash of the full name followed directly by the component type as a decimal
    // number, so equally named components of different types are hashed from different text. Id 0
    // finds no blueprint.
    EXPECT_EQ(gain->blueprintId(), getHash(("Test Units: Gain" + std::to_string(platform::kAudioUnitType_Effect)).c_str()));
    EXPECT_EQ(rig.host->getBlueprintNodeWithId(gain->blueprintId()), gain);
    EXPECT_EQ(rig.host->getBlueprintNodeWithId(0), nullptr);
}

TEST(SNAudioUnitExtTest, ExcludedDevicesHostNothing) {
    // The device model is given to the rig at construction. On an excluded model every entry point
    // has to refuse by itself: connectNode returns null even for a node that was not taken from
    // the empty listing.
    HostedUnitRig old("iPad2,5");
    EXPECT_FALSE(old.host->availability());
    EXPECT_TRUE(old.host->getBlueprintNodesOfType(SNAudioUnitExtNode::kEffect, true, true).empty());
    EXPECT_EQ(old.host->connectNode(std::make_shared<SNAudioUnitExtNode>(5)), nullptr);

    HostedUnitRig newer("iPad3,4");
    EXPECT_TRUE(newer.host->availability());
}

TEST(SNAudioUnitExtTest, ConnectingCopiesIdentityAndDisconnectingReleases) {
    HostedUnitRig rig;
    auto blueprint = rig.blueprint(testing::kEchoInstrument);
    const std::vector<uint8_t> pending = {1, 2, 3};
    // Must come before liveNode, because the pending bytes are carried over at the moment of
    // connecting.
    blueprint->loadStateOnConnection(pending.data(), pending.size());

    auto node = rig.liveNode(testing::kEchoInstrument);
    ASSERT_TRUE(node);
    EXPECT_NE(node, blueprint);
    EXPECT_EQ(node->blueprintId(), blueprint->blueprintId());
    EXPECT_EQ(node->name(), blueprint->name());
    EXPECT_EQ(node->type(), SNAudioUnitExtNode::kInstrument);
    EXPECT_EQ(node->stateToLoad(), pending); // the blueprint's pending state came along
    EXPECT_TRUE(rig.host->isConnected());
    EXPECT_EQ(rig.host->getConnectedNodeWithUniqueId(node->uniqueId()), node);
    EXPECT_EQ(rig.host->getConnectedNodeUniqueIds(), std::set<uint32_t>{node->uniqueId()});

    // The switch blocks both directions. While it is off, connectNode returns null and
    // disconnectNode does nothing, so callers must check the returned node even for a valid
    // blueprint.
    rig.host->setAllowDisconnecting(false);
    EXPECT_EQ(rig.host->connectNode(blueprint), nullptr);
    rig.host->disconnectNode(node);
    EXPECT_TRUE(node->initialized()); // still connected and running
    EXPECT_TRUE(rig.host->isConnected());

    rig.host->setAllowDisconnecting(true);
    testing::NoticeWaiter disconnected("SNAudioUnitExtDisconnected");
    rig.host->disconnectNode(node);
    EXPECT_FALSE(rig.host->isConnected());
    // The unit is gone once disconnectNode returns, although the test still holds the node. The
    // notice may arrive later and therefore has to be awaited.
    EXPECT_EQ(node->auAudioUnit(), nullptr);
    EXPECT_TRUE(disconnected.waitFor(node->uniqueId()));
}

TEST(SNAudioUnitExtTest, RendersInstrumentsAndMidiProcessorsButNotEffects) {
    HostedUnitRig rig;
    auto instrument = rig.liveNode(testing::kEchoInstrument);
    auto midiOnly = rig.liveNode(testing::kMidiOnlyInstrument);
    auto effect = rig.liveNode(testing::kGainEffect);
    ASSERT_TRUE(instrument && midiOnly && effect);
    instrument->setKey(60, true, 1.0f, 1);
    platform::AudioTimeStamp ts;
    ts.mHostTime = 77;
    rig.host->render(128, &ts);
    // Three nodes are connected but two blocks arrive, in the order of connecting. The effect's
    // render count stays 0 because the host's pass leaves effects to whoever calls their
    // renderToBuffer.
    ASSERT_EQ(rig.inputs->blocks.size(), 2u);
    EXPECT_EQ(rig.inputs->blocks[0].type, 3);
    EXPECT_EQ(rig.inputs->blocks[0].id, instrument->uniqueId());
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].left, 0.5f); // the echo unit's default level
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].right, 0.5f);
    EXPECT_EQ(rig.inputs->blocks[1].id, midiOnly->uniqueId());
    EXPECT_EQ(rig.unitOf<testing::TestGainUnit>(*effect).renders.load(), 0);

    // A failing node drops only its own input.
    rig.unitOf<TestEchoInstrument>(*instrument).failWith = platform::kAudioUnitErr_InvalidParameter;
    // Blocks pile up over several renders, so the earlier two are dropped before counting again.
    rig.inputs->blocks.clear();
    rig.host->render(128, &ts);
    ASSERT_EQ(rig.inputs->blocks.size(), 1u);
    EXPECT_EQ(rig.inputs->blocks[0].id, midiOnly->uniqueId());
}

TEST(SNAudioUnitExtTest, ABusyListSkipsAllHostedInputForTheCycle) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    ASSERT_TRUE(node);
    // Two promises make the overlap certain without sleeping: entered reports that the
    // reinitialisation has reached the unit, and release lets it go on.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> armed{true};
    // Installed after the node is live, so its first allocation passes freely. The exchange lets a
    // single call block; a second one would call set_value again on the same promise, which
    // throws.
    rig.unitOf<TestEchoInstrument>(*node).onAllocate = [&, released] {
        if (!armed.exchange(false)) return;
        entered.set_value();
        released.wait();
    };
    // Going offline reinitialises every connected node under the host's list lock.
    std::thread fanOut([&] { rig.host->setRenderingOffline(true); });
    entered.get_future().wait();
    platform::AudioTimeStamp ts;
    // Runs while the other thread is held inside the hook with the list locked. A render that
    // waited for the lock would hang here for good, since release is set further down on this same
    // thread.
    rig.host->render(64, &ts);
    EXPECT_TRUE(rig.inputs->blocks.empty());
    release.set_value();
    fanOut.join();
    // Joining first guarantees that the lock is free, so the next cycle delivers the node's block
    // again: the skipped cycle has no lasting effect.
    rig.host->render(64, &ts);
    EXPECT_EQ(rig.inputs->blocks.size(), 1u);
}

TEST(SNAudioUnitExtTest, RenderingAllocatesNothing) {
    HostedUnitRig rig;
    auto instrument = rig.liveNode(testing::kEchoInstrument);
    auto effect = rig.liveNode(testing::kGainEffect);
    platform::AudioTimeStamp ts;
    rig.host->render(256, &ts); // the input stage meets the node once
    // Gives the rig's own recorder room in advance, so that its growth is not counted against the
    // render path.
    rig.inputs->blocks.reserve(16);
    for (uint8_t key = 60; key < 64; ++key) instrument->setKey(key, true, 0.5f, 1); // events to sort
    std::vector<float> left(256, 0.5f), right(256, 0.5f);
    float* channels[2] = {left.data(), right.data()};
    testing::StereoBuffers out(256);
    // Counting starts here, so buffers, queued notes and the reserve must all be in place above.
    // Anything allocated below on this thread fails the test.
    testing::ThreadAllocationCount count;
    rig.host->render(256, &ts);
    // Covers the effect path too, with pulled input and a null silence pointer, which the host's
    // render pass does not touch.
    effect->receiveBuffer(channels, 256);
    effect->renderToBuffer(out.list, 256, &ts, true, nullptr);
    EXPECT_EQ(count.total(), 0u);
}

TEST(SNAudioUnitExtTest, FanOutReachesConnectedNodes) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    ASSERT_TRUE(node);
    rig.host->setSampleRate(48000);
    EXPECT_FLOAT_EQ(node->sampleRate(), 48000.0f);
    // The rate has to reach the unit's output bus as well as the node's own value.
    EXPECT_DOUBLE_EQ(node->auAudioUnit()->outputBusses()[0].sampleRate, 48000.0);
    rig.host->setRenderingOffline(true);
    EXPECT_TRUE(node->auAudioUnit()->renderingOffline());

    const uint64_t address = TestEchoInstrument::kLevel;
    node->setAutomationRead(address, 0.3f);
    rig.host->clearAutomationHistory(false);
    EXPECT_EQ(node->automationHistorySize(address), 0u);
}

} // namespace
} // namespace tonaro
