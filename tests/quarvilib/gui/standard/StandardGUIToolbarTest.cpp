// The standard GUI running its toolbar's commands and keeping the toolbar texts current.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/ScriptedDialogs.h"
#include "quarvilib/gui/standard/GuiSizes.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/params/undo/FakeCommand.h"
#include "tests/support/TempHome.h"
#include "tests/support/TwoThreadsAtOnce.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// The copy button's two texts are for the two directions: the first shows while A is active, the
// second while B is.
const char* const kToolbarGUI =
    "<GUI version=\"4\"><ToolBarControl_List>"
    "<ToolButton type=\"Switch\"><ControlRect left=\"0\" top=\"0\" right=\"80\" bottom=\"20\"/><TextWin/></ToolButton>"
    "<ToolButton type=\"Copy\"><ControlRect left=\"80\" top=\"0\" right=\"160\" bottom=\"20\"/><TextWin/>"
    "<TextString>A to B</TextString><TextString>B to A</TextString></ToolButton>"
    "<ToolButton type=\"SideChain\"/>"
    "</ToolBarControl_List></GUI>";

// Offers the toolbar's buttons by kind and a log of the undo commands that were run.
class StandardGUIToolbarTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // Returns the first button of that class type. An unknown type throws, so the test fails with
    // the type's name instead of going on without a button.
    X_CToolbarButton& button(const char* type) {
        for (ZCGUIControl* control : gui->ToolbarControls())
            if (control->GetClassType() == type) return *dynamic_cast<X_CToolbarButton*>(control);
        throw std::runtime_error(type);
    }
    std::string text(const char* type) { return button(type).GetCurrentText().c_str(); }
    // Adds a command that writes its value to executed when it is run. Inserting it writes
    // nothing, so the log shows only what undo and redo did.
    void record(int value) {
        Undo::API::InsertCommand(gui->GetUndoManager(), new tonaro::testing::FakeCommand(value, 2, &executed),
                                 Undo::eInsertNew);
    }
    std::vector<int> executed;
};

} // namespace

// Follows one GUI through naming, marking, switching and copying. The switch button always speaks
// for the active setup: "A: Vocal", then "A: Vocal*", then "Setup B", since B was given no name.
TEST_F(StandardGUIToolbarTest, TheSwitchButtonShowsTheActiveSetupsTitleAndMark) {
    build(kToolbarGUI);
    algorithm.SetSetupName("Vocal", eSetupA);
    gui->SetupTitleChanged(eSetupA);
    EXPECT_EQ(text("Switch"), "A: Vocal");
    gui->PresetModified(eSetupA);
    EXPECT_EQ(text("Switch"), "A: Vocal*");
    gui->System_ExecuteSwitch();
    EXPECT_EQ(algorithm.GetActiveSetup(), eSetupB);
    EXPECT_EQ(text("Switch"), "Setup B");
    EXPECT_EQ(text("Copy"), "B to A") << "the copy button follows the active setup";
    algorithm.SetSetupName("Other", eSetupA);
    gui->SetupTitleChanged(eSetupA);
    EXPECT_EQ(text("Switch"), "Setup B") << "the passive setup's title shows nowhere";
    // A's mark is cleared first, so the check after the copy shows that copying from B to A sets
    // no new one.
    gui->PresetModifiedReset(eSetupA);
    gui->System_ExecuteCopy();
    EXPECT_FALSE(gui->IsPresetModified(eSetupA)) << "a copy leaves the passive setup unmarked";
    EXPECT_EQ(text("Switch"), "Setup B");
}

// One thread sets and clears the mark while the other draws, 200 times over. A frame may show the
// title with or without the star, but never a torn one.
TEST_F(StandardGUIToolbarTest, TheSwitchButtonsMarkChangesOnAHostThreadWhileTheGUIDraws) {
    // Host automation marks the preset modified on the host's parameter thread; the GUI draws
    // its frames meanwhile and always finds a whole title.
    build(kToolbarGUI);
    tonaro::test::runOnTwoThreadsAtOnce(200, [&](int thread, int) {
        if (thread == 1) {
            gui->PresetModified(eSetupA);
            gui->PresetModifiedReset(eSetupA);
        } else {
            const std::string drawn = frame();
            // "Setup A" is also found inside "Setup A*", so either title gives one hit; a damaged
            // or missing title gives none.
            EXPECT_TRUE(guitest::Count(drawn, "Setup A*") == 1 || guitest::Count(drawn, "Setup A") == 1) << drawn;
        }
    });
    // The marking thread ends each round with a reset, so once both threads are done the star must
    // be gone.
    EXPECT_EQ(text("Switch"), "Setup A");
    // Asks for a fresh drawing, so that the last frame reflects the final text and not an earlier
    // recording.
    button("Switch").SetNeedToRedrawControl();
    EXPECT_EQ(guitest::Count(frame(), "Setup A*"), 0);
}

TEST_F(StandardGUIToolbarTest, TheSideChainButtonFollowsTheAlgorithmsAnswer) {
    build(kToolbarGUI);
    gui->ActiveSideChainChanged(true);
    EXPECT_EQ(button("SideChain").GetBMPMode(), X_CToolbarButton::eBmpPressed);
    gui->ActiveSideChainChanged(false);
    EXPECT_EQ(button("SideChain").GetBMPMode(), X_CToolbarButton::eBmpIdle);
}

// Checks the two ways undo works: at level 8 it walks back through the history, at level one it
// swaps between the last two states.
TEST_F(StandardGUIToolbarTest, UndoStepsAsFarAsThereIsHistoryAndAlternatesAtLevelOne) {
    build(kToolbarGUI);
    gui->CreateUndoManager();
    Undo::API::SetUndoLevel(gui->GetUndoManager(), 8);
    for (int value : {1, 2, 3}) record(value);
    // Undoing runs the command before the current one, so from 3 it runs 2 and then 1. Nothing
    // comes before 1, and the third step asked for is dropped.
    gui->System_ExecuteUndo(3);
    EXPECT_EQ(executed, (std::vector<int>{2, 1})) << "two steps were there";
    executed.clear();
    gui->System_ExecuteRedo(1);
    EXPECT_EQ(executed.size(), 1u) << "one step";

    // Level one is set both in the algorithm and in the undo manager, as each keeps its own.
    algorithm.ReadFromXML(guitest::ParseXML("<Root><cALGORITHM><UndoLevel>1</UndoLevel></cALGORITHM></Root>"));
    ASSERT_EQ(algorithm.GetUndoLevel(), 1);
    Undo::API::SetUndoLevel(gui->GetUndoManager(), 1);
    // Drops the commands of the first half, so that 10 and 11 are the only history.
    Undo::API::ClearUndoManager(gui->GetUndoManager());
    record(10);
    record(11);
    executed.clear();
    gui->System_ExecuteUndo(1);
    gui->System_ExecuteUndo(1);
    gui->System_ExecuteUndo(1);
    // At level one a second undo takes the first one back: 10 is the undo, 11 the return to the
    // later state, and 10 the undo again.
    EXPECT_EQ(executed, (std::vector<int>{10, 11, 10})) << "undo, then a redo, then undo again";
}

// The break goes in behind the first "Compiled by" only, as the doubled text shows. What follows
// is kept as it is, so " X" still has its space on the new line, and a text without the phrase
// comes back unchanged.
TEST(StandardGUIAboutTextTest, TheVersionBreaksAfterCompiledBy) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2 Compiled by X", "1.2 Compiled by - \n X"},
        {"1.2", "1.2"},
        {"Compiled byCompiled by", "Compiled by - \nCompiled by"},
        {"", ""},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(CStandardGUI_X::GetModifiedVersion(ZCFixedString<511>(version)), expected) << version;
}

namespace {

/** A GUI on a screen of the given size, with resizing supported. */
class ResizableGUI final : public guitest::MarkGUI {
public:
    using MarkGUI::MarkGUI;
    // Reports one screen whose size the test can change at any time, so that fitting does not
    // depend on the machine's displays.
    std::vector<ZURect<int>> GetScreensRectsInPixels() const override { return {screen}; }
    ZURect<int> screen{0, 0, 2000, 2000};
};

// Builds resizable GUIs and drives their help menu with scripted answers, each test starting from
// the default size.
class StandardGUIHelpTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // The sizes file is named once a process, in the home of the case that first asked: a size an
    // earlier case chose would be read as this one's.
    StandardGUIHelpTest() {
        // The home member is constructed before this body runs, so the temporary home is in place
        // when the file's path is asked for. The error code keeps a file that does not exist from
        // throwing.
        std::error_code ignored;
        std::filesystem::remove(GuiSizes::getInstance().File(), ignored);
    }
    // The resize support is switched on before the GUI is built. The description is 400 by 300 and
    // starts at half scale, so the GUI first shows at 200 by 150.
    ResizableGUI& resizable() {
        algorithm.SetPluginValue_bool("GUI_resize_supported", true);
        gui = std::make_unique<ResizableGUI>(container, "Primary");
        description = guitest::ParseXML("<GUI version=\"4\"><ViewRect_List><Rect left=\"0\" top=\"0\" right=\"400\" "
                                        "bottom=\"300\"/></ViewRect_List><Flag_List><UseHalfGuiScaleAsDefault/>"
                                        "</Flag_List></GUI>");
        EXPECT_EQ(gui->InitGuiFromXML(&algorithm, &description), 0);
        gui->FinishCreate();
        return static_cast<ResizableGUI&>(*gui);
    }
    /** Shows the help menu answered with the item of that title (empty: closed). */
    std::vector<std::string> help(const std::string& answer) {
        std::vector<std::string> items;
        // Writes each item down with its state, as in "100% (x)" for checked and "GUI Size: (d)"
        // for disabled, before it decides on an answer.
        ZCPopupMenu::SetChooserForTesting([&](const ZSMenu& menu, ZCPopupMenu::Item& chosen) {
            for (const auto& item : menu.items)
                items.push_back(std::string(item.text.c_str()) + ((item.flags & ZCPopupMenu::Item::kChecked) ? " (x)" : "") +
                                ((item.flags & ZCPopupMenu::Item::kDisabled) ? " (d)" : ""));
            // The separator has an empty title too. Without the test for an empty answer, closing
            // the menu would pick the separator instead of nothing.
            for (const auto& item : menu.items)
                if (!answer.empty() && item.text == answer.c_str()) {
                    chosen = item;
                    return 0;
                }
            return PluginViewManager::kNoItemChosen;
        });
        gui->System_ExecuteHelp({10, 20});
        // The chooser refers to local variables of this function, so it must be gone before the
        // function returns.
        ZCPopupMenu::SetChooserForTesting({});
        return items;
    }
    tonaro::testing::TempHome home;
};

} // namespace

// The percentages are relative to the default scale and not to the full size: 100% is the factor
// 0.5, so 200% gives 1.0.
TEST_F(StandardGUIHelpTest, TheHelpMenuOffersTheSizesAndChangesToOneThatFits) {
    ResizableGUI& g = resizable();
    ASSERT_DOUBLE_EQ(g.GetScalingFactor(), 0.5);
    EXPECT_EQ(help(""), (std::vector<std::string>{"GUI Size: (d)", "75%", "100% (x)", "125%", "150%", "200%",
                                                  "Apply as Default to All", "", "User Manual"}));
    EXPECT_DOUBLE_EQ(g.GetScalingFactor(), 0.5) << "closed without a choice";
    help("200%");
    EXPECT_DOUBLE_EQ(g.GetScalingFactor(), 1.0);
}

TEST_F(StandardGUIHelpTest, ASizeBiggerThanTheScreenIsRefusedWithAnAlert) {
    ResizableGUI& g = resizable();
    // Set after the GUI was built. The current 200 by 150 fits on this screen, but 200% would need
    // 400 by 300.
    g.screen = {0, 0, 250, 250};
    platform::ScriptedDialogs dialogs;
    // The answer is laid down before the menu runs, because the alert comes up while help() is
    // still at work.
    dialogs.pressAlertButton(0);
    help("200%");
    // The refused size must not be applied even in part: the factor is the one from before the
    // menu.
    EXPECT_DOUBLE_EQ(g.GetScalingFactor(), 0.5);
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_EQ(dialogs.alerts()[0].message, "This size is bigger than the screen size and not supported by this Host");
}

// The plain MarkGUI is built without switching resizing on, so the sizes and their separator are
// all left out and one item remains.
TEST_F(StandardGUIHelpTest, WithoutResizingOnlyTheManualIsOfferedAndAMissingOneIsSaid) {
    build("<GUI version=\"4\"/>");
    platform::ScriptedDialogs dialogs;
    dialogs.pressAlertButton(0);
    EXPECT_EQ(help("User Manual"), std::vector<std::string>{"User Manual"});
    ASSERT_EQ(dialogs.alerts().size(), 1u) << "the manual's choice answered nothing";
    // Taken from the algorithm, so the expected message follows whatever manual name the test
    // algorithm gives.
    const std::string manual = algorithm.GetUserManualName().c_str();
    EXPECT_EQ(dialogs.alerts()[0].message, "The plug-in documentation file '" + manual + ".pdf' is missing.");
}
