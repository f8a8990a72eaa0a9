#include "Pixwell/Rendering/PWFrameDamage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "SceneTestSupport.h"

namespace tonaro {
namespace {

using Rect = PWFrameDamage::Rect;

/** A scene of 128 x 64 pixels whose frames the test draws itself, one render() per frame. */
struct DamageRig : test::SceneRig {
    DamageRig() {
        EXPECT_TRUE(attachLayer());
        group = root.addGroupAtZ(1);
        group->setVisible(true);
        background = test::addRect(*group, 0, platform::CGRectMake(0, 0, 128, 64),
                                   PWColor::colorWithR(0.3f, 0.3f, 0.3f));
    }
    /** The root becomes the thread's target without a display link. */
    void start() {
        root.setRunning(true);
        root.setRunning(false);
    }
    /** One tick; the frame as it then is. */
    platform::Image frame() {
        thread.render();
        return readFrame();
    }
    /** The same scene drawn whole. */
    platform::Image wholeFrame() {
        thread.setRequireRendering(true);
        return frame();
    }
    const PWFrameDamage& damage() const { return root.frameDamage(); }

    PWNodeGroup* group = nullptr;
    PWNode* background = nullptr;
};

bool covers(const std::vector<Rect>& rects, const Rect& want) {
    for (const Rect& rect : rects)
        if (rect.x0 <= want.x0 && rect.y0 <= want.y0 && rect.x1 >= want.x1 && rect.y1 >= want.y1) return true;
    return false;
}

void expectSamePicture(const platform::Image& drawn, const platform::Image& whole) {
    ASSERT_EQ(drawn.width, whole.width);
    ASSERT_EQ(drawn.height, whole.height);
    size_t differing = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i)
        differing += drawn.pixels[i] != whole.pixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes that differ from the scene drawn whole";
}

TEST(PWFrameDamage, AResizedNodeRedrawsItsOldAndNewRectanglesOnly) {
    DamageRig rig;
    PWNode* meter =
        test::addRect(*rig.group, 1, platform::CGRectMake(10, 4, 8, 40), PWColor::colorWithR(0, 1, 0));
    test::addRect(*rig.group, 1, platform::CGRectMake(100, 4, 8, 40), PWColor::colorWithR(0, 0, 1));
    rig.start();
    rig.wholeFrame();
    ASSERT_TRUE(rig.damage().whole());

    meter->setSize({8, 20}); // the meter falls: its top must show the background again
    const platform::Image drawn = rig.frame();
    ASSERT_FALSE(rig.damage().whole());
    EXPECT_TRUE(covers(rig.damage().rects(), {10, 4, 18, 44})) << "the old rectangle";
    EXPECT_LT(rig.damage().damagedArea(), 128 * 64 / 8);
    expectSamePicture(drawn, rig.wholeFrame());

    meter->setPosition({30, 10}); // moved: both places
    const platform::Image moved = rig.frame();
    ASSERT_FALSE(rig.damage().whole());
    EXPECT_TRUE(covers(rig.damage().rects(), {10, 4, 18, 24})) << "where it was";
    EXPECT_TRUE(covers(rig.damage().rects(), {30, 10, 38, 30})) << "where it is";
    expectSamePicture(moved, rig.wholeFrame());
}

TEST(PWFrameDamage, ALabelWhoseTextChangesRedrawsWhereItsTextReaches) {
    DamageRig rig;
    PWLabel* label = rig.group->addLabelAtZ(1, nullptr);
    label->setAlignment(0);
    label->setPosition({4, 4});
    label->setSize({40, 16});
    label->setText("1.1.1");
    rig.start();
    rig.wholeFrame();
    label->setText("12.4.3 and more");
    const platform::Image drawn = rig.frame();
    EXPECT_FALSE(rig.damage().whole());
    EXPECT_TRUE(covers(rig.damage().rects(), {4, 4, 44, 20}));
    expectSamePicture(drawn, rig.wholeFrame());
}

// A fader that automation moves every frame: only around its track is drawn again, its handle
// reaching past the frame at either end.
TEST(PWFrameDamage, ASliderWhoseValueChangesRedrawsAroundItsTrackOnly) {
    DamageRig rig;
    PWSlider* fader = rig.group->addSliderAtZ(1);
    fader->setAlignment(0);
    fader->setIsVertical(true);
    fader->setPosition({60, 12});
    fader->setSize({4, 40});
    fader->setBoardSize({8, 44});
    fader->setHandleSize({16, 8});
    const std::shared_ptr<PWTexture>& blank = rig.root.textureManager().blankTexture();
    fader->addBoard(blank, blank);
    fader->setBoardColor(PWColor::colorWithR(0, 0, 1));
    fader->setValue(0);
    rig.start();
    rig.wholeFrame();
    for (float value : {1.0f, 0.5f, 0.0f}) {
        fader->setValue(value);
        const platform::Image drawn = rig.frame();
        ASSERT_FALSE(rig.damage().whole()) << value;
        EXPECT_LT(rig.damage().damagedArea(), 128 * 64 / 4) << value;
        expectSamePicture(drawn, rig.wholeFrame());
    }
}

// A whole frame leaves out what its groups leave off the screen (most regions of a big song):
// a node coming back or leaving is drawn where it lies.
TEST(PWFrameDamage, ANodeOffTheScreenIsDrawnWhereItComesBack) {
    DamageRig rig;
    PWNode* region =
        test::addRect(*rig.group, 1, platform::CGRectMake(300, 10, 20, 20), PWColor::colorWithR(1, 0, 0));
    rig.start();
    rig.wholeFrame();
    ASSERT_TRUE(region->offScreen());
    for (const platform::CGPoint at : {platform::CGPoint{40, 10}, platform::CGPoint{-100, 10}}) {
        region->setPosition(at);
        const platform::Image drawn = rig.frame();
        ASSERT_FALSE(rig.damage().whole()) << at.x;
        expectSamePicture(drawn, rig.wholeFrame());
    }
}

TEST(PWFrameDamage, AMirroredNodeIsDrawnAgainWhereItLies) {
    // A node of negative width (a switch drawn mirrored) lies left of its origin: a change of
    // its own, or of a node below it, redraws it there.
    struct Case {
        const char* what;
        bool changeBelow;
    };
    for (const Case c : {Case{"its own colour", false}, Case{"the node below it", true}}) {
        DamageRig rig;
        PWNode* below =
            test::addRect(*rig.group, 1, platform::CGRectMake(40, 10, 20, 20), PWColor::colorWithR(1, 0, 0));
        PWNode* mirrored =
            test::addRect(*rig.group, 2, platform::CGRectMake(60, 14, -16, 12), PWColor::colorWithR(0, 1, 0));
        rig.start();
        rig.wholeFrame();
        if (c.changeBelow)
            below->setColor(PWColor::colorWithR(0, 0, 1));
        else
            mirrored->setColor(PWColor::colorWithR(1, 1, 0));
        const platform::Image drawn = rig.frame();
        ASSERT_FALSE(rig.damage().whole()) << c.what;
        EXPECT_TRUE(covers(rig.damage().rects(), {44, 14, 60, 26})) << c.what;
        expectSamePicture(drawn, rig.wholeFrame());
    }
}

TEST(PWFrameDamage, ChangesThatNoPlainNodeCountsRedrawTheWholeScreen) {
    struct Case {
        const char* what;
        std::function<void(DamageRig&, PWNode& meter)> change;
    };
    const Case cases[] = {
        {"a frame asked for on the thread",
         [](DamageRig& rig, PWNode&) { rig.thread.setRequireRendering(true); }},
        {"a node of a class whose drawing is not known",
         [](DamageRig& rig, PWNode&) {
             auto quad = std::make_shared<test::QuadNode>(platform::CGRectMake(0, 0, 8, 8),
                                                          PWColor::colorWithR(1, 0, 0));
             rig.group->addNode(quad); // also a new child
         }},
        {"the group moved",
         [](DamageRig& rig, PWNode&) {
             rig.group->setPosition({2, 0});
         }},
        {"the group's colour", [](DamageRig& rig, PWNode&) { rig.group->setAlpha(0.5f); }},
        {"a child removed", [](DamageRig& rig, PWNode& meter) { rig.group->removeNode(&meter); }},
        {"a top-level group added",
         [](DamageRig& rig, PWNode&) { rig.root.addGroupAtZ(2)->setVisible(true); }},
    };
    for (const Case& c : cases) {
        DamageRig rig;
        PWNode* meter =
            test::addRect(*rig.group, 1, platform::CGRectMake(10, 4, 8, 40), PWColor::colorWithR(0, 1, 0));
        rig.start();
        rig.wholeFrame();
        rig.thread.render(); // a removal takes effect after the frame that asks for it
        c.change(rig, *meter);
        rig.thread.requireRenderingOfCountedChange();
        rig.frame();
        EXPECT_TRUE(rig.damage().whole()) << c.what;
    }
}

TEST(PWFrameDamage, WhatAnOpaqueNodeDrawnLaterCoversIsNotDrawnAgain) {
    DamageRig rig;
    PWNode* below =
        test::addRect(*rig.group, 1, platform::CGRectMake(10, 10, 20, 20), PWColor::colorWithR(1, 0, 0));
    PWNodeGroup* panel = rig.root.addGroupAtZ(2);
    panel->setVisible(true);
    PWNode* cover =
        test::addRect(*panel, 0, platform::CGRectMake(0, 0, 128, 40), PWColor::colorWithR(0, 0, 1));
    cover->setOpaque(true);
    rig.start();
    rig.wholeFrame();

    below->setPosition({12, 10}); // wholly under the panel
    const platform::Image hidden = rig.frame();
    EXPECT_FALSE(rig.damage().whole());
    EXPECT_TRUE(rig.damage().rects().empty());
    expectSamePicture(hidden, rig.wholeFrame());

    below->setSize({20, 40}); // now reaching above it: only that part is drawn
    const platform::Image above = rig.frame();
    ASSERT_FALSE(rig.damage().whole());
    for (const Rect& rect : rig.damage().rects())
        EXPECT_GE(rect.y0, 40) << "drawn again below the panel's top";
    expectSamePicture(above, rig.wholeFrame());

    cover->setSize({128, 30}); // the panel itself changes what it hides
    rig.frame();
    EXPECT_TRUE(rig.damage().whole());
}

TEST(PWFrameDamage, ManyChangedNodesAreDrawnInFewPassesWithTheRightPicture) {
    DamageRig rig;
    std::vector<PWNode*> meters;
    for (int i = 0; i < 10; ++i)
        meters.push_back(test::addRect(*rig.group, 1, platform::CGRectMake(4.0 + 12 * i, 4, 6, 40),
                                       PWColor::colorWithR(0, 1, 0)));
    rig.start();
    rig.wholeFrame();
    for (size_t i = 0; i < meters.size(); ++i)
        meters[i]->setSize({6, 10.0 + 3 * double(i)});
    const platform::Image drawn = rig.frame();
    ASSERT_FALSE(rig.damage().whole());
    EXPECT_LE(rig.damage().rects().size(), PWFrameDamage::kMaxRects);
    for (size_t i = 0; i < rig.damage().rects().size(); ++i)
        for (size_t j = i + 1; j < rig.damage().rects().size(); ++j) {
            const Rect& a = rig.damage().rects()[i];
            const Rect& b = rig.damage().rects()[j];
            EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0) << "passes overlap";
        }
    for (size_t i = 0; i < meters.size(); ++i)
        EXPECT_TRUE(covers(rig.damage().rects(), {int(4 + 12 * i), 4, int(10 + 12 * i), 44}))
            << "meter " << i;
    expectSamePicture(drawn, rig.wholeFrame());
}

TEST(PWFrameDamage, APictureKeptInAPartialFrameHoldsAllOfItsContent) {
    DamageRig rig;
    PWNodeGroup* kept = rig.group->addGroupAtZ(1);
    test::addRect(*kept, 0, platform::CGRectMake(4, 4, 16, 16), PWColor::colorWithR(1, 0, 0));
    test::addRect(*kept, 0, platform::CGRectMake(100, 40, 16, 16), PWColor::colorWithR(0, 0, 1));
    kept->keepPicture([](const PWNodeGroup::Children& children) {
        PWPictureCache::Bounds bounds;
        for (const auto& child : children)
            bounds.include(child->storedFrame());
        return bounds;
    });
    PWNode* meter =
        test::addRect(*rig.group, 2, platform::CGRectMake(2, 2, 4, 8), PWColor::colorWithR(0, 1, 0));
    rig.start();
    rig.wholeFrame();
    // Frames drawing only the meter's corner, which overlaps the kept group: its picture is
    // made in them and must hold the far square too.
    for (int i = 0; i < 4; ++i) {
        meter->setSize({4, 8.0 + ((i + 1) % 2)});
        rig.frame();
        ASSERT_FALSE(rig.damage().whole());
    }
    const platform::Image whole = rig.wholeFrame();
    const uint8_t* far = whole.at(108, whole.height - 1 - 48);
    EXPECT_EQ(far[2], 255) << "the far square of the kept picture";
    EXPECT_EQ(far[0], 0);
}

TEST(PWFrameDamage, ANodeOfUnknownDrawingInAKeptPictureRedrawsThePicturesBounds) {
    DamageRig rig;
    PWNodeGroup* kept = rig.group->addGroupAtZ(1);
    kept->setAlignment(0);
    kept->setSize({64, 32});
    auto quad = std::make_shared<test::QuadNode>(platform::CGRectMake(8, 8, 16, 16), PWColor::colorWithR(1, 0, 0));
    kept->addNode(quad);
    kept->keepPicture([](const PWNodeGroup::Children&) { return PWPictureCache::Bounds{0, 0, 64, 32}; });
    rig.start();
    rig.wholeFrame();
    quad->setColor(PWColor::colorWithR(0, 0, 1)); // counted, but its drawing is its own
    rig.thread.requireRenderingOfCountedChange(); // the node, without a manager, asks another thread
    const platform::Image drawn = rig.frame();
    ASSERT_FALSE(rig.damage().whole());
    EXPECT_TRUE(covers(rig.damage().rects(), {0, 0, 64, 32})) << "the picture's bounds";
    EXPECT_LT(rig.damage().damagedArea(), 128 * 64);
    expectSamePicture(drawn, rig.wholeFrame());
}

TEST(PWFrameDamage, ANodeRemovedFromAHiddenGroupIsNeverReadAgain) {
    // A hidden top-level group (the mixer while the track list shows) loses a node between two
    // frames, which changed what they draw but no list they walk; the node is freed at once.
    DamageRig rig;
    PWNodeGroup* hidden = rig.root.addGroupAtZ(2);
    hidden->setVisible(false);
    PWNode* strip =
        test::addRect(*hidden, 1, platform::CGRectMake(20, 10, 16, 40), PWColor::colorWithR(0, 1, 0));
    PWNode* meter =
        test::addRect(*rig.group, 1, platform::CGRectMake(90, 4, 8, 40), PWColor::colorWithR(1, 0, 0));
    rig.start();
    rig.wholeFrame();
    ASSERT_TRUE(rig.damage().whole());

    hidden->removeNode(strip); // the thread does not run: removed, and freed, now
    ASSERT_EQ(hidden->nodeCount(), 0u);
    meter->setSize({8, 20});
    const platform::Image drawn = rig.frame(); // the sanitizer reports a read of the strip
    EXPECT_FALSE(rig.damage().whole());
    expectSamePicture(drawn, rig.wholeFrame());
}

} // namespace
} // namespace tonaro
