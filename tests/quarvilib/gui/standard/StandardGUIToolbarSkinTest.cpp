// A skin's toolbar list updates the toolbar buttons of the kinds it names.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::RectAttributes;

namespace {

/** Plug-in specific toolbar buttons are MarkControls here. */
class ToolbarGUI : public guitest::MarkGUI {
public:
    using MarkGUI::MarkGUI;
    // Only the kind "PluginSpecific" is made here; all other kinds, such as Reset, go to the base
    // class and stay ordinary buttons.
    ZCGUIControl* CreateCustomToolbarControls(const ZCFixedStringBase& kind) override {
        if (kind == "PluginSpecific") return new guitest::MarkControl(this);
        return MarkGUI::CreateCustomToolbarControls(kind);
    }
};

// A button of 10 by 10 at the top edge. Only the left edge varies, so it alone tells whether a
// skin has moved the button.
std::string Button(const char* kind, const char* name, int left) {
    return std::string("<ToolButton type=\"") + kind + "\" Name=\"" + name + "\"><ControlRect " +
           RectAttributes(left, 0, left + 10, 10) + "/></ToolButton>";
}

class StandardGUIToolbarSkinTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // Three buttons at left 0, 20 and 40. Two of them share the kind "PluginSpecific", so the kind
    // alone can't tell them apart.
    void SetUp() override {
        gui = std::make_unique<ToolbarGUI>(container, "Primary");
        description = guitest::ParseXML("<GUI version=\"4\"><ToolBarControl_List>" + Button("Reset", "R", 0) +
                                        Button("PluginSpecific", "P1", 20) + Button("PluginSpecific", "P2", 40) +
                                        "</ToolBarControl_List></GUI>");
        ASSERT_EQ(gui->InitGuiFromXML(&algorithm, &description), 0);
        ASSERT_EQ(gui->ToolbarControls().size(), 3u);
    }
    // The name must belong to an existing button, as the result of the lookup is used directly.
    short leftOf(const char* name) const { return gui->GetToolBarControl(name)->GetDrawableRect().left; }
};

// First asks for the kinds of known buttons, then applies a skin list that mixes matching entries
// with ones that must be passed over.
TEST_F(StandardGUIToolbarSkinTest, ButtonsAreFoundByKindAndPluginSpecificOnesAlsoByName) {
    EXPECT_EQ(std::string(gui->GetToolbarButtonKind(gui->GetToolBarControl("R")).c_str()), "Reset");
    EXPECT_EQ(std::string(gui->GetToolbarButtonKind(gui->GetToolBarControl("P2")).c_str()), "PluginSpecific");
    EXPECT_TRUE(gui->GetToolbarButtonKind(nullptr).empty());

    // R and P2 have counterparts. P9 has the right kind but an unknown name, no button is of kind
    // Undo, one entry has an empty kind, and the last element is no ToolButton although its type
    // says Reset.
    const XML::CXMLElement skin = guitest::ParseXML(
        "<ToolBarControl_List>" + Button("Reset", "R", 100) + Button("PluginSpecific", "P2", 140) +
        Button("PluginSpecific", "P9", 160) + Button("Undo", "U", 180) + Button("", "E", 200) +
        "<Other type=\"Reset\"/></ToolBarControl_List>");
    gui->UpdateXML_ToolBarControls_List(&skin);
    EXPECT_EQ(leftOf("R"), 100);
    EXPECT_EQ(leftOf("P1"), 20) << "another plug-in specific button stays";
    EXPECT_EQ(leftOf("P2"), 140);
    // Three of the skin's buttons matched nothing; had they been added, there would be six.
    EXPECT_EQ(gui->ToolbarControls().size(), 3u) << "a skin adds no buttons";
    // A skin without a toolbar list is allowed; the call only has to return.
    gui->UpdateXML_ToolBarControls_List(nullptr);
}

// Uses the plain MarkGUI, where "PluginSpecific" makes real toolbar buttons with texts instead of
// MarkControls. Both buttons are named P, so the first text has to decide.
TEST(StandardGUIToolbarSkinTextTest, PluginSpecificButtonsAlsoMatchByTheirFirstTextAndShowTheSkinsText) {
    guitest::StandardGUIFixture fixture;
    // The buttons are 40 wide and carry an empty TextWin, which leaves the place of the text
    // window to the button.
    const auto specific = [](const char* text, int left) {
        return std::string("<ToolButton type=\"PluginSpecific\" Name=\"P\"><ControlRect ") + RectAttributes(left, 0, left + 40, 10) +
               "/><TextWin/><TextString>" + text + "</TextString></ToolButton>";
    };
    CStandardGUI_X& g = fixture.build("<GUI version=\"4\"><ToolBarControl_List>" + specific("one", 0) + specific("two", 50) +
                                      "</ToolBarControl_List></GUI>");
    ASSERT_EQ(g.ToolbarControls().size(), 2u);
    const XML::CXMLElement skin =
        guitest::ParseXML("<ToolBarControl_List>" + specific("two", 200) + "</ToolBarControl_List>");
    g.UpdateXML_ToolBarControls_List(&skin);
    // Kind and name fit this button as well, so without the comparison of texts it would have
    // moved to 200.
    EXPECT_EQ(g.ToolbarControls()[0]->GetDrawableRect().left, 0) << "the first text differs";
    auto* two = dynamic_cast<X_CToolbarButton*>(g.ToolbarControls()[1]);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetDrawableRect().left, 200);
    // The text window sits 2 inside the button's left edge, and 200 + 2 gives 202. Had it stayed
    // behind, it would still be near the old edge at 50.
    EXPECT_EQ(two->GetTextWindow()->GetDrawableRect().left, 202) << "the text window follows the button";
}

} // namespace
