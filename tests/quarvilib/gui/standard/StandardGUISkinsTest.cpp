// Skins of the standard GUI: father chains, per-skin control lists, group actions, the hide
// flag, switching back to the default, and a father chain that loops.
#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/gui/toolbar/ZCSkinsLoaderButton.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;
using guitest::RectAttributes;

namespace {

// The default look: 100 wide and 50 high, with A on its own and B in group G, so a skin can reach
// B by name or through its group. The one toolbar button is the skins menu.
const std::string kGUI = "<GUI version=\"4\"><ViewRect_List><Rect " + RectAttributes(0, 0, 100, 50) +
                         "/></ViewRect_List><Control_List>" + Mark("A", 0, 0, 10, 10) +
                         Mark("B", 20, 0, 30, 10, "<Group Name=\"G\"/>") +
                         "</Control_List><Control_Groups><Group Name=\"G\"/></Control_Groups>"
                         "<ToolBarControl_List><ToolButton type=\"Skins\"/></ToolBarControl_List></GUI>";

// Each skin covers one rule. Big has its own rectangle, moves A and hides group G. Bigger builds
// on Big, has no rectangle and describes B as a toggle. Bare hides what it does not describe.
// LoopA and LoopB name each other as father, and Orphan names none.
const std::string kSkins =
    "<Skins>"
    "<Skin Name=\"Big\" FatherName=\"Default\"><ViewRect_List><Rect " + RectAttributes(0, 0, 400, 300) +
    "/></ViewRect_List><Control_List>" + Mark("A", 50, 50, 60, 60) +
    "</Control_List><Group_Actions><Group Name=\"G\" Action=\"Hide\"/></Group_Actions></Skin>"
    "<Skin Name=\"Bigger\" FatherName=\"Big\"><Control_List><cCONTROLLER Name=\"B\"><Class Type=\"Toggle\"/>"
    "<ControlRect " + RectAttributes(70, 0, 80, 10) + "/></cCONTROLLER></Control_List></Skin>"
    "<Skin Name=\"Bare\" FatherName=\"Default\" HideControls=\"true\"><Control_List>" + Mark("A", 0, 0, 10, 10) +
    "</Control_List></Skin>"
    "<Skin Name=\"LoopA\" FatherName=\"LoopB\"/><Skin Name=\"LoopB\" FatherName=\"LoopA\"/>"
    "<Skin Name=\"Orphan\"/>"
    "</Skins>";

/** A GUI whose skins come from a document instead of its resources. */
class SkinnedGUI : public guitest::MarkGUI {
public:
    using MarkGUI::MarkGUI;
    // The skins take over their parsed document, but the default skin points at the caller's
    // description, which therefore has to live as long as the GUI. The default is added last,
    // which is why it ends the skins menu.
    void readSkins(const std::string& skins, const XML::CXMLElement& description) {
        Skins().AddSkinsFromDocument(std::make_unique<XML::CXMLElement>(guitest::ParseXML(skins)), BuiltControlList());
        Skins().AddDefaultSkin(&description, GetDrawableRect(), BuiltControlList());
    }
};

class StandardGUISkinsTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // The skins are read after InitGuiFromXML, since they need the built control list and the
    // GUI's rectangle, and before FinishCreate. The description is kept in the fixture because the
    // default skin goes on pointing at it.
    SkinnedGUI& skinned() {
        gui = std::make_unique<SkinnedGUI>(container, "Primary");
        description = guitest::ParseXML(kGUI);
        EXPECT_EQ(gui->InitGuiFromXML(&algorithm, &description), 0);
        auto& made = static_cast<SkinnedGUI&>(*gui);
        made.readSkins(kSkins, description);
        gui->FinishCreate();
        return made;
    }
    // Looks the control up anew on each call, because a skin can put another object under the same
    // name. A reference kept across UpdateSkin could be stale. The name must belong to a control
    // of the GUI.
    ZCGUIControl& control(const char* name) { return *dynamic_cast<ZCGUIControl*>(gui->GetControlPtrByName(name)); }
};

} // namespace

// Built without readSkins, so there are no skins at all; asking for the default still succeeds and
// leaves the rectangle alone.
TEST_F(StandardGUISkinsTest, WithoutSkinResourcesNothingChanges) {
    CStandardGUI_X& g = build(kGUI);
    EXPECT_FALSE(g.HasSkins());
    EXPECT_EQ(g.UpdateSkin("Default"), 0);
    EXPECT_EQ(g.GetDrawableRect(), (ZURect<short>{0, 0, 50, 100}));
}

TEST_F(StandardGUISkinsTest, SkinsAreReadWithTheirFathersAndARectangleIsInherited) {
    SkinnedGUI& g = skinned();
    EXPECT_TRUE(g.HasSkins());
    // The document holds six skins. Orphan is dropped, which leaves five, and the default makes
    // six again.
    EXPECT_EQ(g.Skins().GetNumSkins(), 6u) << "a skin without a father name is left out";
    ZURect<short> rect{};
    EXPECT_EQ(g.Skins().GetSkinViewRect("Bigger", rect), 0);
    // Bigger has no rectangle, so the search climbs to Big, whose 400 by 300 reads as bottom 300
    // and right 400.
    EXPECT_EQ(rect, (ZURect<short>{0, 0, 300, 400})) << "from its father";
    EXPECT_EQ(g.Skins().GetSkinFatherName("Bigger"), "Big");
    EXPECT_EQ(g.Skins().GetSkinViewRect("Nowhere", rect), eGUISkinNotFound);
    std::vector<const XML::CXMLElement*> chain;
    EXPECT_EQ(g.Skins().GetSkinXMLHierarchy("Bigger", chain), 0);
    // Bigger, Big and the default, starting with the skin asked for.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[2], &description) << "the oldest ancestor last";
}

// LoopA leads to LoopB and back, so each walk up the fathers has to notice a skin it has already
// passed. Without that the calls here would never return.
TEST_F(StandardGUISkinsTest, AFatherChainThatLoopsEndsWithoutAnAnswer) {
    SkinnedGUI& g = skinned();
    // Filled with four different values, so that any write to it by the failed search would show.
    ZURect<short> rect{1, 2, 3, 4};
    EXPECT_EQ(g.Skins().GetSkinViewRect("LoopA", rect), eGUISkinNotFound);
    EXPECT_EQ(rect, (ZURect<short>{1, 2, 3, 4}));
    std::vector<const XML::CXMLElement*> chain;
    // Unlike the rectangle search, the hierarchy succeeds: it lists LoopA and LoopB once each and
    // stops.
    EXPECT_EQ(g.Skins().GetSkinXMLHierarchy("LoopA", chain), 0);
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_EQ(g.UpdateSkin("LoopA"), 0);
}

// Goes through Big, Bigger and back to the default on one GUI, so each switch starts from the
// changes of the previous skin and must not leave them behind.
TEST_F(StandardGUISkinsTest, SwitchingSkinsMovesReplacesAndHidesControlsAndTheDefaultRestoresThem) {
    SkinnedGUI& g = skinned();
    g.UpdateSkin("Big");
    EXPECT_EQ(g.Skins().GetAppliedSkinName(), "Big");
    EXPECT_EQ(g.GetDrawableRect(), (ZURect<short>{0, 0, 300, 400}));
    EXPECT_EQ(control("A").GetDrawableRect(), (ZURect<short>{50, 50, 60, 60}));
    EXPECT_TRUE(control("B").IsHidden(true)) << "its group is hidden";

    g.UpdateSkin("Bigger");
    // Bigger describes B with class Toggle while the GUI's own B is a Mark, so the object itself
    // is exchanged and not just moved.
    EXPECT_NE(dynamic_cast<CToggle_X*>(&control("B")), nullptr) << "the skin's own control";
    // Bigger says nothing about A. Its place comes from Big, the nearest ancestor that describes
    // it.
    EXPECT_EQ(control("A").GetDrawableRect(), (ZURect<short>{50, 50, 60, 60})) << "the father's description applies";

    g.UpdateSkin("Default");
    EXPECT_EQ(dynamic_cast<CToggle_X*>(&control("B")), nullptr) << "the GUI's own control again";
    EXPECT_EQ(control("A").GetDrawableRect(), (ZURect<short>{0, 0, 10, 10}));
    EXPECT_EQ(g.GetDrawableRect(), (ZURect<short>{0, 0, 50, 100}));
    EXPECT_EQ(g.UpdateSkin("Default"), 0) << "the applied skin again does nothing";
}

// Bare describes only A, and at the same place as the default does, so hiding is the sole visible
// difference. B is known only from the default description and disappears until the default is
// applied again.
TEST_F(StandardGUISkinsTest, HideControlsHidesWhatOnlyTheAncestorsDescribe) {
    SkinnedGUI& g = skinned();
    g.UpdateSkin("Bare");
    EXPECT_FALSE(control("A").IsHidden(true)) << "described by the skin itself";
    EXPECT_TRUE(control("B").IsHidden(true));
    g.UpdateSkin("Default");
    EXPECT_FALSE(control("B").IsHidden(true));
}

TEST_F(StandardGUISkinsTest, TheSkinsButtonOffersEverySkinAndAppliesTheChosenOne) {
    SkinnedGUI& g = skinned();
    ASSERT_EQ(g.ToolbarControls().size(), 1u);
    auto& button = dynamic_cast<ZCSkinsLoaderButton&>(*g.ToolbarControls()[0]);
    button.FinishCreate();
    EXPECT_EQ(button.GetCurrentText(), "Default");
    std::vector<std::string> offered;
    // Stands in for the user: it notes every title on offer and picks the item at index 1, which
    // is Bigger.
    ZCPopupMenu::SetChooserForTesting([&](const ZSMenu& menu, ZCPopupMenu::Item& chosen) {
        for (const auto& item : menu.items) offered.emplace_back(item.text.c_str());
        chosen = menu.items[1];
        return 0;
    });
    PluginViewManager::ZCEventData event;
    ZURect<double> range{};
    bool track = false;
    button.MouseDownSelf(event, range, track);
    // Taken out again at once, because the chooser is shared by all menus and refers to local
    // variables of this test.
    ZCPopupMenu::SetChooserForTesting({});
    // The skins keep the order of the document, with the default behind them.
    EXPECT_EQ(offered, (std::vector<std::string>{"Big", "Bigger", "Bare", "LoopA", "LoopB", "Default"}));
    EXPECT_EQ(g.Skins().GetAppliedSkinName(), "Bigger");
    EXPECT_EQ(button.GetCurrentText(), "Bigger");
    EXPECT_TRUE(event.fConsumed);
}

// The failed call must leave the caller's path as it was, which the preset text makes visible.
TEST_F(StandardGUISkinsTest, WithoutAnIconThereIsNoIconPath) {
    CStandardGUI_X& g = build(kGUI);
    ZCFixedString<1023> path("unchanged");
    EXPECT_EQ(g.GetPathToIconFile(path), eRMResNotFound);
    EXPECT_EQ(path, "unchanged");
}
