/*
 * Checks how effects are created, named, addressed and automated through EffectMediator. The first
 * tests are plain tables over the static lookups: catalogue entries, slot ids and the mapping
 * between parameter indices and automation types. The fixture tests then put effects on the buses
 * of a MediatorRig, act through the mediator, and read the result back from the effect, the bus
 * and the rig's automator. What ties them together is the target id: it names a slot, not an
 * effect, so whatever shifts a slot must carry its lanes along. The last test renders audio to
 * compare a restarted effect with a new one.
 */
#include "Model/Effects/EffectMediator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/EffectTarget.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNPhaseInverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "tests/Model/Effects/EffectTestSupport.h"
#include "tests/Model/Effects/MediatorTestSupport.h"
#include "tests/Model/File/OwnFileManager.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PopupRecorder.h"

namespace tonaro {
namespace {

using testing::MediatorRig;
using Kind = EffectTarget::Kind;

// The type id from getId() and the project code are separate numbers. They agree for most rows,
// but the limiter has id 32 and code 0, so neither may stand in for the other. Making an effect
// from the code must give the row's class again, compared by dynamic type.
TEST(EffectCatalogue, TypeIdsProjectCodesAndNamesOfTheClasses) {
    struct Case {
        std::shared_ptr<SNEffectTemplate> effect;
        uint32_t typeId;
        uint16_t code;
        const char* name;
    } cases[] = {
        {std::make_shared<SNDravikHallReverb>(), 1, 1, "Reverb"},
        {std::make_shared<SNDelay>(), 2, 2, "Delay"},
        {std::make_shared<SNFilter>(), 5, 5, "Filter"},
        {std::make_shared<SNBrimvaleVeritone>(), 11, 11, "Veritone"},
        {std::make_shared<SNPhaseInverter>(), 14, 14, "PhaseInverter"},
        {std::make_shared<SNDravikStereoDelay>(), 17, 17, "Stereo Delay"},
        {std::make_shared<SNBrimvaleChannelStrip>(), 30, 30, "Channel Strip"},
        {std::make_shared<SNDravikLimiter>(), 32, 0, "Limiter"},
    };
    for (const Case& c : cases) {
        const auto* entry = EffectCatalogue::entryOf(*c.effect);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(c.effect->getId(), c.typeId) << c.name;
        EXPECT_EQ(entry->projectCode, c.code) << c.name;
        EXPECT_EQ(EffectMediator::getNameOfEffect(*c.effect), c.name);
        EXPECT_EQ(typeid(*EffectCatalogue::makeForProjectCode(c.code)), typeid(*c.effect)) << c.name;
    }
    // The name can also be found from a class name alone, without an instance. The base class is
    // not an effect to choose, so it yields an empty name.
    EXPECT_EQ(EffectMediator::getNameOfEffectClassName("SNDravikTalkBox"), "TalkBox");
    EXPECT_EQ(EffectMediator::getNameOfEffectClassName("SNEffectTemplate"), "");
    EXPECT_EQ(EffectCatalogue::makeForProjectCode(40), nullptr);
    // Every class has its own id and code.
    for (const auto& a : EffectCatalogue::entries())
        for (const auto& b : EffectCatalogue::entries())
            if (&a != &b) {
                // Entries are told apart by address, so an entry is skipped only against itself.
                // That relies on entries() handing out the same storage on each call; copies would
                // make an entry clash with its own twin.
                EXPECT_NE(a.projectCode, b.projectCode) << a.className << " " << b.className;
            }
}

// A hosted unit goes by its short name unless that is empty or would be confused with a built-in
// effect. "Reverb" is already a catalogue name, so "Big Verb" is used instead. When the short name
// is passed over and the long one is empty too, the fixed "Audio Unit" remains.
TEST(EffectCatalogue, HostedUnitsAreNamedByTheirNode) {
    struct Case {
        const char* shortName;
        const char* name;
        const char* expected;
    } cases[] = {{"Verb", "Big Verb", "Verb"}, {"Reverb", "Big Verb", "Big Verb"}, {"", "Big Verb", "Big Verb"},
                 {"Noise Gate", "", "Audio Unit"}};
    for (const Case& c : cases) {
        SNEffectAU effect;
        auto node = std::make_shared<SNAudioUnitExtNode>(7);
        node->setShortName(c.shortName);
        node->setName(c.name);
        effect.setNode(node);
        EXPECT_EQ(EffectMediator::getNameOfEffect(effect), c.expected) << c.shortName;
    }
    // Without a node there is no hosted unit to show, so the effect reports no UI.
    SNEffectAU bare;
    EXPECT_FALSE(EffectMediator::hasEffectUI(&bare));
    SNPhaseInverter inverter;
    EXPECT_FALSE(EffectMediator::hasEffectUI(&inverter));
    EXPECT_TRUE(EffectMediator::isSendEffectWetByDefault(typeid(SNDravikTapeDelay)));
    EXPECT_FALSE(EffectMediator::isSendEffectWetByDefault(typeid(SNDravikChorus)));
}

// A track id is owner * 100 + slot + 1, so 312 is track 3, slot 11, and 300 is the track itself
// with slot -1. Output buses use the same sum negated: -103 is bus 1, slot 2. Send buses have one
// slot each and count from -10100 in steps of 100, so -10300 is send 2. Ids between these ranges,
// such as 99 or -10050, decode to None.
TEST(EffectTarget, IdsEncodeAndDecodeEverySlotKind) {
    struct Case {
        int32_t id;
        Kind kind;
        uint32_t owner;
        int32_t slot;
    } cases[] = {
        {301, Kind::Track, 3, 0},       {312, Kind::Track, 3, 11},        {300, Kind::Track, 3, -1},
        {-101, Kind::OutputBus, 1, 0},  {-103, Kind::OutputBus, 1, 2},    {-201, Kind::OutputBus, 2, 0},
        {-10100, Kind::SendBus, 0, 0},  {-10300, Kind::SendBus, 2, 0},    {0, Kind::None, 0, -1},
        {-100, Kind::None, 0, -1},      {99, Kind::None, 0, -1},          {-10050, Kind::None, 0, -1},
    };
    for (const Case& c : cases) {
        const EffectTarget t = EffectTarget::decode(c.id);
        EXPECT_EQ(t.kind, c.kind) << c.id;
        // Owner and slot mean nothing for None, so those columns of the table are only filler.
        if (c.kind == Kind::None) continue;
        EXPECT_EQ(t.owner, c.owner) << c.id;
        EXPECT_EQ(t.slot, c.slot) << c.id;
    }
    // The encoders must be the inverse of decode; these three ids also appear in the table above.
    EXPECT_EQ(EffectTarget::trackSlot(3, 0), 301);
    EXPECT_EQ(EffectTarget::outputBusSlot(1, 2), -103);
    EXPECT_EQ(EffectTarget::sendBus(2), -10300);
}

// Indices 0 to 11 sit at 10000 + index. Index 12 has no automation type, so from 13 on the offset
// is one smaller: 13 gives 10012 and 22 gives 10021. From 100 up the order is irregular, for
// example 165 gives 11039 but 166 gives 11038, so the mapping can't be replaced by a sum. A large
// index such as 123456 passes through unchanged.
TEST(EffectParameters, IndicesMapOntoAutomationTypes) {
    struct Case {
        uint32_t index, type;
    } cases[] = {{0, 10000},     {11, 10011},     {12, 0},         {13, 10012},     {22, 10021},
                 {23, 10023},    {100, 10022},    {101, 11003},    {104, 11005},    {120, 11012},
                 {103, 0},       {123, 11046},    {128, 11016},    {164, 11037},    {165, 11039},
                 {166, 11038},   {168, 11042},    {169, 11041},    {171, 11044},    {173, 11047},
                 {198, 11072},   {199, 0},        {123456, 123456}};
    for (const Case& c : cases) {
        EXPECT_EQ(EffectMediator::getAutomationTypeForParam(c.index), c.type) << c.index;
        // Several indices share type 0, meaning no automation, so only the other types can be
        // mapped back to one index.
        if (c.type != 0) {
            EXPECT_EQ(EffectMediator::getParamForAutomationType(c.type), c.index) << c.type;
        }
    }
    // An unlisted type names no parameter (not the mix).
    EXPECT_EQ(EffectMediator::getParamForAutomationType(10999), EffectParameters::kNoParam);
    EXPECT_EQ(EffectMediator::getParamForAutomationType(1), EffectParameters::kNoParam);
}

// EffectParameters takes every value as a float and converts it to what the class stores: a
// switch, an integer, a choice or a float. The return value tells whether the class has the
// parameter and accepted the value.
TEST(EffectParameters, DispatchFollowsTheClassAndConvertsTheValue) {
    SNDravikTapeDelay tape;
    EXPECT_TRUE(EffectParameters::set(tape, 12, 0.2f)); // sync: on when not 0
    EXPECT_TRUE(tape.sync());
    EXPECT_TRUE(EffectParameters::set(tape, 11, 0.25f));
    EXPECT_FLOAT_EQ(tape.time(), 0.25f);
    // The switch reads back as a clean 1, not as the 0.2 that turned it on.
    EXPECT_FLOAT_EQ(*EffectParameters::get(tape, 12), 1.0f);
    EXPECT_FALSE(EffectParameters::get(tape, 1)); // no rate

    SNDelay delay;
    EXPECT_TRUE(EffectParameters::set(delay, 101, 8.9f)); // truncated
    EXPECT_EQ(delay.time(), 8);
    SNFilter filter;
    // Starting from 1 rather than 0 shows that the refused 3.0 leaves the type alone instead of
    // resetting it. Below, 2.7 is truncated to 2, which is in range.
    filter.setType(1);
    EXPECT_FALSE(EffectParameters::set(filter, 123, 3.0f)); // choice out of range
    EXPECT_EQ(filter.type(), 1);
    EXPECT_TRUE(EffectParameters::set(filter, 123, 2.7f));
    EXPECT_EQ(filter.type(), 2);
    SNDravikStereoDelay stereo;
    EXPECT_TRUE(EffectParameters::set(stereo, 13, 0.8f)); // balance of the shared echo base
    EXPECT_FLOAT_EQ(stereo.balance(), 0.8f);
}

// Members are initialised in the order written, so the rig must come first: the track is made by
// it and the bus belongs to the track. The track has number 2, which is why the tests address its
// slots as 201, 202 and so on.
struct EffectMediatorTest : ::testing::Test {
    MediatorRig rig;
    testing::OwnFileManager files; // made in the rig's home: the default presets are the case's
    std::shared_ptr<SoundLane> track = rig.addTrack(2);
    SNBus& bus = *track->bus();

    // Hands back the pointer it was given, so a test can set up the effect further or check later
    // that the same object is found in a slot.
    std::shared_ptr<SNEffectTemplate> add(std::shared_ptr<SNEffectTemplate> e, uint32_t slot, bool replace = false) {
        EffectMediator::addEffect(e, slot, &bus, replace);
        return e;
    }
};

// Checks both directions, from effect to id and from id to effect, for the three kinds of bus. The
// limiter on the first master slot gets -101.
TEST_F(EffectMediatorTest, TargetIdsFindEffectsOnTracksMasterAndSends) {
    auto chorus = add(std::make_shared<SNDravikChorus>(), 0);
    auto flanger = add(std::make_shared<SNDravikFlanger>(), 1);
    auto limiter = std::make_shared<SNDravikLimiter>();
    EffectMediator::addEffect(limiter, 0, rig.controller.masterBus().get(), false);
    // The first send bus is left empty on purpose. The reverb then sits on send 1 and gets -10200,
    // while -10100 names a bus that exists but has no effect.
    rig.controller.addSendBus();
    auto sendBus = rig.controller.addSendBus();
    auto reverb = std::make_shared<SNDravikHallReverb>();
    EffectMediator::addEffect(reverb, 0, sendBus.get(), false);

    EXPECT_EQ(EffectMediator::getTargetId(chorus.get()), 201);
    EXPECT_EQ(EffectMediator::getTargetId(flanger.get()), 202);
    EXPECT_EQ(EffectMediator::getTargetId(limiter.get()), -101);
    EXPECT_EQ(EffectMediator::getTargetId(reverb.get()), -10200);
    EXPECT_EQ(EffectMediator::getTargetId(nullptr), 0);
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(202), flanger);
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(-101), limiter);
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(-10200), reverb);
    // 200 is the track without a slot and 203 is one past its last effect; both find nothing.
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(200), nullptr);
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(203), nullptr);
    EXPECT_EQ(EffectMediator::getEffectWithTargetId(-10100), nullptr);
}

// Follows setEffectId through its early exits. An equal value stops it at once. Otherwise the
// preset is marked as modified before the index or range is judged, and only a known parameter
// goes on to be recorded and announced.
TEST_F(EffectMediatorTest, GenericSetterMarksRecordsAndNotifiesOnlyChanges) {
    auto filter = std::static_pointer_cast<SNFilter>(add(std::make_shared<SNFilter>(), 0));
    filter->setEnabled(true);
    testing::NoticeCounter notices("effectParamChanged");
    rig.playing = true;
    // Writing needs both the playing transport and write mode on this very target, or the
    // recording check below would find no values.
    rig.automator.setMode(Automator::kModeWrite, 201);

    EffectMediator::setEffectId(201, 124, filter->frequency(), true, false); // equal: nothing at all
    EXPECT_FALSE(filter->isPresetModified());
    EffectMediator::setEffectId(201, 123, 3.0f, true, false); // out of range: kept, but recorded
    EXPECT_EQ(filter->type(), 0);
    EXPECT_TRUE(filter->isPresetModified());
    // 11046 is the automation type of index 123. The filter refused 3.0, yet the lane receives a
    // point and one notice goes out.
    EXPECT_EQ(rig.automator.getValueCountForType(11046, 201), 1u);
    EXPECT_EQ(notices.settle(1), 1);

    filter->setIsPresetModified(false);
    // The mark is cleared first so that it can be seen to come back. The notice count stays at the
    // 1 from the earlier call.
    EffectMediator::setEffectId(201, 50, 1.0f, true, false); // no parameter: stops after the mark
    EXPECT_TRUE(filter->isPresetModified());
    EXPECT_EQ(notices.settle(1), 1);

    filter->setEnabled(false);
    EffectMediator::setEffectId(201, 124, 0.1f, false, true); // playback leaves disabled effects
    EXPECT_NE(filter->frequency(), 0.1f);
    // Target 0 names no slot. There is nothing to compare here; the call just has to return
    // without an effect to act on.
    EffectMediator::setEffectId(0, 124, 0.1f, false, false);
}

// A stepped parameter must not glide or reach back in time. With timing 1 changed to 2 at cursor
// 480, the empty lane gets two points: the old 1 at 479 and the new 2 at 480. Without the first
// one, the lane would hold no trace of the value that applied before the change.
TEST_F(EffectMediatorTest, FirstSteppedWriteHoldsTheOldValueUpToTheChange) {
    auto delay = std::static_pointer_cast<SNDelay>(add(std::make_shared<SNDelay>(), 0));
    delay->setTiming(1);
    rig.playing = true;
    rig.automator.setMode(Automator::kModeWrite, 201);
    rig.song.setCursor(480);
    EffectMediator::setEffectId(201, 102, 2.0f, true, false);
    auto points = rig.automator.getPos(11004, 201);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.positions[0], 479u);
    EXPECT_FLOAT_EQ(points.values[0], 1.0f);
    EXPECT_EQ(points.positions[1], 480u);
    EXPECT_FLOAT_EQ(points.values[1], 2.0f);
    // The lane has points now, so the change to 3 at 960 adds a single one, making three in all.
    rig.song.setCursor(960);
    EffectMediator::setEffectId(201, 102, 3.0f, true, false);
    EXPECT_EQ(rig.automator.getPos(11004, 201).size(), 3u);
    EXPECT_EQ(delay->timing(), 3);
}

// Lanes belong to slot ids, so inserting at slot 0 has to move 201 to 202, 202 to 203 and 203 to
// 204. Moving 201 before 202 has been vacated would overwrite a lane.
TEST_F(EffectMediatorTest, InsertingShiftsTheFollowersLanesUpAndReplacingByAnotherClassDropsThem) {
    for (uint32_t i = 0; i < 3; ++i) add(std::make_shared<SNDravikChorus>(), i);
    // Each lane holds its own id as its value, so after a move the value tells where the lane came
    // from: the one found at 202 must read 201.
    for (int32_t id : {201, 202, 203}) rig.addLane(10001, id, float(id));
    add(std::make_shared<SNDravikFlanger>(), 0);
    EXPECT_FALSE(rig.hasLane(10001, 201));
    for (int32_t id : {202, 203, 204}) EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10001, id), float(id - 1));

    // Replacing leaves the number of slots as it is, so no lane shifts. What matters is whether
    // the stored parameter lanes still fit the class in the slot.
    add(std::make_shared<SNDravikChorus>(), 1, true); // same class: the lanes stay
    EXPECT_TRUE(rig.hasLane(10001, 202));
    testing::NoticeCounter changed("automationChanged");
    rig.automator.setMode(Automator::kModeRead, 202);
    // A flanger can't inherit a chorus's automation, so both the lane and the read mode set just
    // above are cleared, and listeners are told.
    add(std::make_shared<SNDravikFlanger>(), 1, true);
    EXPECT_FALSE(rig.hasLane(10001, 202));
    EXPECT_EQ(rig.automator.getModeForTarget(202), 0);
    EXPECT_GE(changed.count(), 1);
}

// Master ids are negative, so a later slot has a smaller id: slot 1 is -102 and slot 2 is -103.
// After slot 1 is deleted, the value 3 under -102 proves that the follower's lane moved there and
// that the deleted effect's 2 did not survive.
TEST_F(EffectMediatorTest, DeletingAMasterSlotMovesTheFollowersDown) {
    SNBus* master = rig.controller.masterBus().get();
    for (uint32_t i = 0; i < 3; ++i) EffectMediator::addEffect(std::make_shared<SNDravikChorus>(), i, master, false);
    rig.addLane(10001, -102, 2.0f);
    rig.addLane(10001, -103, 3.0f);
    EffectMediator::deleteEffectAtIndex(1, master);
    EXPECT_EQ(master->getEffectCount(), 2);
    ASSERT_TRUE(rig.hasLane(10001, -102));
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10001, -102), 3.0f);
    EXPECT_FALSE(rig.hasLane(10001, -103));
}

// Deleting the effect of a send removes its bus as well, leaving two. The former send 2 becomes
// send 1, so its lane goes from -10300 to -10200, a step of 100 rather than 1. The send before the
// deleted one keeps its id and lane.
TEST_F(EffectMediatorTest, DeletingASendEffectMovesTheLaterSendsLanesWithTheirBuses) {
    for (int i = 0; i < 3; ++i)
        EffectMediator::addEffect(std::make_shared<SNDravikHallReverb>(), 0, rig.controller.addSendBus().get(), false);
    rig.addLane(10011, -10100, 1.0f);
    rig.addLane(10011, -10200, 2.0f);
    rig.addLane(10011, -10300, 3.0f);
    EffectMediator::deleteEffectAtIndex(0, rig.controller.getSendBus(1).get());
    EXPECT_EQ(rig.controller.getSendBusCount(), 2);
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10011, -10100), 1.0f);
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10011, -10200), 3.0f);
    EXPECT_FALSE(rig.hasLane(10011, -10300));
}

// Moving slot 0 to slot 2 turns chorus, flanger, reverb into flanger, reverb, chorus. The chorus's
// lane and mode go from 201 to 203 while the reverb's lane goes from 203 to 202, so neither may
// overwrite the other on the way.
TEST_F(EffectMediatorTest, MovingKeepsLanesAndModeUnderTheNewId) {
    auto moved = add(std::make_shared<SNDravikChorus>(), 0);
    add(std::make_shared<SNDravikFlanger>(), 1);
    add(std::make_shared<SNDravikHallReverb>(), 2);
    rig.addLane(10001, 201, 0.25f);
    rig.addLane(10011, 203, 0.75f);
    rig.automator.setMode(Automator::kModeRead, 201);
    EffectMediator::moveEffectFromIndex(0, 2, &bus);
    EXPECT_EQ(bus.getEffectAtIndex(2), moved);
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10001, 203), 0.25f);
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(0, 10011, 202), 0.75f); // the reverb moved down
    EXPECT_EQ(rig.automator.getModeForTarget(203), Automator::kModeRead);
    // The flanger now sits in slot 0 and never had a lane, so nothing may be left under 201.
    EXPECT_FALSE(rig.hasLane(10001, 201));
}

// Three starting points: an empty track, one that already has both inserts, and one with other
// effects and only the EQ.
TEST_F(EffectMediatorTest, DefaultInsertsAreAStripAndAnEqBothDisabled) {
    EffectMediator::addDefaultInsertsForTrack(track.get());
    ASSERT_EQ(bus.getEffectCount(), 2);
    EXPECT_EQ(typeid(*bus.getEffectAtIndex(0)), typeid(SNBrimvaleChannelStrip));
    EXPECT_EQ(typeid(*bus.getEffectAtIndex(1)), typeid(SNBrimvaleVeritone));
    EXPECT_FALSE(bus.getEffectAtIndex(0)->enabled());
    EXPECT_FALSE(bus.getEffectAtIndex(1)->enabled());

    auto other = rig.addTrack(3);
    SNBus& b = *other->bus();
    EffectMediator::addEffect(std::make_shared<SNBrimvaleVeritone>(), 0, &b, false);
    EffectMediator::addEffect(std::make_shared<SNBrimvaleChannelStrip>(), 1, &b, false);
    EffectMediator::addDefaultInsertsForTrack(other.get()); // either order is kept
    EXPECT_EQ(b.getEffectCount(), 2);

    auto third = rig.addTrack(4);
    SNBus& c = *third->bus();
    // The EQ starts behind two choruses. Three inserts become four, not five, so the EQ isn't
    // doubled, yet strip and EQ end up leading the chain in their usual order.
    for (uint32_t i = 0; i < 2; ++i) EffectMediator::addEffect(std::make_shared<SNDravikChorus>(), i, &c, false);
    EffectMediator::addEffect(std::make_shared<SNBrimvaleVeritone>(), 2, &c, false);
    EffectMediator::addDefaultInsertsForTrack(third.get());
    ASSERT_EQ(c.getEffectCount(), 4);
    EXPECT_EQ(typeid(*c.getEffectAtIndex(0)), typeid(SNBrimvaleChannelStrip));
    EXPECT_EQ(typeid(*c.getEffectAtIndex(1)), typeid(SNBrimvaleVeritone));
}

// Writes all the parameters an effect saves into one string, so two effects can be compared as a
// whole instead of value by value.
std::string stateOf(const SNEffectTemplate& effect) {
    std::ostringstream out;
    effect.getParams(out);
    return out.str();
}

// Adding the inserts to several tracks in one call must give each track what a single request for
// the default effect gives.
TEST_F(EffectMediatorTest, DefaultInsertsOfSeveralTracksEachTakeTheDefaultPreset) {
    // An EQ with band 2 raised, saved where the EQ's "Default" factory preset goes.
    SNBrimvaleVeritone shaped;
    shaped.setEqGain(2, 6.0f);
    const auto preset = FileManager::sharedInstance().getEffectPath(EffectMediator::getNameOfEffect(shaped)) /
                        "Factory" / "Default.tqpreset";
    std::filesystem::create_directories(preset.parent_path());
    ASSERT_TRUE(PresetFileIO::savePlugin(&shaped, 0, preset));
    auto single = EffectMediator::getDefaultEffectOfType<SNBrimvaleVeritone>();
    // Default inserts are put in disabled, so the reference is brought to the same condition
    // before its state is compared with theirs.
    single->setEnabled(false);
    const auto strip = EffectMediator::getDefaultEffectOfType<SNBrimvaleChannelStrip>();
    const std::vector<std::shared_ptr<TrackTemplate>> tracks = {rig.addTrack(3), rig.addTrack(4), rig.addTrack(5)};
    EffectMediator::addDefaultInsertsForTracks(tracks);
    // The preset may go only now: the reference and the tracks' EQs had to be made while it was
    // there.
    std::filesystem::remove(preset);
    // Shows that the preset really was read. Otherwise the comparisons below would also hold if
    // every EQ simply had its built-in values.
    EXPECT_FLOAT_EQ(single->getEqGain(2), 6.0f);
    for (const auto& t : tracks) {
        SCOPED_TRACE(t->trackNumber());
        ASSERT_EQ(t->bus()->getEffectCount(), 2);
        const auto eq = std::dynamic_pointer_cast<SNBrimvaleVeritone>(t->bus()->getEffectAtIndex(1));
        ASSERT_TRUE(eq);
        EXPECT_FALSE(eq->enabled());
        EXPECT_EQ(stateOf(*eq), stateOf(*single));
        EXPECT_EQ(stateOf(*t->bus()->getEffectAtIndex(0)), stateOf(*strip));
    }
}

// Covers three ways a default preset can fail, each on a different effect. In each case the caller
// gets a usable effect with built-in values and no exception, and the user sees one message per
// file however often it is asked for.
TEST_F(EffectMediatorTest, DamagedDefaultPresetsLeaveTheBuiltInDefaultsAndAreReportedOnce) {
    testing::PopupRecorder popups;
    popups.install();
    const auto presetOf = [](const SNEffectTemplate& effect) {
        return FileManager::sharedInstance().getEffectPath(EffectMediator::getNameOfEffect(effect)) / "Factory" /
               "Default.tqpreset";
    };
    // A compressor's preset whose values are applied before a damaged second header fails, an
    // EQ's that is no preset at all, and a reverb's cut short in its header.
    SNDravikCompressor loud;
    loud.setGain(1.0f);
    const auto compressorPreset = presetOf(loud);
    std::filesystem::create_directories(compressorPreset.parent_path());
    ASSERT_TRUE(PresetFileIO::savePlugin(&loud, 0, compressorPreset));
    std::vector<uint8_t> damaged = testing::readAll(compressorPreset);
    // The length is given because the literal contains zero bytes; without it the string would end
    // after "HEAD". The block follows a complete preset, so the gain of 1 has been applied by the
    // time loading fails, and a half-loaded effect would show it.
    for (char c : std::string("HEAD\0\0\0\0", 8)) damaged.push_back(uint8_t(c));
    testing::writeAll(compressorPreset, damaged);
    const auto eqPreset = presetOf(SNBrimvaleVeritone());
    std::filesystem::create_directories(eqPreset.parent_path());
    testing::writeAll(eqPreset, {'n', 'o', ' ', 'p', 'r', 'e', 's', 'e', 't'});
    SNDravikHallReverb hall;
    const auto reverbPreset = presetOf(hall);
    std::filesystem::create_directories(reverbPreset.parent_path());
    ASSERT_TRUE(PresetFileIO::savePlugin(&hall, 0, reverbPreset));
    std::vector<uint8_t> cut = testing::readAll(reverbPreset);
    cut.resize(14);
    testing::writeAll(reverbPreset, cut);

    // Never goes through preset loading, so it is the measure for what the failed loads must give
    // back.
    const SNDravikCompressor builtIn;
    // Asking three times checks that the fallback is the same on each request and that the repeats
    // add no further message.
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<SNDravikCompressor> made;
        ASSERT_NO_THROW(made = EffectMediator::getDefaultEffectOfType<SNDravikCompressor>());
        EXPECT_EQ(stateOf(*made), stateOf(builtIn));
        EXPECT_FALSE(made->isPresetModified());
        EXPECT_EQ(made->channels(), 2);
    }
    std::shared_ptr<SNEffectTemplate> reverb;
    // This overload takes the class from an existing object instead of a template argument.
    ASSERT_NO_THROW(reverb = EffectMediator::getDefaultEffectOfType(hall));
    EXPECT_EQ(stateOf(*reverb), stateOf(SNDravikHallReverb()));
    const std::vector<std::shared_ptr<TrackTemplate>> tracks = {rig.addTrack(3), rig.addTrack(4)};
    ASSERT_NO_THROW(EffectMediator::addDefaultInsertsForTracks(tracks));
    // The EQ preset is now asked for again through the single-track call, after the call for two
    // tracks, and must still count as reported.
    ASSERT_NO_THROW(EffectMediator::addDefaultInsertsForTrack(rig.addTrack(5).get()));
    for (const auto& t : tracks) {
        ASSERT_EQ(t->bus()->getEffectCount(), 2);
        EXPECT_EQ(stateOf(*t->bus()->getEffectAtIndex(1)), stateOf(SNBrimvaleVeritone()));
    }

    const std::vector<std::string> texts = popups.shownTexts();
    // Has to stop the test on a mismatch, since the loop below indexes the three names by the
    // number of texts.
    ASSERT_EQ(texts.size(), 3u) << "each damaged preset once";
    // In the order in which the test first asks for each preset: compressor, reverb, then the EQ
    // through the default inserts.
    const char* names[] = {"Compressor/Factory/Default.tqpreset", "Reverb/Factory/Default.tqpreset",
                           "Veritone/Factory/Default.tqpreset"};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], std::string(names[i]) + "\ncould not be loaded, probably because it is damaged.");
    EXPECT_EQ(testing::readAll(compressorPreset), damaged) << "the file is left as it is";
    EXPECT_EQ(testing::readAll(reverbPreset), cut);
}

// applyValue takes value, automation type and target id. Type 10001 stands for index 1, the
// chorus's rate, so 0.3 arrives there.
TEST_F(EffectMediatorTest, PlaybackDrivesEffectsThroughTheSetterAndUnlistedTypesReachNothing) {
    auto chorus = std::static_pointer_cast<SNDravikChorus>(add(std::make_shared<SNDravikChorus>(), 0));
    chorus->setEnabled(true);
    // Remembered because an unlisted type mistaken for the mix would change it, and the rate alone
    // wouldn't reveal that.
    const float mix = chorus->dryWet();
    rig.automator.applyValue(0.3f, 10001, 201);
    EXPECT_FLOAT_EQ(chorus->rate(), 0.3f);
    rig.automator.applyValue(0.9f, 10999, 201);
    EXPECT_FLOAT_EQ(chorus->dryWet(), mix);
    // Once the chorus is disabled, playback's 0.6 is dropped and the rate stays at 0.3.
    chorus->setEnabled(false);
    rig.automator.applyValue(0.6f, 10001, 201);
    EXPECT_FLOAT_EQ(chorus->rate(), 0.3f);
}

// An effect that has already processed audio must, after a restart, sound exactly like one just
// made, with its parameter values kept.
TEST(EffectMediator, RestartedEffectsOfTheSetRenderAsNewOnesWithTheSameValues) {
    constexpr uint32_t kBlock = 256;
    const testing::StereoSignal loud = testing::makeSine(44100.0f, 8192, 150.0f, 0.9f);
    const testing::StereoSignal input = testing::makeSine(44100.0f, 8192, 440.0f, 0.5f);
    // Each case holds a function rather than an effect, because the comparison needs two separate
    // objects with the same settings. The lambdas return their own derived type, which converts to
    // the base pointer.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<SNEffectTemplate>()> make;
    } cases[] = {
        {"channel strip",
         [] {
             auto strip = std::make_shared<SNBrimvaleChannelStrip>();
             strip->setEnabled(true);
             strip->setParam(SNBrimvaleChannelStrip::kFilterBypass, 0.0f);
             strip->setParam(SNBrimvaleChannelStrip::kFilterLowCut, 0.3f);
             strip->setParam(SNBrimvaleChannelStrip::kSatBypass, 0.0f);
             return strip;
         }},
        {"reverb",
         [] {
             auto reverb = std::make_shared<SNBrimvaleChambraSE>();
             reverb->setEnabled(true);
             reverb->setParam(1, 0.8f); // time
             return reverb;
         }},
        {"brick-wall",
         [] {
             auto limiter = std::make_shared<SNBrimvaleBrickwall>();
             limiter->setEnabled(true);
             limiter->setThreshold(-9.0f);
             limiter->setDryWet(1.0f);
             return limiter;
         }},
    };
    for (const Case& c : cases) {
        auto fresh = c.make();
        // Rendering works in place, so each run gets its own copy and the shared input stays
        // untouched.
        testing::StereoSignal expected = input;
        testing::renderInBlocks(*fresh, expected, kBlock);

        auto used = c.make();
        // The restart is given buses, not effects, so the used effect has to sit on one to be
        // reached.
        auto bus = std::make_shared<SNBus>();
        bus->addEffect(used);
        testing::StereoSignal before = loud; // leaves envelopes, delay lines and a tail behind
        testing::renderInBlocks(*used, before, kBlock);
        EffectMediator::restartEffectsOfTheSet({bus});
        testing::StereoSignal after = input;
        testing::renderInBlocks(*used, after, kBlock);
        // Compared for exact equality, not closeness: even a faint remainder of the loud signal in
        // a filter or tail counts as a failure.
        EXPECT_TRUE(after.left == expected.left && after.right == expected.right) << c.name;
    }
}

} // namespace
} // namespace tonaro
