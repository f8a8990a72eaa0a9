/*
 * Checks how a node keeps parameters, presets and saved state in step with its hosted unit. Most
 * tests take a live node from the rig and change it from either side: through the node, as
 * automation does, or through the unit's parameter tree, as a user does. The node tells the two
 * apart, and a user's change is reported, marks the preset as modified and makes saveState() read
 * the unit anew instead of repeating earlier bytes. Nodes without a unit cover state that waits
 * for a connection, and the last test leaves a state read hanging while its node goes away.
 */
#include <functional>
#include <future>

#include <gtest/gtest.h>

#include <utility>

#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNAudioUnitStateArchive.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/Thread.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro {
namespace {

using platform::PropertyList;
using testing::HostedUnitRig;
using testing::StereoBuffers;
using testing::TestEchoInstrument;
using Bytes = std::vector<uint8_t>;

// The node knows parameters by the hash of their identifier, while the unit's tree and the
// automation history go by address. Tests use whichever the called method expects.
const uint32_t kLevelId = getHash("level");
const uint32_t kToneId = getHash("tone");

// Reaches the unit's own parameter behind the node's back, so a value set here looks like a turn
// of the knob unless it matches automation the node has sent. The reference belongs to the unit's
// tree and must not outlive the unit.
platform::AUParameter& levelOf(HostedUnitRig& rig, SNAudioUnitExtNode& node) {
    return *rig.unitOf<TestEchoInstrument>(node).parameterTree()->parameterWithAddress(TestEchoInstrument::kLevel);
}

// One cycle of 64 frames, run between setting a parameter through the node and reading it back, so
// that the change has been through a render.
void renderOnce(SNAudioUnitExtNode& node) {
    StereoBuffers out(64);
    platform::AudioTimeStamp ts;
    node.renderToBuffer(out.list, 64, &ts, false, nullptr);
}

TEST(SNAudioUnitExtNodeStateTest, ParametersByIdentifierHash) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    EXPECT_EQ(node->getNameOfParameter(kToneId), "Tone");
    EXPECT_EQ(node->getIdOfParameterWithAddress(TestEchoInstrument::kTone), kToneId);
    EXPECT_FLOAT_EQ(node->getValueOfParameter(kToneId), 60.0f);
    EXPECT_EQ(node->getStringForValue(70.0f, kToneId), "70.00 Hz");
    EXPECT_EQ(node->getStringForValue(0.5f, kLevelId), "0.50"); // no unit name
    // Tone runs from 20 to 120: 70 is (70 - 20) / 100 = 0.5, and 0.25 goes back to 20 + 0.25 * 100
    // = 45.
    EXPECT_FLOAT_EQ(node->normalizeValue(70.0f, kToneId), 0.5f);
    EXPECT_FLOAT_EQ(node->denormalizeValue(0.25f, kToneId), 45.0f);

    // An unknown id is not an error: the name is empty, the value 0, and normalizing hands 0.7
    // back unchanged.
    const uint32_t unknown = 12345;
    EXPECT_EQ(node->getNameOfParameter(unknown), "");
    EXPECT_EQ(node->getValueOfParameter(unknown), 0.0f);
    EXPECT_FLOAT_EQ(node->normalizeValue(0.7f, unknown), 0.7f);
    node->setParameter(unknown, 1.0f, false); // ignored

    node->setParameter(kLevelId, 0.9f, false);
    renderOnce(*node);
    EXPECT_FLOAT_EQ(node->getValueOfParameter(kLevelId), 0.9f);
}

// The node remembers the values it sends, and a change in the unit that matches one of them is
// taken as an echo. Here 0.7 was sent and is swallowed, while 0.2 was not and is reported.
TEST(SNAudioUnitExtNodeStateTest, AutomationEchoesAreNotReportedAsUserChanges) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    std::vector<std::pair<uint32_t, float>> reported;
    node->setParamChangedBlock([&](uint32_t id, float value, double age) {
        EXPECT_LE(age, 0.0);
        reported.emplace_back(id, value);
    });
    auto& level = levelOf(rig, *node);

    // Setting the value already held brings no echo, so an entry for it would stay behind and
    // could later hide a real turn to 0.5.
    node->setParameter(kLevelId, 0.5f, true); // already the value: nothing at all
    EXPECT_EQ(node->automationHistorySize(TestEchoInstrument::kLevel), 0u);

    node->setParameter(kLevelId, 0.7f, true);
    level.setValue(0.7f); // the unit echoes the automation
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(node->paramChangeFlag());
    level.setValue(0.2f); // the user turns the knob inside the unit
    EXPECT_EQ(reported, (std::vector<std::pair<uint32_t, float>>{{kLevelId, 0.2f}}));
    EXPECT_TRUE(node->paramChangeFlag());
    EXPECT_TRUE(node->isPresetModified());

    // Echoes that never come do not grow the history without bound; a match trims it.
    for (int i = 0; i < 500; ++i) node->setParameter(kLevelId, float(i) / 1000.0f, false);
    // The loop sent 500 values, 0 to 0.499, and at most 64 may remain. The newest are the ones
    // kept, since 0.499 is still found below; that match then cuts the history to 8.
    EXPECT_LE(node->automationHistorySize(TestEchoInstrument::kLevel), 64u);
    EXPECT_TRUE(node->wasAutomationRead(TestEchoInstrument::kLevel, 0.499f));
    EXPECT_EQ(node->automationHistorySize(TestEchoInstrument::kLevel), 8u);

    // Holding the unit here keeps its tree alive after the node lets go, so the observers can be
    // counted again.
    auto unit = node->auAudioUnit();
    EXPECT_EQ(unit->parameterTree()->observerCount(), 2u); // one per parameter
    node->releaseAudioUnitBrutally(false);
    EXPECT_EQ(unit->parameterTree()->observerCount(), 0u); // released units lose the observers
}

TEST(SNAudioUnitExtNodeStateTest, EachGestureThatMovesAValueEndsOneEdit) {
    using Type = platform::AUParameterAutomationEventType;
    struct Step {
        float value;
        Type type;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int edits;
    };
    const Case cases[] = {
        {"a drag", {{0.5f, Type::Touch}, {0.6f, Type::Value}, {0.7f, Type::Value}, {0.7f, Type::Release}}, 1},
        {"a touch let go unmoved", {{0.5f, Type::Touch}, {0.5f, Type::Release}}, 0},
        {"a drag back to the start", {{0.5f, Type::Touch}, {0.6f, Type::Value}, {0.5f, Type::Release}}, 0},
        {"a change outside a gesture", {{0.6f, Type::Value}}, 0},
        {"a release without a touch", {{0.6f, Type::Release}}, 0},
        {"two drags", {{0.5f, Type::Touch}, {0.6f, Type::Release}, {0.6f, Type::Touch}, {0.2f, Type::Release}}, 2},
    };
    for (const Case& c : cases) {
        // A new rig for each case puts the level back at its default of 0.5, the value the touches
        // start from.
        HostedUnitRig rig;
        auto node = rig.liveNode(testing::kEchoInstrument);
        int edits = 0;
        node->setEditEndedBlock([&] { ++edits; });
        // Edits must be counted without a change callback too; calling an empty std::function
        // would throw.
        node->setParamChangedBlock({});
        auto& level = levelOf(rig, *node);
        for (const Step& step : c.steps) level.setValue(step.value, 0, 0, step.type);
        EXPECT_EQ(edits, c.edits) << c.name;
    }
}

TEST(SNAudioUnitExtNodeStateTest, FactoryPresets) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    EXPECT_EQ(node->getFactoryPresetNames(), (std::vector<std::string>{"Soft", "Loud"}));
    // Also leaves the node with a previous state, which the two failed loads must not disturb.
    const Bytes before = node->saveState(false);
    EXPECT_FALSE(node->loadFactoryPreset(""));
    EXPECT_FALSE(node->loadFactoryPreset("Missing"));
    EXPECT_EQ(node->saveState(false), before);

    // Raised by hand, so that the check below shows the preset load clearing it.
    node->setParamChangeFlag(true);
    ASSERT_TRUE(node->loadFactoryPreset("Soft"));
    EXPECT_FLOAT_EQ(node->getValueOfParameter(kLevelId), 0.25f);
    EXPECT_EQ(node->presetName(), "Soft");
    EXPECT_TRUE(node->isFactoryPreset());
    EXPECT_FALSE(node->paramChangeFlag());
    EXPECT_NE(node->saveState(false), before); // the previous state was dropped

    // A node without a unit has no presets to offer, and loading one fails instead of reaching for
    // the missing unit.
    SNAudioUnitExtNode unitless;
    EXPECT_TRUE(unitless.getFactoryPresetNames().empty());
    EXPECT_FALSE(unitless.loadFactoryPreset("Soft"));
}

TEST(SNAudioUnitExtNodeStateTest, StateRoundTripsByteForByte) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    levelOf(rig, *node).setValue(0.8f);
    const Bytes first = node->saveState(false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(node->saveState(false), first);
    // Without this the node could hand back the bytes it already holds, and the comparison would
    // say nothing about archiving.
    node->clearPreviousState();
    EXPECT_EQ(node->saveState(false), first); // archived again: the same bytes

    auto decoded = SNAudioUnitStateArchive::unarchive(first);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at("manufacturer").asInteger(), int64_t(testing::kTestMaker));
    // The level is a float, so the archive holds 0.8 rounded to float and widened to double, which
    // is 0.800000011920929.
    EXPECT_DOUBLE_EQ(decoded->at("data").find("level")->asReal(), 0.800000011920929);

    auto other = rig.liveNode(testing::kEchoInstrument);
    other->loadState(first.data(), first.size());
    EXPECT_FLOAT_EQ(other->getValueOfParameter(kLevelId), 0.8f);
    EXPECT_EQ(other->saveState(false), first);

    // Given before the unit exists, the state is applied when it connects.
    auto late = rig.host->connectNode(rig.blueprint(testing::kEchoInstrument));
    late->loadStateOnConnection(first.data(), first.size());
    EXPECT_TRUE(late->saveState(false).empty()); // no unit, no fall-back
    EXPECT_EQ(late->saveState(true), first);
    // The waiter is set up before the unit is requested, because a notice posted earlier than that
    // would be missed.
    testing::NoticeWaiter connected("SNAudioUnitExtConnected");
    late->createAudioUnitAsync();
    ASSERT_TRUE(connected.waitFor(late->uniqueId()));
    EXPECT_FLOAT_EQ(late->getValueOfParameter(kLevelId), 0.8f);
}

// A save reads the unit while a knob is turned in it (an edit on the unit's view while a step is
// saved in the background): the next save has the turn, or a project saved later loses it.
TEST(SNAudioUnitExtNodeStateTest, AKnobTurnedWhileASaveReadsTheUnitReachesTheNextSave) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    auto& unit = rig.unitOf<TestEchoInstrument>(*node);
    bool turned = false;
    unit.onFullStateRead = [&] {
        // Turns the knob in the first read alone. The second save then reads a unit that is at
        // rest, and finds 0.2 only if the turn made the node discard what the first save had
        // gathered.
        if (!std::exchange(turned, true)) levelOf(rig, *node).setValue(0.2f);
    };
    ASSERT_FALSE(node->saveState(false).empty()); // read at the default level, turned meanwhile
    const Bytes next = node->saveState(false);
    const auto decoded = SNAudioUnitStateArchive::unarchive(next);
    ASSERT_TRUE(decoded);
    // The tolerance allows for 0.2 having been rounded to a float on its way through the
    // parameter.
    EXPECT_NEAR(decoded->at("data").find("level")->asReal(), 0.2, 1e-6);
}

TEST(SNAudioUnitExtNodeStateTest, MalformedStateBlocksAreRejected) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    PropertyList deep = PropertyList(PropertyList::Dictionary{});
    // Each pass wraps the value in one more array, so 40 levels are nested inside the dictionary
    // that is archived.
    for (int i = 0; i < 40; ++i) deep = PropertyList(PropertyList::Array{deep});
    PropertyList::Dictionary withDate = {{"when", PropertyList(PropertyList::Date{5.0})}};
    PropertyList::Dictionary withDeep = {{"deep", deep}};
    const PropertyList arrayRoot(PropertyList::Array{PropertyList(1)});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes good = node->saveState(false);
    const std::string xml = PropertyList(PropertyList::Dictionary{{"data", PropertyList(1)}}).toXml();
    const Case cases[] = {
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"xml", Bytes(xml.begin(), xml.end())},
        {"date", PropertyList(withDate).toBinary()},
        {"too deep", PropertyList(withDeep).toBinary()},
        {"array root", arrayRoot.toBinary()},
        {"truncated", Bytes(good.begin(), good.begin() + 20)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SNAudioUnitStateArchive::unarchive(c.bytes)) << c.what;
        // The cases can share one node, because a rejected block leaves the level at 0.5 and the
        // next block replaces the bytes that were kept.
        node->loadState(c.bytes.data(), c.bytes.size()); // kept as given, not applied
        EXPECT_FLOAT_EQ(node->getValueOfParameter(kLevelId), 0.5f) << c.what;
        EXPECT_EQ(node->saveState(false), c.bytes) << c.what;
    }
}

// While a state cannot be read, the node gives back its exact bytes on saving, so saving a project
// does not replace them with the unit's defaults. Only a user's change ends that, and the next
// save then archives the unit.
TEST(SNAudioUnitExtNodeStateTest, AnUnreadableStateIsSavedUntilTheUserChangesTheUnit) {
    const Bytes damaged = {0x62, 0x70, 0x6C, 0x00, 0xFF, 0x13};
    struct Case {
        const char* what;
        std::function<void(HostedUnitRig&, SNAudioUnitExtNode&)> act;
        bool userChange;
    };
    const Case cases[] = {
        {"the editor closed", [](HostedUnitRig&, SNAudioUnitExtNode& n) { n.clearPreviousState(); }, false},
        {"automation echoed",
         [](HostedUnitRig& rig, SNAudioUnitExtNode& n) {
             // Sending 0.7 first puts it in the automation history, so the same value coming from
             // the unit counts as an echo and the damaged bytes stay.
             n.setParameter(kLevelId, 0.7f, false);
             levelOf(rig, n).setValue(0.7f);
         },
         false},
        {"the unit frozen", [](HostedUnitRig&, SNAudioUnitExtNode& n) { n.saveStateAsStateToLoad(); }, false},
        {"a knob turned in the unit",
         [](HostedUnitRig& rig, SNAudioUnitExtNode& n) { levelOf(rig, n).setValue(0.2f); }, true},
        {"a factory preset", [](HostedUnitRig&, SNAudioUnitExtNode& n) { n.loadFactoryPreset("Loud"); },
         true},
    };
    HostedUnitRig rig;
    for (const auto& c : cases) {
        auto node = rig.liveNode(testing::kEchoInstrument);
        node->loadState(damaged.data(), damaged.size());
        EXPECT_TRUE(node->keepsUnreadableState()) << c.what;
        EXPECT_FLOAT_EQ(node->getValueOfParameter(kLevelId), 0.5f) << c.what; // the default
        c.act(rig, *node);
        const Bytes saved = node->saveState(true);
        EXPECT_EQ(node->keepsUnreadableState(), !c.userChange) << c.what;
        if (c.userChange)
            EXPECT_TRUE(SNAudioUnitStateArchive::unarchive(saved)) << c.what;
        else
            EXPECT_EQ(saved, damaged) << c.what;
    }

    // A copy of the unit (a duplicated track) keeps the bytes too; a readable state ends the keeping.
    auto node = rig.liveNode(testing::kEchoInstrument), copy = rig.liveNode(testing::kEchoInstrument);
    node->loadState(damaged.data(), damaged.size());
    node->copyStateToNode(*copy);
    EXPECT_EQ(copy->saveState(true), damaged);
    const Bytes good = rig.liveNode(testing::kEchoInstrument)->saveState(false);
    node->loadState(good.data(), good.size());
    EXPECT_FALSE(node->keepsUnreadableState());
    EXPECT_EQ(node->saveState(true), good);
}

// Without a unit the bytes are carried along unread, so three arbitrary bytes will do. They are
// given out only when the caller asks for the fall-back with true; with false the result is empty.
TEST(SNAudioUnitExtNodeStateTest, PendingStateSurvivesAMissingUnit) {
    SNAudioUnitExtNode placeholder(42);
    const Bytes state = {7, 7, 7};
    placeholder.loadStateOnConnection(state.data(), state.size());
    EXPECT_EQ(placeholder.saveState(true), state);
    EXPECT_TRUE(placeholder.saveState(false).empty());
    // There is no unit to read here, so the waiting state must stay as it is and not be
    // overwritten with an empty one.
    placeholder.saveStateAsStateToLoad();
    EXPECT_EQ(placeholder.stateToLoad(), state);

    SNAudioUnitExtNode copy(42);
    placeholder.copyStateToNode(copy);
    EXPECT_EQ(copy.saveState(true), state);
}

// The read goes on apart from the waiting save, so it has to hold the unit itself. The test blocks
// it inside the unit, removes the other owners, and then lets it finish.
TEST(SNAudioUnitExtNodeStateTest, AnAbandonedStateReadFinishesWithItsUnitAlive) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    levelOf(rig, *node).setValue(0.3f);
    const Bytes pending = node->saveState(false); // readable: an unreadable one would be kept instead
    node->loadStateOnConnection(pending.data(), pending.size());
    // With the earlier bytes still at hand the save would have no need to read the unit, and the
    // hook below would not run.
    node->clearPreviousState();
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    // The hook may run only once, as setting the promise a second time would throw. The shared
    // future is captured by copy, so the hook has its own handle to wait on.
    rig.unitOf<TestEchoInstrument>(*node).onFullState = [&entered, released] {
        entered.set_value();
        released.wait();
    };
    SNAudioUnitExtNode::waits().stateSaveSteps = 3; // gives up after about 3 ms
    EXPECT_EQ(node->saveState(true), pending);       // the unit hangs: the fall-back
    // Makes sure the read is inside the unit before the node and the host let go; otherwise the
    // test might not cover a read in progress.
    entered.get_future().wait();
    // A weak pointer, so that the test itself does not keep the unit alive.
    std::weak_ptr<platform::AUAudioUnit> unit = node->auAudioUnit();
    rig.host->disconnectNode(node);
    node.reset(); // node and host let go of the unit; the abandoned read still uses it
    release.set_value();
    // The end of the abandoned read gives no signal, so the test polls, up to 1000 times 2 ms,
    // about two seconds.
    for (int i = 0; i < 1000 && !unit.expired(); ++i) platform::Thread::sleepFor(0.002);
    EXPECT_TRUE(unit.expired()); // freed once the read has finished
}

} // namespace
} // namespace tonaro
