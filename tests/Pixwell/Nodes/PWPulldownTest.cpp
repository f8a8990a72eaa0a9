/*
 * Checks pulldown menus and combo boxes first by their numbers and then by the pixels they draw.
 * Opening a pulldown decides between a plain menu, whose items hang down from the control, and a
 * list with a scroll bar inside the bounds, so names, bounds and the forced list are set before
 * setOpen(true). The tests on a NodeRig call preRender() and updateScrollbar() themselves; the
 * drawing tests let a SceneRig make frames and read them back. The last test sets textures while
 * the pulldown is being drawn, to check the order of two locks.
 */
#include "Pixwell/Nodes/PWPulldown.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWComboBox.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "WidgetTestSupport.h"
#include "platform/Paths.h"
#include "tests/Pixwell/Rendering/BesideTheDrawing.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

class Pulldown : public ::testing::Test {
protected:
    /** Three items of 20 pixels hanging from a closed control at (0, 100). */
    PWPulldown& pulldown(size_t items = 3) {
        // Each call adds another pulldown to the same group, which owns it; the reference holds as
        // long as the group keeps the node.
        PWPulldown* p = group.addPulldownAtZ(1);
        p->setAlignment(0);
        p->setPosition({0, 100});
        p->setSize({100, 20});
        std::vector<std::string> names;
        for (size_t i = 0; i < items; ++i)
            names.push_back("item " + std::to_string(i));
        p->setItemNames(names);
        return *p;
    }

    test::NodeRig rig;
    PWNodeGroup group{&rig.manager};
};

TEST_F(Pulldown, PicksTheItemUnderTheFingerAndSkipsInactiveOnes) {
    PWPulldown& p = pulldown();
    EXPECT_EQ(p.getItemIndexFromPoint({50, 110}, false), -1) << "closed";
    p.setOpen(true);
    EXPECT_FALSE(p.isList());
    struct Case {
        platform::CGPoint point;
        int16_t item;
    };
    // The first item covers the control itself, from y 100 to 120, the next 80 to 100 and the last
    // 60 to 80. So 55 is below the menu, and x -1 and 101 are beside its 100 pixels.
    for (const Case& c : {Case{{50, 110}, 0}, Case{{50, 90}, 1}, Case{{50, 65}, 2}, Case{{50, 55}, -1},
                          Case{{-1, 110}, -1}, Case{{101, 110}, -1}}) {
        EXPECT_EQ(p.getItemIndexFromPoint(c.point, false), c.item) << c.point.x << ", " << c.point.y;
    }
    p.setItem(1, false);
    EXPECT_EQ(p.getItemIndexFromPoint({50, 90}, false), -1);
    // The second argument lets disabled items be found too.
    EXPECT_EQ(p.getItemIndexFromPoint({50, 90}, true), 1);
    EXPECT_EQ(p.getIndexOfNextActiveItem(), 0);
    p.clearDisabledItems();
    EXPECT_EQ(p.getItemIndexFromPoint({50, 90}, false), 1);
    EXPECT_EQ(p.getIndexOfItemName("item 2"), 2);
    EXPECT_EQ(p.getNameOfItemIndex(3), std::nullopt);
}

TEST_F(Pulldown, ListModeOnlyWhenTheMenuWouldLeaveItsBoundsOrIsForced) {
    PWPulldown& p = pulldown(20);
    p.setOpen(true);
    EXPECT_FALSE(p.isList()) << "no bounds: never a list";
    // Closed and opened again, so that the choice is made with the new bounds. The 20 items need
    // 400 pixels and only 120 lie between the control's top and the lower bound.
    p.setOpen(false);
    p.setBounds({{0, 0}, {100, 120}});
    p.setOpen(true);
    EXPECT_TRUE(p.isList()) << "400 pixels of items from y 120 reach below 0";
    p.preRender();
    ASSERT_NE(p.list(), nullptr);
    EXPECT_EQ(p.list()->getRowCount(), 20u);
    EXPECT_EQ(p.touchFrame(), (platform::CGRect{{0, 0}, {100, 120}}));

    PWPulldown& few = pulldown(2);
    few.setForceList(true);
    few.setOpen(true);
    EXPECT_TRUE(few.isList());
}

TEST_F(Pulldown, TheScrollThumbIsAQuarterToNineTenthsOfTheWindow) {
    struct Row {
        size_t items;
        double window;
        bool visible;
        double thumb;
    };
    // The thumb is window² / content, kept between 0.25 and 0.9 of the window. With 20 pixels per
    // item, 200 items give 3.6, raised to 30; 7 items give 102.9, used as it is; in a window of
    // 130 they give 120.7, cut to 117. Four items fit, so no bar is shown.
    for (const Row row : {Row{4, 120, false, 0}, Row{200, 120, true, 0.25 * 120}, Row{7, 120, true, 120 * 120 / 140.0},
                          Row{7, 130, true, 0.9 * 130}}) {
        PWPulldown& p = pulldown(row.items);
        p.setBounds({{0, 0}, {100, row.window}});
        p.setForceList(true);
        p.setOpen(true);
        p.preRender();
        p.updateScrollbar();
        EXPECT_EQ(p.scrollbarVisible(), row.visible) << row.items;
        if (row.visible) {
            EXPECT_NEAR(p.scrollbarRect()[0].size.height, row.thumb, 1e-4) << row.items;
        }
    }
}

TEST_F(Pulldown, TheContentSizeComesFromTheFirstSizeOnly) {
    PWPulldown p(&rig.manager);
    // Set before the first setSize(), which then leaves it alone.
    p.setContentSize({80, 10});
    p.setSize({100, 20});
    EXPECT_EQ(p.contentSize(), (platform::CGSize{80, 10}));
}

TEST_F(Pulldown, TextureNamesThatCannotBeHadAreDroppedAndTallerEndsRaiseTheOpenHeight) {
    // Both are made before the setters name them, because a name without a texture is dropped from
    // the set.
    test::solidTexture(rig.manager, "open", 4, 10, 0x00FF00);
    test::solidTexture(rig.manager, "top", 4, 15, 0xFF0000);
    PWPulldown& p = pulldown();
    p.setOpenTextures({"missing", "open"});
    p.setOpenTopTextures({"top", "missing", "open"});
    // A texture 10 tall is drawn 20 tall, so the 5 extra pixels of the top texture count double:
    // 60 + 10 = 70.
    EXPECT_FLOAT_EQ(p.getOpenHeight(), 60 + (15 - 10) * 2.0f) << "the top item is 1.5 items tall";
}

TEST_F(Pulldown, AComboBoxSpansItsButtonsBetweenItsCaps) {
    PWComboBox* box = group.addComboboxAtZ(1);
    box->addTexture(test::solidTexture(rig.manager, "start", 4, 10, 0xFFFFFF));
    box->addTexture(test::solidTexture(rig.manager, "middle", 4, 1, 0xFFFFFF));
    box->addTexture(test::solidTexture(rig.manager, "end", 4, 12, 0xFFFFFF));
    box->setButtonSize({30, 40});
    box->setButtonCount(3);
    // Two of the buttons count as the caps: (3 - 2) × 40 + 10 + 12 = 62.
    EXPECT_EQ(box->boxHeight(), 62);
    box->setButtonCount(1);
    EXPECT_EQ(box->boxHeight(), 62) << "counts below 2 are ignored";
    box->setBoxAlignment(PWComboBox::kHorizontal);
    box->setButtonCount(4);
    // boxHeight() measures along the row of buttons, so in a horizontal box the caps count with
    // their width of 4, not their heights of 10 and 12.
    EXPECT_EQ(box->boxHeight(), 4 + 69 + 4) << "1.15 x 30 x 2, floored";
}

/** The pixel at x and y from the bottom as 0xRRGGBB. */
uint32_t rgbAt(const platform::Image& image, int x, int yFromBottom) {
    const uint8_t* p = image.at(x, image.height - 1 - yFromBottom);
    // Leaves out the alpha, so only the colour is compared.
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(PulldownDrawing, EndItemsUseTheirSetsAndTheSelectionItsOwn) {
    test::SceneRig rig({96, 64, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    test::solidTexture(manager, "item", 4, 4, 0x00FF00);
    test::solidTexture(manager, "item_sel", 4, 4, 0xFFFF00);
    test::solidTexture(manager, "item_top", 4, 4, 0xFF0000);
    test::solidTexture(manager, "item_bottom", 4, 4, 0x0000FF);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    const auto make = [&](double x, size_t items) {
        PWPulldown* p = group->addPulldownAtZ(1);
        p->setAlignment(0);
        p->setPosition({x, 44});
        p->setSize({20, 10});
        p->setOpenTextures({"item"});
        p->setOpenSelectedTextures({"item_sel"});
        p->setOpenTopTextures({"item_top"});
        p->setOpenBottomTextures({"item_bottom"});
        p->setItemNames(std::vector<std::string>(items, "x"));
        // For the single item the selection is 5, past the end, so that the item is drawn
        // unselected and shows which end set it uses.
        p->setSelectedItem(uint16_t(items > 1 ? 1 : 5));
        p->setOpen(true);
    };
    make(0, 4);
    make(40, 1);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    frame.writePng(tonaro::testing::outputPath("pulldown_open.png"));
    // Items are 10 pixels high and start at y 54 going down, so 49, 39, 29 and 19 are their
    // middles.
    EXPECT_EQ(rgbAt(frame, 10, 49), 0xFF0000u) << "first item: top set";
    EXPECT_EQ(rgbAt(frame, 10, 39), 0xFFFF00u) << "selected item: its set only";
    EXPECT_EQ(rgbAt(frame, 10, 29), 0x00FF00u) << "a middle item";
    EXPECT_EQ(rgbAt(frame, 10, 19), 0x0000FFu) << "last item: bottom set";
    EXPECT_EQ(rgbAt(frame, 50, 49), 0xFF0000u) << "a single item: the top set only";
    // Just below the single item: its menu ends there and the bottom set is not drawn as well.
    EXPECT_EQ(rgbAt(frame, 50, 39), 0x000000u);
    rig.root.setRunning(false);
}

TEST(PulldownDrawing, ListModeDrawsTheRowsInTheWindowAndTheScrollBar) {
    test::SceneRig rig({96, 64, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    test::solidTexture(manager, "row", 4, 4, 0x00FF00);
    test::solidTexture(manager, "row_sel", 4, 4, 0xFFFF00);
    PWPulldown* p = rig.root.addGroupAtZ(1)->addPulldownAtZ(1);
    p->setAlignment(0);
    p->setPosition({0, 44});
    p->setSize({60, 10});
    p->setListTexture("row", "row_sel");
    p->setItemNames(std::vector<std::string>(20, "x"));
    // The window runs from y 4 to 44, so the first row lies at 34 to 44 and the next at 24 to 34,
    // and y 2 is outside.
    p->setBounds({{0, 4}, {96, 40}});
    p->setOpen(true);
    ASSERT_TRUE(p->isList()) << "200 pixels of items do not fit above y 4";
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    rig.root.setRunning(false);
    EXPECT_EQ(rgbAt(frame, 10, 40), 0xFFFF00u) << "the selected first row";
    EXPECT_EQ(rgbAt(frame, 10, 30), 0x00FF00u) << "the next row";
    EXPECT_EQ(rgbAt(frame, 10, 2), 0x000000u) << "nothing below the window";
    EXPECT_TRUE(p->scrollbarVisible());
    const platform::CGRect thumb = p->scrollbarRect()[0];
    // 40² / 200 would be 8, which is raised to a quarter of 40. Ending at 44, the thumb starts at
    // 34.
    EXPECT_EQ(thumb.origin.y, 34) << "a quarter of the window, at the top";
    EXPECT_EQ(thumb.size.height, 10);
    EXPECT_NEAR(thumb.size.width, 3, 1e-5) << "5 % of the width without textures";
    // The bar sits at the right edge: 60 - 3 = 57, so the pixel at 58 lies within it.
    EXPECT_NEAR(thumb.origin.x, 57, 1e-5);
    EXPECT_EQ(rgbAt(frame, 58, 40), 0xFFFFFFu) << "the blank thumb";
}

// A pulldown given its pictures while it is drawn: a picture's load waits for the GL lock, which
// the drawing holds while it takes the pulldown's texture lock.
TEST(PulldownPictures, LoadsWaitForNoGlLockUnderTheTextureLock) {
    testing::TempHome home;
    test::NodeRig rig;
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    PWNodeGroup group{&rig.manager};
    PWPulldown& p = *group.addPulldownAtZ(1);
    p.setSize({100, 20});
    const struct {
        const char* name;
        std::function<void(const std::string&)> give;
    } cases[] = {
        {"pulldown_closed", [&](const std::string& name) { p.setClosedTextures({name}); }},
        {"pulldown_list", [&](const std::string& name) { p.setListTexture(name, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes((platform::libraryFolder() / (std::string(c.name) + ".pwt")).string(),
                         test::concat({test::headerChunk({}), test::chunk("PIX", test::patternPixels(16, 4))}));
        // The drawing holds the GL lock and wants the texture lock. A setter that loaded while
        // holding the texture lock would want them the other way round, and neither side could go
        // on.
        test::runBesideTheDrawing(
            rig.thread, {nullptr, [&] { p.drawTexture(); }}, [&] { c.give(c.name); },
            "the pulldown loaded a picture under its texture lock and waited there for the GL lock, which "
            "the drawing held while it waited for that lock");
        const std::shared_ptr<PWTexture> loaded = rig.manager.getTextureNamed(c.name);
        // A picture that could not be had would be dropped, and the case would then pass without
        // any load to wait for.
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->loaded());
    }
}

} // namespace
} // namespace tonaro
