// The page-table tool: clicked controls numbered into pages, their labels, the tool's menu and
// the written "PageTable_List" file read back.
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/quarvilib/params/GUIEditorTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using Maker = ZCGUIEditorPageTableMaker;
using PluginViewManager::ZCEventData;
using PluginViewManager::ZCMenuItemInfo;

namespace {

using ScriptedMaker = editortest::Scripted<Maker>;
using editortest::LabelText;

/** "num:ID ID|num:ID" for a "PageTable_List". */
std::string Pages(const XML::CXMLElement& root) {
    // The list's name and "=" come first, then each page as its name and number, a colon and its
    // entries, as in "PageTable_List=Page1:ID[A],ID[B]|Page2:ID[C]". A trailing "=" marks the
    // first page, which gets no bar in front; a list without pages ends there.
    std::string out = std::string(root.GetName().c_str()) + "=";
    for (const XML::CXMLElement* page : root.GetSubElements()) {
        out += (out.back() == '=' ? "" : "|") + std::string(page->GetName().c_str()) +
               page->GetAttribString("num").c_str() + ":";
        std::string ids;
        for (const XML::CXMLElement* id : page->GetSubElements())
            ids += (ids.empty() ? "" : ",") + std::string(id->GetName().c_str()) + "[" + id->GetText() + "]";
        out += ids;
    }
    return out;
}

class PageTableMakerTest : public ::testing::Test, protected editortest::EditorFixture {
protected:
    ScriptedMaker make(int mode) { return ScriptedMaker(&editModes, gui.get(), &algorithm, mode); }
    // An unreadable file becomes a text of its own, so the comparison fails with a readable
    // message and no null pointer is dereferenced.
    std::string readPages(const std::string& name) {
        const auto root = readBack(name);
        return root != nullptr ? Pages(*root) : "<unreadable>";
    }
};

} // namespace

TEST_F(PageTableMakerTest, ClicksAreNumberedIntoPagesOfTheModesSize) {
    struct Case {
        const char* what;
        int mode;
        int clicks;
        const char* lastLabel;
        const char* pages;
    };
    // Groups and controls are labelled from 1, entries from 0. With eight per page the ninth click
    // has index 8, which gives group 8 / 8 + 1 = 2 and control 8 % 8 + 1 = 1. With one per page
    // the third click has index 2 and gives group 3, control 1.
    const Case cases[] = {
        {"eight per page: the ninth starts group 2", Maker::kContinuousControlsMode, 9,
         "Group number 2 |  Control number 1",
         "PageTable_List=Page1:ID[A],ID[B],ID[C],ID[D],ID[E],ID[F],ID[G],ID[H]|Page2:ID[I]"},
        {"eight per page: a partial page", Maker::kContinuousControlsMode, 3,
         "Group number 1 |  Control number 3", "PageTable_List=Page1:ID[A],ID[B],ID[C]"},
        {"one per page: every entry its own page", Maker::kOneControlPerPageMode, 3,
         "Group number 3 |  Control number 1", "PageTable_List=Page1:ID[A]|Page2:ID[B]|Page3:ID[C]"},
        {"no clicks: a list without pages", Maker::kContinuousControlsMode, 0, "<none>", "PageTable_List="},
    };
    for (const Case& c : cases) {
        ScriptedMaker maker = make(c.mode);
        for (int i = 0; i < c.clicks; ++i)
            clickControl(maker, i);
        EXPECT_EQ(LabelText(maker.GetDrawableText()), c.lastLabel) << c.what;
        ASSERT_EQ(maker.Entries().size(), std::size_t(c.clicks)) << c.what;
        // The index runs on across pages: the ninth entry has 8 and does not start again at 0.
        for (int i = 0; i < c.clicks; ++i)
            EXPECT_EQ(maker.Entries()[i].index, uint64_t(i)) << c.what;
        // Entries and label are checked before this call, because it moves the entries into the
        // document and leaves none behind. The document can still be read afterwards.
        maker.FillXMLElementTree();
        EXPECT_EQ(Pages(*maker.Document()), c.pages) << c.what;
        EXPECT_TRUE(maker.Entries().empty()) << c.what << ": writing empties the entries";
    }
}

TEST_F(PageTableMakerTest, RepeatedControlsAreRefusedAndEmptySpotsLeaveGaps) {
    ScriptedMaker maker = make(Maker::kOneControlPerPageMode);
    clickControl(maker, 0);
    // The refused click leaves the entries alone but replaces the label with the message.
    clickControl(maker, 0);
    EXPECT_EQ(maker.Entries().size(), 1u) << "the same control is added once";
    EXPECT_EQ(LabelText(maker.GetDrawableText()), "Control is already in Page Table");
    maker.MouseDown(&at(505, 45)); // Z has no selections
    maker.MouseDown(&at(5, 200));  // nothing there
    // Gaps are not treated as repeats of each other, although both have a null control. Each takes
    // up a place, so the label has moved on to group 3, and each is written as an ID holding a
    // blank, which keeps B on page 4. Their index stays 0 and does not tell their place.
    ASSERT_EQ(maker.Entries().size(), 3u) << "each empty click adds a gap";
    EXPECT_EQ(maker.Entries()[1].control, nullptr);
    EXPECT_EQ(maker.Entries()[1].index, 0u);
    EXPECT_EQ(LabelText(maker.GetDrawableText()), "Group number 3 |  Control number 1");
    clickControl(maker, 1);
    maker.FillXMLElementTree();
    EXPECT_EQ(Pages(*maker.Document()), "PageTable_List=Page1:ID[A]|Page2:ID[ ]|Page3:ID[ ]|Page4:ID[B]");
}

TEST_F(PageTableMakerTest, LabelsSitAtTheControlInsideTheGUI) {
    struct Case {
        const char* what;
        ZURect<short> control; // top, left, bottom, right
        bool withControl;
        ZURect<short> label;
    };
    // The label is 230 wide and 20 high and starts at the control's top left corner unless that
    // would take it out of the GUI. From left 590 it would reach 820, so it is moved back to 350
    // to 580. Negative corners become 0, and without a control it sits at 100,100.
    const Case cases[] = {
        {"at the control", {40, 20, 50, 30}, true, {40, 20, 60, 250}},
        {"near the right edge: ends 20 inside", {40, 590, 50, 600}, true, {40, 350, 60, 580}},
        {"near the bottom", {295, 20, 300, 30}, true, {270, 20, 290, 250}},
        {"above and left of the GUI", {-10, -5, 0, 5}, true, {0, 0, 20, 230}},
        {"without a control", {}, false, {100, 100, 120, 330}},
    };
    for (const Case& c : cases) {
        ScriptedMaker maker = make(Maker::kContinuousControlsMode);
        ZCGUIControl* control = c.withControl ? gui->Controls()[0] : nullptr;
        // The rows share one GUI, so each row with a control sets the rectangle anew and does not
        // depend on the row before.
        if (control != nullptr) control->SetDrawableRect(c.control);
        // The control is pushed directly, since no click could be relied on to hit a rectangle
        // that lies partly outside the GUI.
        maker.push(control);
        EXPECT_EQ(maker.GetDrawableText()->GetDrawableRect(), c.label) << c.what;
    }
}

TEST_F(PageTableMakerTest, TheSecondButtonHidesTheLabelUntilTheNextClick) {
    ScriptedMaker maker = make(Maker::kContinuousControlsMode);
    clickControl(maker, 0);
    EXPECT_TRUE(maker.IsLabelVisible());
    ZCEventData& second = at(25, 45);
    // The button alone is set here, and the click hides the label without touching the entry it
    // belongs to. The next ordinary click adds an entry and shows the label again.
    second.SetMouseButtonPressed(PluginViewManager::eSecondaryButton, true);
    maker.MouseDown(&second);
    EXPECT_FALSE(maker.IsLabelVisible());
    EXPECT_EQ(maker.Entries().size(), 1u) << "the second button adds nothing";
    clickControl(maker, 1);
    EXPECT_TRUE(maker.IsLabelVisible());
}

TEST_F(PageTableMakerTest, TheMenuWritesTheTableOrExits) {
    struct Case {
        const char* what;
        ScriptedMaker::Answer answer;
        const char* typedName; // null: the prompt is cancelled; empty: no prompt
        bool consumed;
        bool exits;
        int entriesLeft;
    };
    // The number in an answer is the popup's result: with -1 the click is not consumed and the
    // tool goes on, whereas a menu dismissed without a choice ends it. The output line empties the
    // entries and ends the tool even if the prompt is cancelled or the name refused, so the two
    // entries are then gone with no file written. "Exit" and dismissal leave them in place.
    const Case cases[] = {
        {"output writes and exits", {0, "Output Page Table to XML"}, "table.xml", true, true, 0},
        {"output cancelled writes nothing", {0, "Output Page Table to XML"}, nullptr, true, true, 0},
        {"a separator-named file name is refused",
         {0, "Output Page Table to XML"},
         "../table.xml",
         true,
         true,
         0},
        {"exit", {0, "Exit"}, "", true, true, 2},
        {"dismissed exits", {PluginViewManager::kNoItemChosen, nullptr}, "", true, true, 2},
        {"a failed popup does nothing", {-1, nullptr}, "", false, false, 2},
    };
    for (const Case& c : cases) {
        // The dialogs are scripted anew for each row, before the click that may prompt.
        platform::ScriptedDialogs dialogs;
        if (c.typedName == nullptr)
            dialogs.cancelPrompt();
        else if (*c.typedName != '\0')
            dialogs.confirmPrompt(c.typedName);
        ScriptedMaker maker = make(Maker::kContinuousControlsMode);
        clickControl(maker, 0);
        clickControl(maker, 1);
        maker.answers.push_back(c.answer);
        ZCEventData& e = menuClick();
        maker.MouseDown(&e);
        EXPECT_EQ(e.fConsumed, c.consumed) << c.what;
        EXPECT_EQ(maker.ShouldExit(), c.exits) << c.what;
        EXPECT_EQ(maker.Entries().size(), std::size_t(c.entriesLeft))
            << c.what << ": a menu click adds no entry";
        EXPECT_EQ(maker.Menu(), nullptr) << c.what << ": the menu is released";
        // An answer left over would mean that the expected prompt never came up.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u) << c.what;
        // A file is read back just for a plain name; one with a slash is refused.
        if (c.typedName != nullptr && *c.typedName != '\0' &&
            std::string(c.typedName).find('/') == std::string::npos)
            EXPECT_EQ(readPages(c.typedName), "PageTable_List=Page1:ID[A],ID[B]") << c.what;
        if (!dialogs.prompts().empty())
            EXPECT_EQ(dialogs.prompts()[0].defaultText, "TsAl OutputPageTable.xml") << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(home.path().parent_path() / "table.xml"))
        << "nothing left the Library folder";

    ScriptedMaker maker = make(Maker::kContinuousControlsMode);
    maker.answers.push_back({PluginViewManager::kNoItemChosen, nullptr});
    ZCEventData& alt = menuClick();
    alt.SetKeyModifier(PluginViewManager::eAltKey, true);
    maker.MouseDown(&alt);
    // The queued answer is still there, so no menu was opened. The plain menu click that follows
    // uses it up.
    EXPECT_EQ(maker.answers.size(), 1u) << "with Alt the click adds a control instead";
    maker.MouseDown(&menuClick());
    using Info = ZCMenuItemInfo;
    // The loop below reads four items by index, so the count must be right before it runs.
    ASSERT_EQ(maker.shownItems.size(), 4u);
    const std::pair<const char*, uint32_t> items[] = {{"PageTableMaker:", Info::kDisabled},
                                                      {"Output Page Table to XML", 0},
                                                      {"Separator", Info::kSeparator},
                                                      {"Exit", 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(maker.shownItems[i].text.c_str()), items[i].first);
        EXPECT_EQ(maker.shownItems[i].flags, items[i].second) << items[i].first;
    }
    EXPECT_EQ(maker.shownItems[1].userData, Maker::kOutputPageTableItem);
}

TEST_F(PageTableMakerTest, TheFilePromptCreatesOnlyAcceptedFilesInTheLibraryFolder) {
    struct Case {
        const char* what;
        const char* typed; // null: cancelled
        int result;
    };
    // A refused name gives the same -2 as a cancelled prompt, so the caller cannot tell the two
    // apart. ".." is refused although it contains no separator.
    const Case cases[] = {
        {"a plain name", "out.xml", 0},
        {"cancelled", nullptr, -2},
        {"a separator", "sub/out.xml", -2},
        {"parent folder", "..", -2},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        if (c.typed == nullptr)
            dialogs.cancelPrompt();
        else
            dialogs.confirmPrompt(c.typed);
        FM::ZCStPath path;
        EXPECT_EQ(editModes.GetFileFromUser(path, ZCFixedString<63>("proposal.xml")), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(std::string(path.c_str()), (platform::libraryFolder() / c.typed).string()) << c.what;
            EXPECT_TRUE(std::filesystem::exists(path.c_str())) << c.what << ": the file is created";
        }
        // A refused name does not bring the prompt up a second time.
        ASSERT_EQ(dialogs.prompts().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.prompts()[0].title, "Save XML Output File");
        EXPECT_EQ(dialogs.prompts()[0].message, "Create new XML output file as:");
    }
    // No answer is scripted: without a view the call has to decline before it prompts.
    platform::ScriptedDialogs none;
    CQuarviEditModes_X withoutView(nullptr);
    FM::ZCStPath path;
    EXPECT_EQ(withoutView.GetFileFromUser(path, ZCFixedString<63>("x.xml")), -2) << "no view: declined";
}
