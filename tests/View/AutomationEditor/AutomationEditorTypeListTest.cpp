// The automation editor's types: names with their target prefixes, default types, value
// quantising and snapping, and the type list's folders and rows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "tests/View/AutomationEditor/AutomationEditorTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro {
namespace {

// Builds the smallest lane the store can hold: four parallel arrays with one entry each, where
// index 0 across them is the same point. The arrays must keep equal lengths. The tests use it
// where only the presence of points matters, such as the " *" mark, so the value and curve are
// arbitrary.
AutomationLane::Points onePoint(uint32_t tick = 0) {
    AutomationLane::Points points;
    points.positions = {tick};
    points.values = {1.0f};
    points.curves = {2};
    points.selected = {0};
    return points;
}

/** The texts of the rows under the folder titled `folder`, in list order. */
std::vector<std::string> rowsOf(const PWList& list, const std::string& folder) {
    std::vector<std::string> texts;
    // Compared by address only and never dereferenced. It is null until the wanted folder turns
    // up, so rows before it are skipped.
    const PWListRow* parent = nullptr;
    for (uint32_t i = 0; i < list.getRowCount(); ++i) {
        const auto row = list.getRowAtIndex(i);
        const auto& data = row->data();
        // A row's title sits in its second cell. Rows with fewer cells, or with something other
        // than a string there, give null here and are passed over instead of throwing.
        const std::string* text = data.size() > 1 ? std::get_if<std::string>(&data[1]) : nullptr;
        if (row->folder()) {
            // Every folder row ends the one before it: a matching title starts collecting and any
            // other title resets to null. Two folders with the same title would both contribute
            // their rows.
            parent = text && *text == folder ? row.get() : nullptr;
        } else if (parent && row->parentFolder().get() == parent && text) {
            texts.push_back(*text);
        }
    }
    return texts;
}

// Needed beside rowsOf, which returns an empty vector both for a missing folder and for one
// without rows. Only this check tells the two apart.
bool hasFolder(const PWList& list, const std::string& folder) {
    for (uint32_t i = 0; i < list.getRowCount(); ++i) {
        const auto row = list.getRowAtIndex(i);
        const auto& data = row->data();
        if (row->folder() && data.size() > 1 && std::get_if<std::string>(&data[1]) &&
            std::get<std::string>(data[1]) == folder)
            return true;
    }
    return false;
}

// Appends a default effect to the track's bus, so the order of calls decides the slot and with it
// the target id: on track 1 the first insert is 101, the second 102. The enabled state is set
// before the effect joins the bus. The returned pointer lets a test change the effect later.
template <typename Effect> std::shared_ptr<Effect> insertOn(TrackTemplate& track, bool enabled) {
    auto effect = EffectMediator::getDefaultEffectOfType<Effect>();
    effect->setEnabled(enabled);
    track.bus()->addEffect(effect);
    return effect;
}

/** The test echo unit (two parameters) live in a hosted insert; disconnected at the end. */
struct HostedInsert {
    // Can stop early in two ways: with `host` null where hosting is unavailable, or with `node`
    // null when no blueprint matches the test unit. In both cases no effect reaches the track, so
    // a test has to check the fields before it uses the insert.
    explicit HostedInsert(TrackTemplate& track) {
        testing::registerTestAudioUnits();
        host = Sonnery::sharedInstance().audioUnitExt();
        if (!host) return;
        host->nodeListChanged();
        // The unit may be listed under any of the four kinds, so they are tried in turn until one
        // yields a node. The subtype alone identifies it.
        for (int kind = 0; kind <= 3 && !node; ++kind)
            for (const auto& blueprint : host->getBlueprintNodesOfType(kind, true, false))
                if (blueprint->compDesc().componentSubType == testing::kEchoInstrument.componentSubType)
                    node = host->connectNode(blueprint);
        if (!node) return;
        node->createAudioUnitAsync();
        // Creation runs asynchronously, so the constructor polls every 10 ms until the unit is up
        // or the deadline passes. A timeout raises nothing here: the insert is still added, and
        // the test finds out by asking initialized().
        const auto deadline = testing::deadlineIn(10);
        while (!node->initialized() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The node is attached before the effect joins the bus, so the track never holds this
        // insert without its unit.
        effect->setNode(node);
        effect->setEnabled(true);
        track.bus()->addEffect(effect);
    }
    // Runs on every way out of a test, including the early returns of ASSERT and GTEST_SKIP, so a
    // connected node does not outlive its test. The null checks cover a constructor that stopped
    // early.
    ~HostedInsert() {
        if (host && node) host->disconnectNode(node);
    }
    // Turns a unit's parameter address into the automation type the editor uses. It dereferences
    // `node` unchecked, so call it only once the node is known to exist.
    uint32_t typeOf(platform::AUParameterAddress address) const { return node->getIdOfParameterWithAddress(address); }

    SNAudioUnitExt* host = nullptr;
    std::shared_ptr<SNAudioUnitExtNode> node;
    std::shared_ptr<SNEffectAU> effect = std::make_shared<SNEffectAU>();
};

TEST(AutomationEditorTypes, NamesCarryTheirTargetPrefixUnlessShortened) {
    AutomationRig rig;
    rig.addTrack();
    rig.addTrack(false);
    rig.addTrack(false);
    // Only track 2's volume gets points, which is why only the target 200 cases expect the " *"
    // mark. Shortening drops the "Track 2 " prefix but keeps the mark.
    setPoints(1, 200, onePoint());
    struct Case {
        uint32_t type;
        int32_t target;
        bool shorten;
        const char* name;
    };
    const Case cases[] = {
        {1, 300, false, "Track 3 Volume"}, {1, 300, true, "Volume"},
        {2, -100, false, "Master Pan"},    {2, -100, true, "Pan"},
        {1, 200, false, "Track 2 Volume *"}, {1, 200, true, "Volume *"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.editor->getNameOfAutomationType(c.type, c.target, c.shorten), c.name) << c.name;
}

// Inserts are numbered by position, so the three calls below become 101, 102 and 103, and
// reordering them would break the table. A track and the stereo output default to type 1, while an
// insert's default depends on its effect class. The master insert -101 does not exist here and
// yields 0.
TEST(AutomationEditorTypes, DefaultTypesByTargetAndEffectClass) {
    AutomationRig rig;
    auto track = rig.addTrack();
    insertOn<SNDravikShelfEQ>(*track, true);
    insertOn<SNFilter>(*track, true);
    insertOn<SNDravikHallReverb>(*track, true);
    struct Case {
        int32_t target;
        uint32_t expected;
    };
    const Case cases[] = {{100, 1}, {-100, 1}, {-101, 0}, {101, 10008}, {102, 11013}, {103, 10000}};
    for (const Case& c : cases) EXPECT_EQ(rig.editor->getDefaultTypeForTarget(c.target), c.expected) << c.target;
}

TEST(AutomationEditorTypes, ValuesQuantiseAndSnapByType) {
    AutomationRig rig;
    struct Case {
        uint32_t type;
        float value;
        float quantised;
        float snapped;
    };
    // Quantising and snapping act on different types. Type 3 rounds to 0 or 1, and type 100 moves
    // in thirds: 0.25 * 3 = 0.75 rounds to 1, giving 1/3. Types 1 and 2 pass through quantising
    // unchanged but are pulled to nearby marks when snapped, such as 1.2 to 1.0 or 0.02 to 0,
    // while 0.75 and 0.5 lie too far from any mark and stay.
    const Case cases[] = {
        {3, 0.6f, 1.0f, 0.6f},         {3, 0.4f, 0.0f, 0.4f},
        {100, 0.25f, 1.0f / 3, 0.25f}, {11003, 5.4f, 8, 5.4f},
        {11003, 70, 64, 70},           {11004, 7, 3, 7},
        {1, 1.2f, 1.2f, 1.0f},         {1, 0.75f, 0.75f, 0.75f},
        {1, 3.7f, 3.7f, 3.9810717f},   {1, 0.00001f, 0.00001f, 0},
        {2, -0.97f, -0.97f, -1},       {2, 0.02f, 0.02f, 0},
        {2, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Both functions take only a value and work by the editor's current type, so the type has
        // to be set first. Snapping gets the raw value too, not the quantised one.
        rig.editor->setAutomationType(c.type, 100);
        EXPECT_FLOAT_EQ(rig.editor->quantizeValue(c.value), c.quantised) << c.type << " " << c.value;
        EXPECT_FLOAT_EQ(rig.editor->snapValue(c.value), c.snapped) << c.type << " " << c.value;
    }
    // The last case, 0.5, is not pulled, so this also shows that an unpulled value does not end
    // the hold begun by an earlier one.
    EXPECT_TRUE(rig.editor->snapTimerActive()) << "a pulled value holds the snap a while";
}

TEST(AutomationEditorTypeList, OffersTheTrackItsInsertsAndTheStereoOut) {
    AutomationRig rig;
    auto track = rig.addTrack();
    insertOn<SNDravikShelfEQ>(*track, true);
    rig.open();
    rig.editor->typePulldownTouched();
    const PWList& list = *rig.editor->typeList();
    EXPECT_FALSE(hasFolder(list, "Recorded")) << "no lanes yet";
    const std::vector<std::string> own = rowsOf(list, "Track 1");
    // Stops the test before the indexing below could run past the end. Rows after the third are
    // left open on purpose of the comparison: only the leading three are pinned.
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(own[0], "Volume");
    EXPECT_EQ(own[1], "Pan");
    EXPECT_EQ(own[2], "Mute");
    // The expected texts come from the editor's own naming, so this pins which types appear, their
    // order and their short form, not the wording.
    EXPECT_EQ(rowsOf(list, "Track 1 Inserts"), (std::vector<std::string>{rig.editor->getNameOfAutomationType(10008, 101, true),
                                                                         rig.editor->getNameOfAutomationType(10009, 101, true)}));
    EXPECT_EQ(rowsOf(list, "Stereo Out"), (std::vector<std::string>{"Volume", "Pan", "Mute"}));
}

TEST(AutomationEditorTypeList, DisabledFirstInsertsAreHiddenUntilEnabled) {
    AutomationRig rig;
    auto track = rig.addTrack();
    auto first = insertOn<SNDravikShelfEQ>(*track, false);
    insertOn<SNFilter>(*track, false);
    rig.open();
    rig.editor->typePulldownTouched();
    EXPECT_FALSE(hasFolder(*rig.editor->typeList(), "Track 1 Inserts"));
    // Only the first insert is enabled. The filter in slot 102 stays disabled, so the folder must
    // hold the two EQ rows and nothing else.
    first->setEnabled(true);
    // Rebuilds the open list in place. Touching the pulldown again would close it instead.
    rig.editor->rebuildTypeList();
    EXPECT_EQ(rowsOf(*rig.editor->typeList(), "Track 1 Inserts"),
              (std::vector<std::string>{rig.editor->getNameOfAutomationType(10008, 101, true),
                                        rig.editor->getNameOfAutomationType(10009, 101, true)}));
}

TEST(AutomationEditorTypeList, AFrozenTrackOffersNoTrackFolders) {
    AutomationRig rig;
    auto frozen = rig.addTrack();
    auto into = rig.addTrack(false);
    frozen->setFrozenByTrack(into);
    rig.open();
    rig.editor->typePulldownTouched();
    EXPECT_FALSE(hasFolder(*rig.editor->typeList(), "Track 1"));
    // Shows that the list was built at all; without it, an empty list would pass the check above.
    EXPECT_TRUE(hasFolder(*rig.editor->typeList(), "Stereo Out"));
}

TEST(AutomationEditorTypeList, RecordedLanesShowFullNamesAndMarksInBothPlaces) {
    AutomationRig rig;
    rig.addTrack();
    setPoints(1, 100, onePoint());
    setPoints(110, 100, onePoint()); // never offered by the synth, listed when recorded
    rig.open();
    rig.editor->typePulldownTouched();
    const PWList& list = *rig.editor->typeList();
    // This folder mixes targets, so its rows carry the full prefixed names, while the track's own
    // folder shows the same lane as plain "Volume *".
    EXPECT_EQ(rowsOf(list, "Recorded"), (std::vector<std::string>{"Track 1 Volume *", "Track 1 SY FLT Dist *"}));
    EXPECT_EQ(rowsOf(list, "Track 1").front(), "Volume *");
    // The pair has a row in two folders, and looking it up by its type and target must give the
    // one in the track's folder. The parent check at the end confirms that.
    const auto marked = list.getRowWithId(PWListRow::Id{AutomationEditorView::typeRowId(1, 100)});
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->disabled()) << "a pair with points shows in the disabled style";
    EXPECT_TRUE(marked->selected()) << "the edited pair is marked in its own folder";
    EXPECT_NE(marked->parentFolder()->rowId(), PWListRow::Id{int64_t(AutomationEditorView::kRecordedFolder)});
}

TEST(AutomationEditorTypeList, LongEffectListsStayInTheirSlot) {
    // The channel strip offers 26 types: its rows must not run into the next slot's effect.
    AutomationRig rig;
    auto track = rig.addTrack();
    // The two disabled EQs fill slots 101 and 102 and add no rows, which puts the strip at 103 and
    // the last EQ at 104. The total is therefore 26 + 2 = 28, with the strip in rows 0 to 25.
    insertOn<SNDravikShelfEQ>(*track, false);
    insertOn<SNDravikShelfEQ>(*track, false);
    insertOn<SNBrimvaleChannelStrip>(*track, true); // slots from 2 on are always offered
    insertOn<SNDravikShelfEQ>(*track, true);
    rig.open();
    rig.editor->typePulldownTouched();
    const std::vector<std::string> rows = rowsOf(*rig.editor->typeList(), "Track 1 Inserts");
    ASSERT_EQ(rows.size(), 28u);
    EXPECT_EQ(rows[25], rig.editor->getNameOfAutomationType(11072, 103, true)) << "the strip's last type";
    EXPECT_EQ(rows[26], rig.editor->getNameOfAutomationType(10008, 104, true));
    EXPECT_EQ(rows[27], rig.editor->getNameOfAutomationType(10009, 104, true));
}

TEST(AutomationEditorTypeList, AHostedInsertOffersEveryParameterOfItsUnit) {
    AutomationRig rig;
    auto track = rig.addTrack();
    HostedInsert insert(*track);
    // Has to come before any use of the node: without a host there is none, and typeOf would
    // dereference null.
    if (!insert.host) GTEST_SKIP() << "no hosting on this machine";
    ASSERT_TRUE(insert.node && insert.node->initialized()) << "the test unit did not come up";
    const uint32_t level = insert.typeOf(testing::TestEchoInstrument::kLevel);
    const uint32_t tone = insert.typeOf(testing::TestEchoInstrument::kTone);
    ASSERT_GE(level, Automator::kFirstHostedType);
    ASSERT_GE(tone, Automator::kFirstHostedType);
    EXPECT_EQ(rig.editor->getDefaultTypeForTarget(101), level) << "the unit's first parameter, not a built-in type";

    rig.open();
    rig.editor->typePulldownTouched();
    const std::vector<std::string> rows = rowsOf(*rig.editor->typeList(), "Track 1 Inserts");
    // An ASSERT, because rows[1] is read next. Since both sides use the editor's naming, the
    // search for "Tone" then checks that the unit's own parameter name really gets through.
    ASSERT_EQ(rows, (std::vector<std::string>{rig.editor->getNameOfAutomationType(level, 101, true),
                                              rig.editor->getNameOfAutomationType(tone, 101, true)}));
    EXPECT_NE(rows[1].find("Tone"), std::string::npos) << rows[1];
    const auto row = rig.editor->typeList()->getRowWithId(PWListRow::Id{AutomationEditorView::typeRowId(tone, 101)});
    ASSERT_TRUE(row);
    // Completes the round trip: a type found through the unit's address can be picked from the
    // list and becomes the edited pair.
    rig.editor->typeListRowTapped(row);
    EXPECT_EQ(rig.editor->type(), tone);
    EXPECT_EQ(rig.editor->targetId(), 101);
}

TEST(AutomationEditorTypeList, TappingATypeRowChoosesItsPair) {
    AutomationRig rig;
    rig.addTrack();
    rig.open();
    rig.editor->typePulldownTouched();
    EXPECT_TRUE(rig.editor->typeListShown());
    const auto pan = rig.editor->typeList()->getRowWithId(PWListRow::Id{AutomationEditorView::typeRowId(2, -100)});
    ASSERT_TRUE(pan);
    rig.editor->typeListRowTapped(pan);
    EXPECT_EQ(rig.editor->type(), 2u);
    EXPECT_EQ(rig.editor->targetId(), -100);
    const auto selected = rig.editor->typeList()->getSelectedRow();
    ASSERT_TRUE(selected);
    // Compares ids rather than pointers, so the check holds even if the tap replaces the row
    // objects.
    EXPECT_EQ(selected->rowId(), pan->rowId());
}

TEST(AutomationEditorTypeList, OpeningSavesDrawModeAndClosingRestoresIt) {
    AutomationRig rig;
    rig.addTrack();
    rig.open();
    rig.editor->setDrawMode(true);
    rig.editor->typePulldownTouched();
    EXPECT_FALSE(rig.editor->drawMode());
    // The same call that opened the list closes it, and closing brings back the draw mode that was
    // on before opening.
    rig.editor->typePulldownTouched();
    EXPECT_FALSE(rig.editor->typeListShown());
    EXPECT_TRUE(rig.editor->drawMode());
}

} // namespace
} // namespace tonaro
