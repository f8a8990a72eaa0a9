// Tabs showing and hiding their groups and controls, and the drag handle's dragged image.
#include "quarvilib/gui/widgets/DragHandleAndTab.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;

namespace {

// Runs tabs and a drag handle inside a GUI built from markup. Two tabs share one parameter, Page,
// each tied to a fixed state of it; when the state changes and the tabs are updated, the groups
// and controls they list are shown or hidden and their images switch between released and pushed.
// The drag handle is driven by mouse events sent straight to it, and frame() tells whether its
// image was drawn. This helper puts the listed names inside the tab's Class element, and any extra
// markup after the parameter list.
std::string Tab(const std::string& name, int state, const std::string& shows, const std::string& extra = "") {
    return "<cCONTROLLER Name=\"" + name + "\"><Class Type=\"Tab\" TabGroup=\"Pages\">" + shows +
           "<Image Type=\"Released\" ResID=\"30\"/><Image Type=\"Pushed\" ResID=\"31\"/></Class>"
           "<ControlRect left=\"0\" top=\"0\" right=\"20\" bottom=\"10\"/><ParameterList><Param Name=\"Page\">"
           "<RegisterType>MouseUp</RegisterType><RegisterType State=\"" + std::to_string(state) +
           "\">FixedState</RegisterType></Param></ParameterList>" + extra + "</cCONTROLLER>";
}

class DragHandleAndTabTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // Page is the first parameter, so its index is 0, which selectPage() relies on.
    DragHandleAndTabTest() {
        sCONTROL_PARAM& page = algorithm.Params().emplace_back();
        page.m_sName = "Page";
        page.SetScaleToggle(3);
    }
    // Missing and Nowhere name nothing in this GUI, while Shared is listed by both tabs. The
    // groups and marks come after the tabs in the markup, so a tab's names can be checked only
    // once the whole description has been read.
    CStandardGUI_X& pages() {
        return build("<GUI version=\"4\"><Control_List>" +
                     Tab("First", 0, "<Group Name=\"One\"/><Control Name=\"Shared\"/><Control Name=\"Missing\"/>") +
                     Tab("Second", 1, "<Group Name=\"Two\"/><Group Name=\"Nowhere\"/><Control Name=\"Shared\"/>"
                                      "<ViewRect left=\"0\" top=\"0\" right=\"300\" bottom=\"200\"/>") +
                     Mark("InOne", 30, 0, 40, 10, "<Group Name=\"One\"/>") +
                     Mark("InTwo", 50, 0, 60, 10, "<Group Name=\"Two\"/>") + Mark("Shared", 70, 0, 80, 10) +
                     "</Control_List><Control_Groups><Group Name=\"One\"/><Group Name=\"Two\"/></Control_Groups></GUI>");
    }
    ZCTab& tab(const char* name) { return *dynamic_cast<ZCTab*>(gui->GetControlPtrByName(name)); }
    bool shown(const char* name) { return !dynamic_cast<ZCGUIControl*>(gui->GetControlPtrByName(name))->IsHidden(true); }
    // Writes the state directly, then updates both tabs by hand. First is updated before Second
    // whichever page is chosen, so going from page 1 back to 0 the newly selected tab acts before
    // the one being left.
    void selectPage(double page) {
        algorithm.Params()[0].dState[0] = page;
        tab("First").UpdatePointer(0);
        tab("Second").UpdatePointer(0);
    }
};

} // namespace

TEST_F(DragHandleAndTabTest, ATabKeepsOnlyTheNamesItsGUIKnows) {
    pages();
    EXPECT_EQ(tab("First").ControlNames().size(), 1u);
    // Nowhere has been dropped; the count must hold before element 0 is read.
    ASSERT_EQ(tab("Second").GroupNames().size(), 1u);
    EXPECT_EQ(tab("Second").GroupNames()[0], "Two");
    EXPECT_EQ(tab("Second").TabGroup(), "Pages");
    EXPECT_EQ(gui->TabGroups().at(CStandardGUI_X::OrderName("Pages")).size(), 2u);

    XML::CXMLElement written("Class", "");
    tab("Second").WriteToXMLWithAlgSelf(&written, &algorithm);
    // A single Group is written: unknown names are gone from the description too, not just
    // ignored.
    EXPECT_EQ(guitest::ChildNames(written), "Group Control Image Image ViewRect");
    EXPECT_EQ(written.GetAttribString("TabGroup"), "Pages");
}

TEST_F(DragHandleAndTabTest, SelectingATabHidesTheOtherTabsPagesAndShowsItsOwn) {
    CStandardGUI_X& g = pages();
    const ZURect<short> before = g.GetDrawableRect();
    struct Step {
        double page;
        bool one, two, shared;
        std::size_t firstImage, secondImage;
    };
    // Page 0 comes twice, so the return from Second is tested as well as the first selection.
    const Step steps[] = {
        {0, true, false, true, ZCTab::ePushed, ZCTab::eReleased},
        {1, false, true, true, ZCTab::eReleased, ZCTab::ePushed},
        {0, true, false, true, ZCTab::ePushed, ZCTab::eReleased},
    };
    for (const Step& step : steps) {
        selectPage(step.page);
        EXPECT_EQ(shown("InOne"), step.one) << step.page;
        EXPECT_EQ(shown("InTwo"), step.two) << step.page;
        EXPECT_EQ(shown("Shared"), step.shared) << step.page << ": listed by both tabs";
        // 9 is neither image index, so a call that left it unset would fail the check.
        std::uint64_t image = 9;
        tab("First").PushedImages().GetCurrentImageIndex(image);
        EXPECT_EQ(image, step.firstImage) << step.page;
        tab("Second").PushedImages().GetCurrentImageIndex(image);
        EXPECT_EQ(image, step.secondImage) << step.page;
    }
    // ViewRect's right 300 and bottom 200 appear here in the order top, left, bottom, right. First
    // has no view rectangle, so returning to page 0 does not bring the earlier size back.
    EXPECT_EQ(g.GetDrawableRect(), (ZURect<short>{0, 0, 200, 300})) << "the second tab's view rectangle stays";
    EXPECT_NE(before, g.GetDrawableRect());
}

TEST_F(DragHandleAndTabTest, ATabDrawsItsImageAndItsLabelWithDefaultDraw) {
    pages();
    selectPage(0);
    ZCTab& first = tab("First");
    EXPECT_NE(frame().find("ResID: 31"), std::string::npos);
    EXPECT_EQ(frame().find("First"), std::string::npos) << "no label without DefaultDraw";
    first.ControlFlags().set(ZCBaseControl::DefaultDraw);
    // The flag changes how the tab is drawn, so the tab is marked for redrawing before the next
    // frame is taken.
    first.SetNeedToRedrawControl();
    EXPECT_NE(frame().find("First"), std::string::npos);
    EXPECT_EQ(first.Label().fFont.fSize, 12);
}

TEST_F(DragHandleAndTabTest, TheDragHandleDrawsItsHandleWhereThePointerIsOnlyWhileDragged) {
    CStandardGUI_X& g = build(
        "<GUI version=\"4\"><Control_List><cCONTROLLER Name=\"Handle\"><Class Type=\"DragHandle\"/>"
        "<ControlRect left=\"10\" top=\"10\" right=\"30\" bottom=\"20\"/><ParameterList><Param Name=\"Page\">"
        "<Register Type=\"Drag\" ID=\"1\"><Hotspot h=\"2\" v=\"3\"/><Image Type=\"Handle\" ResID=\"44\"/></Register>"
        "</Param></ParameterList></cCONTROLLER></Control_List></GUI>");
    auto* handle = dynamic_cast<CDragHandle*>(g.GetControlPtrByName("Handle"));
    ASSERT_NE(handle, nullptr);
    // The image is read from the Register element under the parameter, not from Class, where the
    // tabs keep theirs.
    ASSERT_EQ(handle->GetHandleImageResID(), 44);
    PluginViewManager::ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    event.SetMouseDownLocation({15, 12});
    event.SetMouseLocation({15, 12});
    event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    handle->MouseDown(event, range, track);
    // A press alone is not yet a drag, so no image is due until the pointer moves.
    EXPECT_FALSE(handle->ShouldDrawDraggedImage());
    event.SetMouseLocation({25, 30});
    // The pointer goes from (15, 12) to (25, 30), hence the distances 10 and 18. At y 30 it is
    // below the control, whose bottom is 20, so the release has to be captured to reach the
    // handle.
    handle->MouseDrag(event, 10, 18, range);
    ASSERT_TRUE(handle->ShouldDrawDraggedImage());
    EXPECT_TRUE(g.GetCaptureMouseUpEvent()) << "the release comes back to the handle";
    // The position equals the distance moved; the hotspot (2, 3) does not enter into it.
    EXPECT_EQ(handle->GetDragPosition(), (ZCPoint2D<short>{10, 18}));
    EXPECT_NE(frame().find("ResID: 44"), std::string::npos);
    handle->MouseUp(event);
    EXPECT_FALSE(handle->IsDragging());
    // The handle is marked for redrawing so that the frame tests its drawing; a control left out
    // of the frame would show no image either.
    handle->SetNeedToRedrawControl();
    EXPECT_EQ(frame().find("ResID: 44"), std::string::npos) << "no handle after the release";
}
