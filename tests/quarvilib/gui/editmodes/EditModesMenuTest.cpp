// The edit modes through the GUI's mouse dispatch: the switch, the chord, the menu's items and
// ids, the commands it runs, the active editor, and the host's editor bridge.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/params/ZCGUIEditorGUIMaker.h"
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"
#include "quarvilib/params/ZCGUIEditorTabMapMaker.h"
#include "tests/quarvilib/gui/editmodes/EditModesTestSupport.h"

namespace {

using namespace editmodestest;
using Modes = qr::CQuarviEditModes_X;
using Item = pvm::ZCMenuItemInfo;

// Builds on the shared fixture, whose SetUp puts the GUI into a 600 by 300 plug-in view and turns
// the edit-mode switch on. Each test therefore starts with edit mode enabled, and dialogs without
// a queued answer are noted in `unexpected` instead of ending the run.
class EditModesMenuTest : public EditModesFixture {
protected:
    /** The menu built for a click at the point; the test disposes it. */
    const qr::ZSMenu& prepareAt(short x, short y) {
        modes().PopupMenu_PrepareEditModes(&at(x, y));
        // The reference points at the menu held by the edit modes, so it may be used only until
        // DisposeEditModesMenu() is called.
        return *modes().GetEditModesMenu();
    }
    // Looks at one menu level only and compares whole titles; entries of a sub-menu need a second
    // call on its subMenu. The first match wins, and nullptr means that no entry has the title.
    // The result points into the menu's own items and goes with them.
    static const Item* find(const qr::ZSMenu& menu, const std::string& title) {
        for (const Item& item : menu.items)
            if (title == item.text.c_str()) return &item;
        return nullptr;
    }
    /** "title=id/command" per item ("-" without a command). */
    static std::string describe(const qr::ZSMenu& menu) {
        // Sub-menus are not entered, and a check mark is not shown, so tests read kChecked
        // themselves. A disabled entry gets "(off)" after its command: the heading becomes "Edit
        // Modes:=1000/-(off);".
        std::string out;
        for (const Item& item : menu.items)
            out += std::string(item.text.c_str()) + "=" + std::to_string(item.menuId) + "/" +
                   (item.userDataSet ? std::to_string(item.userData) : "-") + (item.flags & Item::kDisabled ? "(off)" : "") + ";";
        return out;
    }
};

// Sends the same kinds of events first with the switch off and then with it on. The second half
// shows that the silence of the first came from the switch and not from a badly aimed event.
TEST_F(EditModesMenuTest, NothingReachesTheEditModesWhileTheSwitchIsOff) {
    // The editor and the position box are started before the switch goes off, so that there is
    // something which could react to the press and the move.
    run(Modes::kGUIEditor);
    modes().MouseInfo_ToggleOnOff();
    // The cast gives nullptr both when no editor runs and when another kind does, so the one
    // assertion covers both.
    auto* maker = dynamic_cast<qr::ZCGUIEditorGUIMaker*>(modes().GetActiveEditor());
    ASSERT_NE(maker, nullptr);
    enable(false);
    gui->DoMouseDownBase(at(25, 45)); // over control B
    EXPECT_EQ(maker->GetSelectedControl(), nullptr) << "the editor saw no press";
    gui->DoMouseMoveBase(at(100, 100));
    // The stored point still has its starting value 0; a move that got through would have left 100
    // here.
    EXPECT_EQ(modes().GetLastMousePoint().h, 0) << "nor the move";
    gui->DoMouseUpBase(at(100, 100));
    // Secondary and Shift without Alt is the chord that opens the menu when the switch is on.
    gui->DoMouseDownBase(chord(false, true, true, false));
    EXPECT_TRUE(dialogs.shown().empty()) << "the chord opens no menu";
    EXPECT_EQ(guitest::Count(frame(), "X:"), 0) << "no overlay is drawn";

    enable(true);
    // The editor started before the switch went off is still the active one, so `maker` remains
    // valid and now sees the press.
    gui->DoMouseDownBase(at(25, 45));
    EXPECT_STREQ(maker->GetSelectedControl()->GetName().c_str(), "B");
    gui->DoMouseMoveBase(at(100, 100));
    EXPECT_EQ(modes().GetLastMousePoint().h, 100);
    EXPECT_EQ(guitest::Count(frame(), "X:100 Y:100"), 1);
}

// Runs the modifier combinations through the GUI's press handling. Primary makes no difference,
// Alt blocks the menu, and neither Shift nor Secondary is enough alone.
TEST_F(EditModesMenuTest, OnlyShiftWithSecondaryAndWithoutAltOpensTheMenu) {
    struct Case {
        const char* what;
        bool primary, secondary, shift, alt;
        bool opens;
    };
    const Case cases[] = {
        {"Shift+Secondary", false, true, true, false, true},
        {"Primary+Shift+Secondary", true, true, true, false, true},
        {"Shift+Secondary+Alt", false, true, true, true, false},
        {"Shift alone", false, false, true, false, false},
        {"Secondary alone", false, true, false, false, false},
        {"no modifier", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts with an empty list, so shown() holds this case's
        // menu alone. Its unexpected dialogs still land in the fixture's list, which is checked
        // after the loop.
        platform::ScriptedDialogs local{[this](const std::string& what) { unexpected.push_back(what); }};
        // The answer has to be queued before the press, because the menu is shown and answered
        // inside DoMouseDownBase.
        if (c.opens) local.dismissMenu();
        gui->DoMouseDownBase(chord(c.primary, c.secondary, c.shift, c.alt));
        // The release completes the press, so that the next case does not begin with a button
        // held.
        gui->DoMouseUpBase(at(1, 1));
        EXPECT_EQ(local.shown(), c.opens ? std::vector<std::string>{"menu: Edit Modes:"} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(modes().GetEditModesMenu(), nullptr) << c.what << ": the menu lives only while shown";
    }
    EXPECT_TRUE(unexpected.empty());
}

// All entries of one menu share an id: 1000 at the top, 2000, 5000 and 8000 in the sub-menus. The
// id therefore cannot tell entries apart; the command in the user data does, as in
// "GUI.xml=2000/5".
TEST_F(EditModesMenuTest, TheMenuListsTheToolsWithTheirIdsAndCommands) {
    const qr::ZSMenu& menu = prepareAt(300, 200); // no control there
    // Entries with "-" carry no command: the heading, the parents of sub-menus, the notes and
    // Exit. "=1000/-;" is an entry with an empty title.
    EXPECT_EQ(describe(menu),
              "Edit Modes:=1000/-(off);Tab Maker=1000/1;Page Table Maker (begin selecting continuous controls)=1000/3;"
              "One Control Per Page Maker=1000/4;Dump XML=1000/-;Quarvi Toolbar=1000/-;Activate GUI Editor=1000/2;"
              "Show Mouse Position=1000/14;Dump GS Files To Desktop=1000/18;Dump Key/Value To Desktop=1000/32;"
              "=1000/-;Html Plugin View is disabled [kEnableHTMLSupport=0]=1000/-(off);Redis disabled=1000/-;Exit=1000/-;");
    EXPECT_EQ(describe(*find(menu, "Dump XML")->subMenu),
              "GUI.xml=2000/5;Params.xml=2000/6;Presets.xml=2000/7;DefaultPageTables.xml=2000/8;");
    EXPECT_EQ(describe(*find(menu, "Quarvi Toolbar")->subMenu), "Load...=5000/15;Save...=5000/16;");
    EXPECT_EQ(describe(*find(menu, "Redis disabled")->subMenu),
              "instance_name: N/A=8000/29(off);report params=8000/26(off);report automation controls=8000/27(off);"
              "report GUI controls=8000/28(off);write commands help=8000/30(off);")
        << "without a reporter the reporting commands are offered disabled";
    // Read from the flags directly, since describe() does not print check marks.
    EXPECT_EQ(find(menu, "Show Mouse Position")->flags & Item::kChecked, 0u);
    modes().DisposeEditModesMenu();

    // The check mark is set while the menu is built, so the box is toggled first and a new menu
    // prepared. Index 7 counts from the heading at 0, which makes it "Show Mouse Position" in the
    // list above.
    modes().MouseInfo_ToggleOnOff();
    EXPECT_NE(prepareAt(300, 200).items.at(7).flags & Item::kChecked, 0u) << "checked while the box is up";
    modes().DisposeEditModesMenu();
}

// Kept outside the test because the callback is a plain function and cannot capture anything. It
// outlives a test, so it has to be cleared before use.
std::vector<int> gSelectors;
// Notes the operation numbers in the order of the calls and answers 0 to each of them.
int RecordSelector(int operation, int64_t, void*, void*, void*) {
    gSelectors.push_back(operation);
    return 0;
}

// First checks how the skins are listed, then picks one through the real menu and follows the
// selectors sent to the algorithm's callback.
TEST_F(EditModesMenuTest, ASkinChosenFromItsSubMenuIsAppliedWithDrawingIdlePaused) {
    gui->Skins().AddSkinsFromDocument(std::make_unique<qr::XML::CXMLElement>(guitest::ParseXML(
                                          "<Skins><Skin Name=\"Big\" FatherName=\"Default\"/></Skins>")),
                                      gui->Controls());
    // The default skin holds the GUI's own list, as reading the skin resources leaves it.
    gui->Skins().AddDefaultSkin(&description, gui->GetDrawableRect(), const_cast<qr::CStandardGUI_X::ControlList&>(gui->Controls()));
    const qr::ZSMenu& menu = prepareAt(300, 200);
    // The title names the applied skin, with a space before the closing bracket. The lookup here
    // and the queued choice below have to spell it exactly so.
    const Item* skins = find(menu, "Change Skin (Current: Default )");
    ASSERT_NE(skins, nullptr) << describe(menu);
    // The skin entry takes index 6, where "Activate GUI Editor" stands in a menu without skins.
    EXPECT_EQ(menu.items.at(6).subMenu, skins->subMenu) << "after the toolbar sub-menu";
    // Both skins have the same id and the same command, so neither of these says which one was
    // picked.
    EXPECT_EQ(describe(*skins->subMenu), "Big=6000/17;Default=6000/17;");
    // `menu` and `skins` end here; the press below builds a menu of its own.
    modes().DisposeEditModesMenu();

    // Cleared next to the installation of the callback, so that only selectors sent from here on
    // are counted.
    gSelectors.clear();
    algorithm.SetExecCallBack(&RecordSelector, 7);
    dialogs.chooseMenuItem({"Change Skin (Current: Default )", "Big"});
    gui->DoMouseDownBase(chord(false, true, true, false));
    EXPECT_STREQ(gui->Skins().GetAppliedSkinName().c_str(), "Big");
    // The search for 72 starts at the 73 that was found, which proves the order and not just the
    // presence. Without a 73 both searches end at end(), and both expectations fail without
    // reading past the list.
    const auto stop = std::find(gSelectors.begin(), gSelectors.end(), 73);
    EXPECT_NE(stop, gSelectors.end()) << "drawing idle stops";
    EXPECT_NE(std::find(stop, gSelectors.end(), 72), gSelectors.end()) << "and starts again after";
    EXPECT_TRUE(unexpected.empty());
}

// Each control under the mouse gets a checked entry whose sub-menu describes it line by line. The
// line ids count on from one control to the next instead of starting again at 7000.
TEST_F(EditModesMenuTest, TheDescriptionLinesOfTheControlsUnderTheMouseRunOnAcrossControls) {
    // The squares overlap between 50 and 100 on both axes, so a click at (60, 60) hits both
    // controls.
    build("<GUI version=\"4\"><Control_List>" + guitest::Mark("First", 0, 0, 100, 100) +
          guitest::Mark("Second", 50, 50, 150, 150) + "</Control_List></GUI>");
    const qr::ZSMenu& menu = prepareAt(60, 60);
    const Item* first = find(menu, "First");
    const Item* second = find(menu, "Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->flags & Item::kChecked, 0u) << "a shown control is checked";
    const auto& a = first->subMenu->items;
    const auto& b = second->subMenu->items;
    // At least two lines each are needed, or the checks on consecutive ids would show nothing;
    // front() below also relies on it.
    ASSERT_GT(a.size(), 1u);
    ASSERT_GT(b.size(), 1u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].menuId, 7000 + int(i));
    // If First had five lines, they would take 7000 to 7004 and Second would begin at 7005.
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i].menuId, 7000 + int(a.size() + i)) << "continues";
    for (const auto* lines : {&a, &b})
        for (const Item& line : *lines) {
            EXPECT_FALSE(line.userDataSet) << "a line carries no command";
            EXPECT_EQ(std::string(line.text.c_str()).find('\t'), std::string::npos);
            EXPECT_FALSE(line.text.empty());
        }
    EXPECT_NE(std::string(a.front().text.c_str()).find("<cController"), std::string::npos);
    modes().DisposeEditModesMenu();

    // This point lies outside both squares, so a newly built menu must have no entry for either
    // control.
    const qr::ZSMenu& empty = prepareAt(300, 200);
    EXPECT_EQ(find(empty, "First"), nullptr);
    modes().DisposeEditModesMenu();
}

// Starts each editor by its command, checks which views came on with it, and ends it again. Each
// case therefore begins without an editor.
TEST_F(EditModesMenuTest, TheEditorCommandsStartTheirEditorAndViews) {
    struct Case {
        int64_t command;
        const char* editor;
        bool pageTableView, tabMapView;
        // Read only when the editor is a page table maker; the 0 of the other cases is never
        // compared.
        int controlsPerPage;
    };
    // Two commands start the same editor type, and only the number of controls per page, 8 or 1,
    // tells them apart.
    const Case cases[] = {
        {Modes::kTabMaker, "tab map", false, true, 0},
        {Modes::kGUIEditor, "GUI", false, false, 0},
        {Modes::kPageTableMaker, "page table", true, false, 8},
        {Modes::kOneControlPerPageMaker, "page table", true, false, 1},
    };
    for (const Case& c : cases) {
        run(c.command);
        qr::ZCGUIEditor* editor = modes().GetActiveEditor();
        // The chain turns the editor's type into a word so that a failure prints both kinds. A
        // null editor fails all three casts and gives "none".
        const char* kind = dynamic_cast<qr::ZCGUIEditorTabMapMaker*>(editor) != nullptr   ? "tab map"
                           : dynamic_cast<qr::ZCGUIEditorGUIMaker*>(editor) != nullptr     ? "GUI"
                           : dynamic_cast<qr::ZCGUIEditorPageTableMaker*>(editor) != nullptr ? "page table"
                                                                                             : "none";
        EXPECT_STREQ(kind, c.editor) << c.command;
        EXPECT_EQ(modes().IsPageTableViewOn(), c.pageTableView) << c.command;
        EXPECT_EQ(modes().IsTabMapViewOn(), c.tabMapView) << c.command;
        if (auto* pages = dynamic_cast<qr::ZCGUIEditorPageTableMaker*>(editor))
            EXPECT_EQ(pages->ControlsPerPage(), c.controlsPerPage);
        // Exit() marks the editor as finished; the release that follows has to be taken, remove
        // the editor and switch off both views.
        modes().GetActiveEditor()->Exit();
        EXPECT_TRUE(modes().DoMouseUp(&at(1, 1)));
        EXPECT_EQ(modes().GetActiveEditor(), nullptr) << "a finished editor ends at the release";
        EXPECT_FALSE(modes().IsPageTableViewOn() || modes().IsTabMapViewOn());
    }
}

// While an editor runs, a plain press goes to it without the chord. The two drags differ only in
// their click count, so that alone decides whether the control moves.
TEST_F(EditModesMenuTest, AnActiveEditorTakesEveryClickAndOnlySingleClickDrags) {
    dialogs.chooseMenuItem({"Activate GUI Editor"});
    gui->DoMouseDownBase(chord(false, true, true, false));
    auto* maker = dynamic_cast<qr::ZCGUIEditorGUIMaker*>(modes().GetActiveEditor());
    ASSERT_NE(maker, nullptr) << "chosen from the menu";
    // The mode stays 0 although an editor is running, so an active editor cannot be recognised by
    // the mode.
    EXPECT_EQ(modes().GetModes(), 0);

    gui->DoMouseDownBase(at(25, 45));
    EXPECT_STREQ(maker->GetSelectedControl()->GetName().c_str(), "B") << "the press went to the editor";
    maker->SetDragMode(qr::ZCGUIEditorGUIMaker::kReposition);
    auto& doubleDrag = at(100, 100);
    doubleDrag.SetMouseButtonPressed(pvm::ePrimaryButton, true);
    doubleDrag.SetMouseClickCount(pvm::eDoubleClick);
    // Called on the edit modes directly, because their return value tells whether the move was
    // taken.
    EXPECT_FALSE(modes().DoMouseMove(&doubleDrag)) << "click count 2 is no drag";
    // Control B still has its left edge at 20, so the refused drag left no trace.
    EXPECT_EQ(maker->GetSelectedControl()->GetDrawableRect().left, 20);
    auto& drag = at(100, 100);
    drag.SetMouseButtonPressed(pvm::ePrimaryButton, true);
    drag.SetMouseClickCount(pvm::eSingleClick);
    EXPECT_TRUE(modes().DoMouseMove(&drag));
    EXPECT_NE(maker->GetSelectedControl()->GetDrawableRect().left, 20) << "moved";
    EXPECT_TRUE(unexpected.empty());
}

// "Exit" has no command and a dismissed menu has no choice; both must end in the same state.
TEST_F(EditModesMenuTest, ChoicesWithoutACommandResetTheMode) {
    struct Case {
        const char* what;
        std::vector<std::string> titles; // empty: dismissed
    };
    const Case cases[] = {{"Exit", {"Exit"}}, {"dismissed", {}}};
    for (const Case& c : cases) {
        // A mode other than 0 is set first, so that the 0 checked below proves a reset.
        modes().SetModes(Modes::kDumpGUI);
        if (c.titles.empty())
            dialogs.dismissMenu();
        else
            dialogs.chooseMenuItem(c.titles);
        // Both flags start as the opposite of what is expected, so the call has to write each of
        // them.
        bool active = true, shown = false;
        EXPECT_EQ(modes().ActivateEditMode(&chord(false, true, true, false), active, shown), 0);
        EXPECT_TRUE(shown) << c.what;
        EXPECT_FALSE(active) << c.what;
        EXPECT_EQ(modes().GetModes(), 0) << c.what;
        EXPECT_EQ(modes().GetActiveEditor(), nullptr) << c.what;
    }
    EXPECT_TRUE(unexpected.empty());
}

// The commands are run directly and not through the menu, where they are offered disabled while
// there is no reporter.
TEST_F(EditModesMenuTest, TheReportingCommandsSendTheirTextCommands) {
    for (int64_t command : {Modes::kReportParams, Modes::kReportAutomationControls, Modes::kReportGUIControls,
                            Modes::kWriteCommandsHelp})
        run(command);
    // The whole list is compared, so each command must send exactly one text, in the order of the
    // loop above.
    EXPECT_EQ(algorithm.textCommands,
              (std::vector<std::string>{"{command: report-params, sort-by: name}",
                                        "{command: report-controls, which: auto, sort-by: name}",
                                        "{command: report-controls, which: gui, sort-by: name}", "{command: commands-help}"}));
}

// Move, Resize and Exit act only if the active editor is a GUI maker. The first part shows that
// they neither start one nor disturb another editor.
TEST_F(EditModesMenuTest, TheHostBridgeRestartsOnlyARunningGUIMaker) {
    modes().SetGUIEditorMode_Move();
    EXPECT_EQ(modes().GetActiveEditor(), nullptr) << "no GUI maker: nothing starts";
    run(Modes::kTabMaker);
    modes().SetGUIEditorMode_Resize();
    modes().ExitGUIEditorMode();
    EXPECT_NE(dynamic_cast<qr::ZCGUIEditorTabMapMaker*>(modes().GetActiveEditor()), nullptr) << "other editors stay";

    run(Modes::kGUIEditor);
    const qr::ZCGUIEditor* before = modes().GetActiveEditor();
    modes().SetGUIEditorMode_Resize();
    // The active editor is fetched again after each mode change, since a restart may replace the
    // object behind an earlier pointer.
    auto* maker = dynamic_cast<qr::ZCGUIEditorGUIMaker*>(modes().GetActiveEditor());
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->GetDragMode(), qr::ZCGUIEditorGUIMaker::kResize);
    modes().SetGUIEditorMode_Move();
    maker = dynamic_cast<qr::ZCGUIEditorGUIMaker*>(modes().GetActiveEditor());
    EXPECT_EQ(maker->GetDragMode(), qr::ZCGUIEditorGUIMaker::kReposition);
    (void)before;
    // Ends the editor at once, without the mouse release that a finished editor waits for.
    modes().ExitGUIEditorMode();
    EXPECT_EQ(modes().GetActiveEditor(), nullptr);
}

// Covers closed, cut-off and empty names, a line of another tag, and a null line. Finding the
// opening tag is enough for true, even if the name comes out empty.
TEST(EditModesParamNameTest, TheNameIsCutFromTheLineBetweenItsQuotes) {
    struct Case {
        const char* line;
        bool found;
        const char* name;
    };
    // The last character of the rest is dropped as if it were the closing quote, so "Low Cut"
    // without one gives "Low Cu".
    const Case cases[] = {
        {"    <Param Name=\"Gain\" Index=\"1\"/>", true, "Gain"},
        {"<Param Name=\"Low Cut", true, "Low Cu"}, // no closing quote: the last character goes
        {"<Param Name=", true, ""},
        {"<Param Name=\"", true, ""},
        {"<Control Name=\"Knob\"/>", false, "untouched"},
        {nullptr, false, "untouched"},
    };
    for (const Case& c : cases) {
        // The starting text shows whether the call wrote anything: when it returns false,
        // "untouched" must still be there.
        qr::ZCFixedString<63> name("untouched");
        // A null line is replaced by the word "null" in the message, since a null char pointer
        // must not be streamed.
        EXPECT_EQ(qr::CQuarviEditModes_X::ExtractParamNameFromXMLmenuString(c.line, name), c.found)
            << (c.line != nullptr ? c.line : "null");
        EXPECT_STREQ(name.c_str(), c.name) << (c.line != nullptr ? c.line : "null");
    }
}

} // namespace
