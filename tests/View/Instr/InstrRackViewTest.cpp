/*
 * Checks how the instrument rack follows the track's instrument and how its browser walks a tree
 * of instruments. A plain table test covers the choice of panel; the other tests drive a real rack
 * through taps, drags and posted notices. The fixture's library stands between the rack and the
 * song: the rack asks it for items and new units, and its select functions write the choice to the
 * track, where the tests read it back. Several tests link an input panel to the rack in both
 * directions, because the two share the screen.
 */
#include "View/Instr/InstrRackView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputView.h"
#include "View/Instr/AUInstrView.h"
#include "View/Instr/InstrPanelTable.h"
#include "View/Instr/InstrPanelView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/NoticeDelivery.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

// The rows pin down which property wins. The sampler flag beats the category: type 1 with category
// 14 is Sampler when flagged and RetroRigs when not. Category 14 alone is not enough, as type 0
// with it gets no panel. Type 2 depends on the last flag, and without it has no panel either.
TEST(InstrPanelTable, EachInstrumentShowsOnePanel) {
    struct Case {
        InstrPanelKey key;
        InstrPanel panel;
    };
    const Case cases[] = {
        {{false, 0, 0, false, false}, InstrPanel::Sonimo},   {{true, 0, 0, false, false}, InstrPanel::Sonimo},
        {{true, 1, 3, false, false}, InstrPanel::Sonimo},    {{true, 0, 0, true, false}, InstrPanel::Sampler},
        {{true, 1, 0, true, false}, InstrPanel::Sampler},    {{true, 1, 14, true, false}, InstrPanel::Sampler},
        {{true, 1, 14, false, false}, InstrPanel::RetroRigs}, {{true, 0, 14, false, false}, InstrPanel::None},
        {{true, 2, 0, false, true}, InstrPanel::Synthelle},  {{true, 2, 0, false, false}, InstrPanel::None},
        {{true, 3, 0, false, false}, InstrPanel::InterApp},  {{true, 4, 0, false, false}, InstrPanel::AudioUnit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(instrPanelFor(c.key), c.panel)
            << "type " << c.key.type << " category " << c.key.category << " sampler " << c.key.isSampler;
}

/** A tree of two sample instruments before a folder, and a hosted unit with its presets. */
class InstrRackViewTest : public test::InstrFixture {
protected:
    // Builds the whole tree and the library, but leaves the rack hidden and its list unbuilt; a
    // test that needs rows sets the folder and rebuilds. Under "Keys" the children are made in the
    // order Piano, Organ, More, which the stepping and sorting tests depend on.
    InstrRackViewTest() {
        root = InstrTreeItem::itemWithParent(nullptr);
        keys = folder(root, "Keys", 0, 0, "/keys");
        piano = instrument(keys, "Piano", "/keys/Piano.tqi");
        organ = instrument(keys, "Organ", "/keys/Organ.tqi");
        more = folder(keys, "More", 0, 0, "/keys/more");
        harp = instrument(more, "Harp", "/keys/more/Harp.tqi");
        // This folder groups the units and is none itself, so it has identifier 0 and no path.
        units = folder(root, "Audio Units", 4, 0, std::nullopt);
        unit = folder(units, "Echo", 4, kBlueprint, "/units/Echo");
        factory = folder(unit, "Factory Presets", 4, kBlueprint, "/units/Echo/Factory");
        user = folder(unit, "My Presets", 4, kBlueprint, "/units/Echo/User");
        for (const char* name : {"Bright", "Dark"}) {
            auto preset = InstrTreeItem::itemWithParent(user);
            preset->setType(4);
            preset->setName(name);
            preset->setPath(std::string("/units/Echo/User/") + name + ".tqpreset");
        }
        track = selectMidiTrack(Instrument::kSampler);
        track->setInstr(instrs["/keys/Piano.tqi"], false);
        InstrRackView::Library library;
        library.rootFolder = [this] { return root; };
        // Goes from instrument to path to item. This works because instrument() enters both under
        // the same path. A unit made by createUnitInstr is in neither map and gives a null item.
        library.itemForInstr = [this](const Instrument* instr, const std::shared_ptr<InstrTreeItem>&) {
            for (const auto& [path, i] : instrs)
                if (i.get() == instr) return items[path];
            return std::shared_ptr<InstrTreeItem>();
        };
        // Counts the units made, so that a test can tell loading a unit from merely opening its
        // folder. The new node carries the blueprint id that the rack passed in.
        library.createUnitInstr = [this](uint32_t id, MidiTrack*) {
            ++unitsMade;
            auto made = std::make_shared<Instrument>(Instrument::kAudioUnit);
            made->setAuNode(std::make_shared<SNAudioUnitExtNode>(id));
            return made;
        };
        // The path must be one that instrument() has entered, since the lookup would otherwise add
        // an empty entry and hand the track a null instrument.
        library.selectInstrAtPath = [this](const std::string& path) { track->setInstr(instrs[path], false); };
        library.selectInstr = [this](const std::shared_ptr<Instrument>& instr) { track->setInstr(instr, false); };
        rack.setLibraryForTesting(library);
    }
    std::shared_ptr<InstrTreeItem> folder(const std::shared_ptr<InstrTreeItem>& parent, const char* name, int32_t type,
                                          uint32_t id, std::optional<std::string> path) {
        auto f = InstrTreeItem::itemWithParent(parent);
        f->setIsFolder(true);
        f->setType(type);
        f->setName(name);
        f->setIdentifier(id);
        f->setPath(std::move(path));
        return f;
    }
    // Makes a leaf together with its sampler instrument and enters both under the path, which
    // therefore has to be unique in the tree.
    std::shared_ptr<InstrTreeItem> instrument(const std::shared_ptr<InstrTreeItem>& parent, const char* name,
                                              const std::string& path) {
        auto item = InstrTreeItem::itemWithParent(parent);
        item->setName(name);
        item->setPath(path);
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setName(name);
        instrs[path] = instr;
        items[path] = item;
        return item;
    }
    std::shared_ptr<InstrTreeItem> shownFolder() const { return rack.currentTreeFolder(); }

    // Shared by the unit's folder and its two inner folders, so the identifier alone does not tell
    // them apart.
    static constexpr uint32_t kBlueprint = 77;
    std::shared_ptr<InstrTreeItem> root, keys, piano, organ, more, harp, units, unit, factory, user;
    std::map<std::string, std::shared_ptr<Instrument>> instrs;
    std::map<std::string, std::shared_ptr<InstrTreeItem>> items;
    std::shared_ptr<MidiTrack> track;
    int unitsMade = 0;
    // Comes after the maps and the track, so that it is destroyed before the things its library
    // uses.
    InstrRackView rack{pixwell};
};

TEST_F(InstrRackViewTest, OnlyThePanelThatFitsTheInstrumentIsShown) {
    struct Case {
        int32_t type;
        uint16_t category;
        bool sampler;
        InstrPanel panel;
    };
    rack.setVisible(true);
    // The first two cases have the same type and differ in category and sampler flag, so the type
    // alone cannot lead to the right panel.
    for (const Case& c : {Case{Instrument::kDrumSampler, 0, true, InstrPanel::Sampler},
                          Case{Instrument::kDrumSampler, 14, false, InstrPanel::RetroRigs},
                          Case{Instrument::kSampler, 0, false, InstrPanel::Sonimo}}) {
        auto instr = std::make_shared<Instrument>(c.type);
        instr->setCategory(c.category);
        instr->setIsSamplerInstr(c.sampler);
        track->setInstr(instr, false);
        rack.updateVisibilities();
        // All six panels are checked for each instrument, so a panel left visible from the case
        // before fails the test too.
        for (InstrPanel p : {InstrPanel::Sonimo, InstrPanel::RetroRigs, InstrPanel::Sampler, InstrPanel::Synthelle,
                             InstrPanel::InterApp, InstrPanel::AudioUnit})
            EXPECT_EQ(rack.panel(p)->visible(), p == c.panel) << int(p) << " for type " << c.type;
    }
}

TEST_F(InstrRackViewTest, AnAudioTrackHidesTheRack) {
    rack.setVisible(true);
    auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
    // The selection's notice comes from a global queue, where the rack takes it and its panels
    // load textures through the main thread.
    test::NoticeDelivery selected("trackSelected");
    song().setSelectedTrack(lane);
    // The main loop has to run here rather than the thread just sleeping, because the notice's
    // handler needs the main thread to finish.
    EXPECT_TRUE(platform::MainLoop::runUntil([&] { return !rack.visible(); }, platform::Seconds(10)));
    EXPECT_TRUE(selected.waitFor());
}

TEST_F(InstrRackViewTest, TheRackSitsOnTheOpenInputPanel) {
    InputView input(pixwell);
    input.setInstrRackView(&rack);
    rack.setInputView(&input);
    input.setVisible(true);
    input.rootGroup()->finishAnimations();
    rack.setVisible(true);
    rack.rootGroup()->finishAnimations();
    // Called once both animations are done, so the rack is placed against the final frame of the
    // input panel and not a passing one.
    rack.autoUpdateFrame();
    const CGRect panel = input.rootGroup()->frame();
    // The rack begins where the panel ends: a panel at y 0 with height 200 puts the rack at y 200.
    // Its height may not exceed the scaled size of 295.
    EXPECT_DOUBLE_EQ(rack.rootGroup()->frame().origin.y, panel.origin.y + panel.size.height);
    EXPECT_LE(rack.rootGroup()->frame().size.height, GuiConstants::sharedInstance().getSize(295).height);
}

TEST_F(InstrRackViewTest, AUnitsUserFolderHasThreeColumnsAndItsButtons) {
    rack.setCurrentTreeFolder(user);
    rack.rebuildInstrList();
    EXPECT_TRUE(rack.instrListEditable());
    EXPECT_EQ(rack.instrList()->getColumnCount(), 3);
    // The widths of the three columns must add up to the width of the list. A larger sum would
    // push the last column, with the edit icon, past the edge where touches count.
    float columns = 0;
    for (uint8_t i = 0; i < 3; ++i) columns += rack.instrList()->getColumnAtIndex(i)->width();
    EXPECT_NEAR(columns, rack.instrList()->size().width, 1e-3) << "the edit icon lies inside the list";
    for (PWButton* b : {rack.btnSavePreset(), rack.btnSharePreset(), rack.btnDeletePreset()}) EXPECT_TRUE(b->visible());
    EXPECT_EQ(rack.btnSharePreset()->state(), InstrRackView::kStateDisabled) << "no row selected";
    // The group with the list moves by exactly the height of the buttons, and goes back to 0 below
    // when a folder without buttons is shown.
    EXPECT_EQ(rack.groupList()->position().y, rack.btnSavePreset()->size().height) << "the list makes room";
    EXPECT_TRUE(rack.backButton()->visible());
    EXPECT_EQ(rack.backButtonLabel()->getText(), "My Presets");

    // The factory folder has the same type and identifier as the user folder, yet it is not
    // editable: two columns and no buttons. Going there from the user folder also shows that the
    // earlier layout is undone.
    rack.setCurrentTreeFolder(factory);
    rack.rebuildInstrList();
    EXPECT_FALSE(rack.instrListEditable());
    EXPECT_EQ(rack.instrList()->getColumnCount(), 2);
    for (PWButton* b : {rack.btnSavePreset(), rack.btnSharePreset(), rack.btnDeletePreset()}) EXPECT_FALSE(b->visible());
    EXPECT_EQ(rack.groupList()->position().y, 0);
}

TEST_F(InstrRackViewTest, AUnitsFolderLoadsTheUnitOnceAndThenOnlyOpens) {
    // Tapping a unit's folder does two things: it loads the unit into the track and opens the
    // folder.
    rack.instrListTreeItemTapped(unit);
    EXPECT_EQ(unitsMade, 1);
    ASSERT_TRUE(track->instr() && track->instr()->auNode());
    EXPECT_EQ(track->instr()->auNode()->blueprintId(), kBlueprint);
    EXPECT_EQ(shownFolder(), unit);
    // Kept so that the second visit can be checked by identity; an equal but newly made instrument
    // would not pass.
    const auto loaded = track->instr();
    rack.instrListBackBtnPressed();
    EXPECT_EQ(shownFolder(), units);
    rack.instrListTreeItemTapped(unit);
    EXPECT_EQ(unitsMade, 1) << "the track already plays that unit";
    EXPECT_EQ(track->instr(), loaded);
    EXPECT_EQ(shownFolder(), unit);
    // The inner folder carries the same blueprint id as the unit, so this tap also shows that the
    // id does not cause another load.
    rack.instrListTreeItemTapped(user);
    EXPECT_EQ(unitsMade, 1) << "a unit's inner folder loads nothing";
}

TEST_F(InstrRackViewTest, NextAndPreviousStopAtTheEndsAndEnterAFolder) {
    rack.setCurrentTreeFolder(keys);
    // Steps follow the order of the folder's children, Piano, Organ, More, and not the sorted
    // order of the rows, which is More, Organ, Piano.
    rack.rebuildInstrList();
    platform::post("prevInstr");
    EXPECT_EQ(track->instr(), instrs["/keys/Piano.tqi"]) << "nothing before the first";
    platform::post("nextInstr");
    EXPECT_EQ(track->instr(), instrs["/keys/Organ.tqi"]);
    ASSERT_TRUE(rack.instrList()->getSelectedRow());
    EXPECT_EQ(rack.itemOfRow(rack.instrList()->getSelectedRow().get()), organ) << "the row follows";
    platform::post("nextInstr");
    EXPECT_EQ(shownFolder(), more) << "stepping onto a folder enters it";
    // Entering the folder chooses nothing in it; the organ goes on playing until the next step or
    // tap.
    EXPECT_EQ(track->instr(), instrs["/keys/Organ.tqi"]);
    // The harp is the only child of "More", so it is both first and last, and a further step has
    // nowhere to go.
    track->setInstr(instrs["/keys/more/Harp.tqi"], false);
    platform::post("nextInstr");
    EXPECT_EQ(track->instr(), instrs["/keys/more/Harp.tqi"]) << "nothing after the last";
    EXPECT_EQ(shownFolder(), more);
}

TEST_F(InstrRackViewTest, InstrumentChoicesWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"an instrument", [this] { rack.instrListTreeItemTapped(organ); }},
        {"a unit", [this] { rack.instrListTreeItemTapped(unit); }},
        {"the next instrument",
         [this] {
             // Stepping works from the shown folder, so "Keys" has to be open before the notice is
             // posted. With the piano playing, the next instrument is the organ.
             rack.setCurrentTreeFolder(keys);
             rack.rebuildInstrList();
             platform::post("nextInstr");
         }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    PopupController& popups = PopupController::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Back to the piano before each edit, so that all three choices would change the
            // instrument. The unit also has to be loaded anew, as a track that already plays it
            // would only open its folder.
            track->setInstr(instrs["/keys/Piano.tqi"], false);
            const auto before = track->instr();
            {
                // The rebuild ends with this block, so the same edit can be made again below under
                // normal conditions.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make();
            }
            EXPECT_EQ(track->instr(), before) << "the song being replaced took the choice";
            EXPECT_EQ(unitsMade, 0);
            size_t tellings = 0;
            // Each comparison adds 0 or 1, so the sum is the number of popups with that title. Two
            // would mean that the refusal was told twice.
            for (const auto& popup : popups.popups()) tellings += popup->title() == "Please Wait";
            EXPECT_EQ(tellings, 1u) << "the refused choice is told once";
            // Cleared in every round, or the popup of this edit would be counted for the next one.
            popups.closeAllPopups();
            // The same edit now goes through, which proves that it was the rebuild that stopped it
            // and not a choice without effect.
            edit.make();
            EXPECT_NE(track->instr(), before) << "after the rebuild the choice is made";
            // The unit edit has just made one unit; the counter goes back to 0 for the check in
            // the next round.
            unitsMade = 0;
        }
    }
}

TEST_F(InstrRackViewTest, RowsKeepTheFoldersOrderOnlyWithIconSorting) {
    rack.setCurrentTreeFolder(keys);
    rack.rebuildInstrList();
    // Reads the name from column 1 of a row; the index must lie within the list.
    const auto nameAt = [&](uint32_t i) {
        return std::get<std::string>(rack.instrList()->getRowAtIndex(i)->data()[1]);
    };
    // Without the flag the rows are sorted by name, although the folder holds them as Piano,
    // Organ, More.
    EXPECT_EQ(nameAt(0), "More");
    EXPECT_EQ(nameAt(1), "Organ");
    EXPECT_EQ(nameAt(2), "Piano");
    // Two of the three are flagged. They come first in the order of the folder, so Organ, its
    // second child, stands before More, its third, although the names would sort the other way.
    // The piano has no flag and follows.
    organ->setIconSorting(true);
    more->setIconSorting(true);
    rack.rebuildInstrList();
    EXPECT_EQ(nameAt(0), "Organ") << "icon-sorted items lead in the folder's order";
    EXPECT_EQ(nameAt(1), "More");
    EXPECT_EQ(nameAt(2), "Piano");
}

TEST_F(InstrRackViewTest, AHostedViewInFullscreenClosesTheInputPanel) {
    InputView input(pixwell);
    input.setInstrRackView(&rack);
    rack.setInputView(&input);
    input.setVisible(true);
    input.rootGroup()->finishAnimations();
    rack.setVisible(true);
    rack.instrListTreeItemTapped(unit);
    // The fullscreen notice is about a hosted view, so the test stops here if loading the unit did
    // not bring one up.
    ASSERT_TRUE(rack.isAUXVisible());
    // Started only now, so that notices from setting up the two views are not counted.
    test::NoticeLog log({"toggleInputView"});
    platform::post("toggleInstrAuFullscreen");
    EXPECT_TRUE(rack.auInstrView()->fullscreen());
    // The notice toggles the panel, so the count matters: a second one would open it again.
    EXPECT_EQ(log.count("toggleInputView"), 1u);
    EXPECT_FALSE(input.visible());
}

TEST_F(InstrRackViewTest, ADragOfTheOpenBrowserIsNoDragOverTheDrumMachine) {
    auto drums = std::make_shared<Instrument>(Instrument::kDrumSampler);
    // A drum sampler of category 14 brings up the RetroRigs panel, over which the browser is then
    // opened.
    drums->setCategory(14);
    track->setInstr(drums, false);
    rack.setVisible(true);
    rack.rootGroup()->finishAnimations();
    platform::post("toggleInstrBrowser");
    rack.groupBrowser()->finishAnimations();
    ASSERT_TRUE(rack.browserVisible());
    // Created after the browser has been opened by this same notice, so that the opening is not
    // counted.
    test::NoticeLog log({"toggleInstrBrowser"});
    const CGRect bar = rack.groupList()->getAbsoluteFrame();
    // Starts 2 points inside the right edge of the list, at half its height, and goes 220 to the
    // left. The touch therefore begins on the browser, and the panel below it must not take the
    // movement as its own.
    const CGPoint start{bar.origin.x + bar.size.width - 2, bar.origin.y + bar.size.height / 2};
    drag(rack, start, {start.x - 220, start.y}, 4);
    // A single toggle would close the browser and two would leave it open again, so the count is
    // checked as well as the visibility.
    EXPECT_EQ(log.count("toggleInstrBrowser"), 0u);
    EXPECT_TRUE(rack.browserVisible());
}

} // namespace
} // namespace tonaro
