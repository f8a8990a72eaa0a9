// A group that keeps its children's picture against the same group drawing them directly.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <memory>
#include <string>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro {
namespace {

/** A backdrop and a group of overlapping translucent, turned and clipped nodes at a whole
    offset; the group keeps its picture when `kept`. */
struct PictureScene {
    explicit PictureScene(bool kept) {
        EXPECT_TRUE(rig.attachLayer());
        PWTextureManager& manager = rig.root.textureManager();
        const auto warm = test::solidTexture(manager, "warm", 4, 4, 0xFF8020, 0xC0);
        const auto cool = test::solidTexture(manager, "cool", 8, 8, 0x2080FF);
        PWNodeGroup* back = rig.root.addGroupAtZ(1);
        add(*back, manager.blankTexture(), {{0, 0}, {128, 96}}, PWColor::colorWithHex(0x303030));
        group = rig.root.addGroupAtZ(2);
        group->setPosition({7, 5});
        group->setSize({100, 60});
        group->setColor(PWColor::colorWithR(1, 0.8f, 0.8f));
        if (kept) group->keepPicture([](const PWNodeGroup::Children&) { return PWPictureCache::Bounds{}; });
        for (int i = 0; i < 10; ++i)
            nodes.push_back(add(*group, i % 2 ? warm : cool, {{double(9 * i), double(3 * i)}, {14, 12}},
                                PWColor::colorWithH(float(i) / 10, 0.7f, 0.7f).colorWithAlpha(i % 3 ? 0.6f : 1)));
        nodes[3]->setRotationAngle(20);
        nodes[5]->setClipping(true, {1, 1}, {3, 3});
        rig.root.setRunning(true); // the root becomes the thread's target; the test makes the frames
        rig.root.setRunning(false);
    }
    platform::Image drawFrame(bool batched) {
        rig.thread.runBlock([&] { rig.thread.renderBatch().setEnabled(batched); });
        rig.thread.setRequireRendering(true);
        rig.thread.render();
        return rig.readFrame();
    }
    static PWNode* add(PWNodeGroup& to, std::shared_ptr<PWTexture> texture, platform::CGRect frame, PWColor color) {
        PWNode* node = to.addNodeAtZ(1, std::move(texture));
        node->setAlignment(0);
        node->setPosition(frame.origin);
        node->setSize(frame.size);
        node->setColor(color);
        return node;
    }
    bool drewKept() const { return group->picture() && group->picture()->drewCached(); }

    test::SceneRig rig{{128, 96, 1.0f, 60}};
    PWNodeGroup* group = nullptr;
    std::vector<PWNode*> nodes;
};

TEST(NodeGroupPicture, KeptFramesMatchTheDirectDrawingAndFollowEveryChange) {
    PictureScene direct(false), kept(true);
    const auto settle = [&](const char* stem) {
        for (bool batched : {true, false}) {
            const platform::Image expected = direct.drawFrame(batched);
            for (int frame = 0; frame < 2; ++frame) // a change shows at once; layout flags settle
                kept.drawFrame(batched);
            for (int frame = 0; frame < 2; ++frame) { // the capture, then the texture alone
                const platform::Image image = kept.drawFrame(batched);
                EXPECT_TRUE(kept.drewKept()) << stem;
                // Translucent layers over a transparent start round by at most one step.
                EXPECT_TRUE(test::matchesImage(image, expected, stem, 1)) << stem << " frame " << frame;
            }
        }
    };
    settle("group_kept");
    const struct {
        const char* stem;
        void (*change)(PictureScene&);
    } changes[] = {
        {"group_kept_recoloured", [](PictureScene& s) { s.nodes[2]->setColor(PWColor::colorWithHex(0x20E040)); }},
        {"group_kept_moved", [](PictureScene& s) { s.nodes[4]->setPosition({60, 2}); }},
        {"group_kept_hidden", [](PictureScene& s) { s.nodes[6]->setVisible(false); }},
        {"group_kept_turned", [](PictureScene& s) { s.nodes[3]->setRotationAngle(45); }},
        {"group_kept_state", [](PictureScene& s) { s.nodes[7]->setTexture(s.nodes[8]->getTextureForState(0), 0); }},
        {"group_kept_group_tint", [](PictureScene& s) { s.group->setAlpha(0.7f); }},
        {"group_kept_group_moved", [](PictureScene& s) { s.group->setPosition({11, 9}); }},
        // Setters that ask for no frame of their own, and changes of the list.
        {"group_kept_opaque", [](PictureScene& s) { s.nodes[1]->setOpaque(true); }},
        {"group_kept_reordered", [](PictureScene& s) {
             s.nodes[0]->setZ(5);
             s.group->sortNodes();
         }},
        {"group_kept_removed", [](PictureScene& s) { s.group->removeNode(s.nodes[9]); }},
        {"group_kept_added", [](PictureScene& s) {
             PictureScene::add(*s.group, s.nodes[0]->getTextureForState(0), {{70, 30}, {20, 20}}, PWColor::colorWithHex(0xE0E040));
         }},
    };
    for (const auto& c : changes) {
        c.change(direct);
        c.change(kept);
        // A key that missed the change would keep showing the picture from before it.
        const platform::Image expected = direct.drawFrame(true);
        EXPECT_TRUE(test::matchesImage(kept.drawFrame(true), expected, c.stem, 1)) << c.stem;
        EXPECT_FALSE(kept.drewKept()) << c.stem;
        settle(c.stem);
    }
    // An additive child over the backdrop is not the same over a transparent start: the group
    // draws directly while a child blends otherwise.
    for (PictureScene* s : {&direct, &kept}) {
        s->nodes[8]->setBlendFunctionDst(GL_ONE);
        s->nodes[8]->setApplySpecialBlendFunction(true);
    }
    for (int frame = 0; frame < 3; ++frame) {
        const platform::Image expected = direct.drawFrame(true);
        EXPECT_TRUE(test::matchesImage(kept.drawFrame(true), expected, "group_kept_additive", 1)) << frame;
        EXPECT_FALSE(kept.drewKept());
    }
    kept.nodes[8]->setApplySpecialBlendFunction(false);
    direct.nodes[8]->setApplySpecialBlendFunction(false);
    settle("group_kept_over_again");
    // A child that cannot name its drawing keeps the group drawing directly.
    struct OwnDrawingNode final : PWNode {
        using PWNode::PWNode;
    };
    auto own = std::make_shared<OwnDrawingNode>(&kept.rig.root.textureManager());
    own->addTexture(kept.rig.root.textureManager().blankTexture());
    own->setAlignment(0);
    own->setPosition({4, 4});
    own->setSize({10, 6});
    own->setColor(PWColor::colorWithHex(0xE0E0E0));
    kept.group->addNode(own);
    for (int frame = 0; frame < 3; ++frame) {
        kept.drawFrame(true);
        EXPECT_FALSE(kept.drewKept());
    }
}

/** A backdrop and a kept group over it whose picture has opaque parts, few or many. */
struct PartsCase {
    const char* stem;
    void (*fill)(PWNodeGroup& group, PWTextureManager& manager);
};

class NodeGroupPictureParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(NodeGroupPictureParts, MatchTheDirectDrawingAndHideTheBackdropUnderTheirOpaqueParts) {
    const PartsCase& c = GetParam();
    const auto make = [&c](test::SceneRig& rig, bool kept) {
        EXPECT_TRUE(rig.attachLayer());
        PWTextureManager& manager = rig.root.textureManager();
        PictureScene::add(*rig.root.addGroupAtZ(1), manager.blankTexture(), {{0, 0}, {128, 96}},
                          PWColor::colorWithHex(0x303030));
        PWNodeGroup* group = rig.root.addGroupAtZ(2);
        group->setPosition({6, 4});
        group->setSize({110, 88});
        if (kept) group->keepPicture([](const PWNodeGroup::Children&) { return PWPictureCache::Bounds{}; });
        c.fill(*group, manager);
        rig.root.setRunning(true);
        rig.root.setRunning(false);
        return group;
    };
    const auto draw = [](test::SceneRig& rig) {
        rig.thread.setRequireRendering(true);
        rig.thread.render();
        return rig.readFrame();
    };
    test::SceneRig direct{{128, 96, 1.0f, 60}}, kept{{128, 96, 1.0f, 60}};
    make(direct, false);
    PWNodeGroup* group = make(kept, true);
    const platform::Image expected = draw(direct);
    // Layout, key, capture, the texture whole for a few frames, then its parts.
    for (int frame = 0; frame < 8; ++frame) {
        const platform::Image image = draw(kept);
        if (frame < 2) continue;
        EXPECT_TRUE(group->picture() && group->picture()->drewCached()) << c.stem;
        // Translucent layers over a transparent start round by at most one step.
        EXPECT_TRUE(test::matchesImage(image, expected, c.stem, 1)) << c.stem << " frame " << frame;
        if (frame >= 6)
            EXPECT_GE(kept.lastFrameStats().cutQuads, 1u) << c.stem << ": the backdrop under the opaque parts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NodeGroupPictureParts,
    ::testing::Values(
        PartsCase{"group_parts_few",
                  [](PWNodeGroup& group, PWTextureManager& manager) {
                      const auto warm = test::solidTexture(manager, "warm", 4, 4, 0xFF8020, 0xC0);
                      PictureScene::add(group, manager.blankTexture(), {{0, 0}, {56, 44}}, PWColor::colorWithHex(0xC02020))
                          ->setOpaque(true);
                      PictureScene::add(group, manager.blankTexture(), {{72, 0}, {38, 44}}, PWColor::colorWithHex(0x2040C0));
                      PictureScene::add(group, warm, {{10, 40}, {80, 30}}, PWColor::colorWithHex(0xFFFFFF).colorWithAlpha(0.6f));
                  }},
        PartsCase{"group_parts_many", [](PWNodeGroup& group, PWTextureManager& manager) {
                      PictureScene::add(group, manager.blankTexture(), {{0, 0}, {100, 40}}, PWColor::colorWithHex(0x20A040));
                      for (int i = 0; i < 40; ++i) // bands of one row each, opaque and translucent in turn
                          PictureScene::add(group, manager.blankTexture(), {{double(i % 3), 44.0 + i}, {100, 1}},
                                            PWColor::colorWithH(float(i) / 40, 0.6f, 0.8f).colorWithAlpha(i % 2 ? 0.5f : 1));
                  }}),
    [](const auto& info) { return std::string(info.param.stem); });

} // namespace
} // namespace tonaro
