// Activation of the standard GUI: the scaling factor checked against the screen that holds the
// view, and the HTML panels of the description handed the plug-in view.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** A GUI on screens the test chooses, its view's origin at a chosen point. */
class ScreenGUI : public guitest::MarkGUI {
public:
    using MarkGUI::MarkGUI;
    // Screens in pixels as top, left, bottom, right. Their order matters: when several could hold
    // the view's origin, the first in the list counts.
    std::vector<ZURect<int>> screens;
    ZCPoint2D<int> origin;

protected:
    std::vector<ZURect<int>> GetScreensRectsInPixels() const override { return screens; }
    ZCPoint2D<int> GetViewOriginInPixels() const override { return origin; }
};

// The tests share one algorithm and one name, "Primary", so a GUI made later in a test publishes
// its values in the place of the one before it.
class StandardGUIActivationTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    /** A 400 x 300 GUI with the screens. */
    ScreenGUI& make(const std::vector<ZURect<int>>& screens, ZCPoint2D<int> origin, const std::string& extra = "") {
        // The previous GUI is disposed first, because its values are published under the same name
        // the new one is about to use. A reference returned by an earlier call is dead from here
        // on.
        if (gui) gui->Dispose();
        auto made = std::make_unique<ScreenGUI>(container, "Primary");
        made->screens = screens;
        made->origin = origin;
        // Taken before the move below, after which `made` is null. The reference keeps the derived
        // type, while `gui` then owns the object.
        ScreenGUI& screenGUI = *made;
        gui = std::move(made);
        description = guitest::ParseXML("<GUI version=\"4\"><ViewRect_List><Rect " + guitest::RectAttributes(0, 0, 400, 300) +
                                        "/></ViewRect_List>" + extra + "</GUI>");
        EXPECT_EQ(gui->InitGuiFromXML(&algorithm, &description), 0);
        gui->FinishCreate();
        return screenGUI;
    }

    // The test compares the address of this view with what the HTML panels were given.
    PluginViewManager::ZSPluginView view;
};

// The view is 400 x 300, so a factor fits when 400 x factor and 300 x factor are no larger than
// the width and height of the screen holding the origin. Equality still fits: 2.5 gives 1000 on a
// screen 1000 wide, while 2.6 gives 1040. With no screen holding the origin there is nothing to
// outgrow, and the answer is true.
TEST_F(StandardGUIActivationTest, AFactorFitsUnlessItOutgrowsTheScreenHoldingTheView) {
    struct Case {
        const char* what;
        bool oversize;
        std::vector<ZURect<int>> screens; // top, left, bottom, right
        ZCPoint2D<int> origin;
        double factor;
        bool fits;
    };
    const ZURect<int> small{0, 0, 800, 1000};
    // Begins at x = 1000, just where the small screen ends, and is 2560 wide and 1600 high. Factor
    // 4.0 makes the view 1600 x 1200, which fits here but not on the small screen, so the last two
    // cases tell which screen was used.
    const ZURect<int> large{0, 1000, 1600, 3560};
    // The huge factors guard against narrowing before the comparison: 400 x 200 is 80000, which
    // cut to 16 bits would be 14464 and seem to fit. NaN compares false with everything, so a test
    // written as "too large" would let it pass; it has to be refused.
    const Case cases[] = {
        {"fits", false, {small}, {10, 10}, 2.0, true},
        {"exactly as wide", false, {small}, {10, 10}, 2.5, true},
        {"too wide", false, {small}, {10, 10}, 2.6, false},
        {"too tall", false, {{0, 0, 500, 2000}}, {10, 10}, 2.0, false},
        {"scaled beyond 16 bits", false, {{0, 0, 32767, 32767}}, {10, 10}, 200.0, false},
        {"scaled beyond 32 bits", false, {{0, 0, 32767, 32767}}, {10, 10}, 1e12, false},
        {"not a number", false, {small}, {10, 10}, std::nan(""), false},
        {"oversize supported", true, {small}, {10, 10}, 4.0, true},
        {"no screens", false, {}, {10, 10}, 4.0, true},
        {"no screen holds the origin", false, {small}, {-5, 10}, 4.0, true},
        {"right and bottom edges are outside", false, {small}, {1000, 800}, 4.0, true},
        {"the second screen holds it", false, {small, large}, {1500, 10}, 4.0, true},
        {"the first holding screen counts", false, {small, large}, {10, 10}, 4.0, false},
    };
    for (const Case& c : cases) {
        // Set for every case, because the algorithm outlives the GUIs and would otherwise keep the
        // value of the case before.
        algorithm.SetPluginValue_bool("GUI_screen_oversize_supported", c.oversize);
        EXPECT_EQ(make(c.screens, c.origin).IsScalingFactorFitsCurrentScreen(c.factor), c.fits) << c.what;
    }
}

// Factor 2 makes the view 800 x 600. That fits a screen of 1000 x 1000 but not one 700 wide and
// 500 high, where activation puts back the default. The half-scale flag makes this default 0.5, so
// it can't be mistaken for a plain 1.0.
TEST_F(StandardGUIActivationTest, ActivationFallsBackToTheDefaultFactorWhenTheViewOutgrowsTheScreen) {
    struct Case {
        const char* what;
        ZURect<int> screen;
        double factor;
    };
    const Case cases[] = {{"fits", {0, 0, 1000, 1000}, 2.0}, {"too big", {0, 0, 500, 700}, 0.5}};
    for (const Case& c : cases) {
        // Needed before the GUI is built: without resize support the scaling factor is not
        // published, and the last check would read its fallback of -1.
        algorithm.SetPluginValue_bool("GUI_resize_supported", true);
        algorithm.SetPluginValue_bool("GUI_screen_oversize_supported", false);
        ScreenGUI& g = make({c.screen}, {0, 0}, "<Flag_List><UseHalfGuiScaleAsDefault/></Flag_List>");
        *g.GetScalingFactorPtr() = 2.0; // as the host sets it through the published value
        g.ActivateWindow(&view);
        EXPECT_EQ(g.GetScalingFactor(), c.factor) << c.what;
        EXPECT_EQ(algorithm.GetPluginValue_double("Primary:GUI_scaling_factor", -1), c.factor) << c.what;
    }
}

// Element order gives the page index. The unknown flag and the `Other` element are skipped without
// disturbing their neighbours, and the second panel shows what an absent name, opacity or flag
// leaves behind.
TEST_F(StandardGUIActivationTest, HTMLPanelsAreReadInOrderAndGetTheViewOnActivation) {
    const std::string panels =
        "<HTMLView_List>"
        "<HTMLView Path=\"load.html\" Name=\"Load\"><Rect " + guitest::RectAttributes(10, 20, 110, 70) + "/>"
        "<MinRect " + guitest::RectAttributes(0, 0, 50, 40) + "/><MaxRect " + guitest::RectAttributes(5, 5, 805, 605) + "/>"
        "<Opacity>0.75</Opacity><Flags><Embedded/><FloatingNoBorder/><Resizable/><Pined/><Unknown/></Flags></HTMLView>"
        "<HTMLView Path=\"save.html\"><Flags><DeactivateWindowWhenHide/><SaveWindowPosition/><Embedded/></Flags></HTMLView>"
        "<Other/></HTMLView_List>";
    ScreenGUI& g = make({}, {}, panels);
    ZCHtmlManager& html = *g.GetHtmlManager();
    ASSERT_EQ(html.GetNumHTMLWindows(), 2u);
    const ZCHTMLBase& load = *html.GetHTMLPageByIndex(0);
    EXPECT_EQ(load.gui, &g);
    EXPECT_EQ(std::string(load.resourcePath.c_str()), "") << "a plug-in without a container has no pages";
    EXPECT_EQ(std::string(load.windowTitle.c_str()), "Load");
    // The rectangle 10, 20, 110, 70 is split into its corner (10, 20) and its size 110 - 10 by 70
    // - 20.
    EXPECT_EQ(load.windowLocation, (ZCPoint2D<short>{10, 20}));
    EXPECT_EQ(load.windowSize, (ZCPoint2D<short>{100, 50}));
    EXPECT_EQ(load.minSize, (ZCPoint2D<short>{50, 40}));
    // A size and not the far corner: 805 - 5 by 605 - 5.
    EXPECT_EQ(load.maxSize, (ZCPoint2D<short>{800, 600}));
    EXPECT_EQ(load.opacity, 0.75);
    EXPECT_EQ(load.windowStyle, ZCHTMLBase::kFloatingNoBorder) << "the last style named wins";
    EXPECT_TRUE(load.resizable && load.pinned);
    EXPECT_FALSE(load.deactivateWhenHidden || load.saveWindowPosition);

    const ZCHTMLBase& save = *html.GetHTMLPageByIndex(1);
    EXPECT_EQ(std::string(save.windowTitle.c_str()), "");
    EXPECT_EQ(save.opacity, 1.0);
    EXPECT_EQ(save.windowStyle, ZCHTMLBase::kEmbedded);
    EXPECT_TRUE(save.deactivateWhenHidden && save.saveWindowPosition);
    EXPECT_FALSE(save.resizable || save.pinned);

    g.ActivateWindow(&view);
    EXPECT_EQ(load.pluginView, &view);
    EXPECT_EQ(save.pluginView, &view);
}

} // namespace
