// The tab-map tool: the click order labelled from 0, its menu, and the tab map written to the
// chosen file under a proposed name of plain characters.
#include "quarvilib/params/ZCGUIEditorTabMapMaker.h"

#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/quarvilib/params/GUIEditorTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using TabMaker = ZCGUIEditorTabMapMaker;

namespace {

using ScriptedTabMaker = editortest::Scripted<TabMaker>;
using editortest::LabelText;

/** "TabOrder_List/TabVERT:A,B" */
std::string TabMap(const XML::CXMLElement& root) {
    std::string out = root.GetName().c_str();
    for (const XML::CXMLElement* list : root.GetSubElements()) {
        out += "/" + std::string(list->GetName().c_str()) + ":";
        std::string names;
        for (const XML::CXMLElement* control : list->GetSubElements())
            names += (names.empty() ? "" : ",") + std::string(control->GetAttribString("Name").c_str());
        out += names;
    }
    return out;
}

class TabMapMakerTest : public ::testing::Test, protected editortest::EditorFixture {
protected:
    ScriptedTabMaker make() { return ScriptedTabMaker(&editModes, gui.get(), &algorithm); }
};

} // namespace

TEST_F(TabMapMakerTest, ClicksAreLabelledInOrderAndRepeatsAreIgnored) {
    ScriptedTabMaker maker = make();
    EXPECT_EQ(LabelText(maker.GetDrawableText()), "<none>");
    for (int i : {2, 0, 1}) {
        clickControl(maker, i);
        EXPECT_EQ(LabelText(maker.GetDrawableText()), std::to_string(maker.Clicked().size() - 1));
    }
    clickControl(maker, 2);
    maker.MouseDown(&at(505, 45)); // Z has no selections
    maker.MouseDown(&at(5, 200));  // nothing there
    ASSERT_EQ(maker.Clicked().size(), 3u) << "repeats, unselectable controls and empty spots add nothing";
    EXPECT_EQ(LabelText(maker.GetDrawableText()), "2");
    EXPECT_EQ(std::string(maker.Clicked()[0].name.c_str()), "C");
    EXPECT_EQ(maker.Clicked()[0].index, 3u) << "positions count from 1";
    EXPECT_EQ(maker.Clicked()[1].index, 1u);
}

TEST_F(TabMapMakerTest, LabelsStayInsideTheGUI) {
    struct Case {
        const char* what;
        ZURect<short> control; // top, left, bottom, right
        ZURect<short> label;
    };
    const Case cases[] = {
        {"at the top-left corner", {40, 20, 50, 30}, {40, 20, 55, 42}},
        {"near the bottom-right corner", {290, 590, 300, 600}, {275, 530, 290, 552}},
        {"above and left of the GUI", {-10, -5, 0, 5}, {0, 0, 15, 22}},
    };
    for (const Case& c : cases) {
        ScriptedTabMaker maker = make();
        gui->Controls()[0]->SetDrawableRect(c.control);
        maker.push(gui->Controls()[0]);
        EXPECT_EQ(maker.GetDrawableText()->GetDrawableRect(), c.label) << c.what;
    }
}

TEST_F(TabMapMakerTest, TheMenuWritesEitherTabMapAndStartsANewList) {
    struct Case {
        const char* what;
        const char* item;
        const char* written;
    };
    const Case cases[] = {
        {"vertical", "Output Vertical Tab Map to XML", "TabOrder_List/TabVERT:C,A,B"},
        {"horizontal", "Output Horizontal Tab Map to XML", "TabOrder_List/TabHORIZ:C,A,B"},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        dialogs.confirmPrompt("tabs.xml");
        ScriptedTabMaker maker = make();
        for (int i : {2, 0, 1})
            clickControl(maker, i);
        maker.answers.push_back({0, c.item});
        auto& e = menuClick();
        maker.MouseDown(&e);
        EXPECT_TRUE(e.fConsumed) << c.what;
        EXPECT_FALSE(maker.ShouldExit()) << c.what << ": the tool stays";
        EXPECT_EQ(maker.Menu(), nullptr) << c.what;
        ASSERT_EQ(dialogs.prompts().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.prompts()[0].defaultText, "TsAl OutputTab.xml") << c.what;
        const auto root = readBack("tabs.xml");
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(TabMap(*root), c.written) << c.what;
        clickControl(maker, 2);
        EXPECT_EQ(LabelText(maker.GetDrawableText()), "0") << c.what << ": a new list starts from 0";
    }

    struct Ending {
        const char* what;
        editortest::Scripted<TabMaker>::Answer answer;
        bool consumed, exits;
    };
    const Ending endings[] = {
        {"exit", {0, "Exit"}, true, true},
        {"dismissed", {PluginViewManager::kNoItemChosen, nullptr}, true, true},
        {"failed popup", {-1, nullptr}, false, false},
    };
    for (const Ending& c : endings) {
        ScriptedTabMaker maker = make();
        maker.answers.push_back(c.answer);
        auto& e = menuClick();
        maker.MouseDown(&e);
        EXPECT_EQ(e.fConsumed, c.consumed) << c.what;
        EXPECT_EQ(maker.ShouldExit(), c.exits) << c.what;
        EXPECT_TRUE(maker.Clicked().empty()) << c.what << ": a menu click adds nothing";
    }
    ScriptedTabMaker maker = make();
    maker.answers.push_back({PluginViewManager::kNoItemChosen, nullptr});
    maker.MouseDown(&menuClick());
    using Info = PluginViewManager::ZCMenuItemInfo;
    const std::tuple<const char*, int64_t, uint32_t> items[] = {{"TabMaker:", 0, Info::kDisabled},
                                                                {"Output Horizontal Tab Map to XML", 1000, 0},
                                                                {"Output Vertical Tab Map to XML", 2000, 0},
                                                                {"Separator", 0, Info::kSeparator},
                                                                {"Exit", 0, 0}};
    ASSERT_EQ(maker.shownItems.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::string(maker.shownItems[i].text.c_str()), std::get<0>(items[i]));
        EXPECT_EQ(maker.shownItems[i].userData, std::get<1>(items[i]));
        EXPECT_EQ(maker.shownItems[i].flags, std::get<2>(items[i]));
    }
}

TEST_F(TabMapMakerTest, TheProposedNameKeepsToPlainCharactersAndACancelWritesNothing) {
    struct Case {
        const char* what;
        const char* subType;
        const char* proposal;
    };
    const Case cases[] = {
        {"plain", "TsAl", "TsAl OutputTab.xml"},
        {"a separator in the code", "a/.b", "a_.b OutputTab.xml"},
        {"a control character", "ab\tc", "ab_c OutputTab.xml"},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        dialogs.cancelPrompt();
        QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        component.componentSubType = ZCFourCC(c.subType);
        tonaro::testing::TestAlgorithm named(container, component);
        ScriptedTabMaker maker(&editModes, gui.get(), &named);
        clickControl(maker, 0);
        maker.OutputToXML_TabMap(TabMaker::kVerticalTabMapItem);
        ASSERT_EQ(dialogs.prompts().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.prompts()[0].defaultText, c.proposal) << c.what;
        EXPECT_TRUE(maker.Clicked().empty()) << c.what;
    }
    EXPECT_EQ(readBack("TsAl OutputTab.xml"), nullptr) << "a cancelled prompt writes nothing";
}
