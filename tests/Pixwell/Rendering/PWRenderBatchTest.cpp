// Frames drawn in batches against the same frames drawn one draw at a time.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWGlyph.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

constexpr platform::ScreenInfo kBatchScreen{128, 96, 1.0f, 60};

PWNode* addBatchNode(PWNodeGroup& group, std::shared_ptr<PWTexture> texture, uint16_t z,
                     platform::CGRect frame, PWColor color) {
    PWNode* node = group.addNodeAtZ(z, std::move(texture));
    node->setAlignment(0);
    node->setPosition(frame.origin);
    node->setSize(frame.size);
    node->setColor(color);
    return node;
}

/** Two textures in turn, over and beside each other, in every way a group draws a child. */
void addMixedScene(test::SceneRig& rig, const testing::TempHome& home) {
    PWTextureManager& manager = rig.root.textureManager();
    const auto warm = test::solidTexture(manager, "warm", 4, 4, 0xFF8020, 0xC0);
    const auto cool = test::solidTexture(manager, "cool", 8, 8, 0x2080FF);
    PWNodeGroup* base = rig.root.addGroupAtZ(1);
    addBatchNode(*base, manager.blankTexture(), 0, {{0, 0}, {128, 96}}, PWColor::colorWithHex(0x181818));
    for (int i = 0; i < 24; ++i) { // a chain where every node covers part of the one before
        const auto& texture = i % 2 ? warm : cool;
        PWColor color = PWColor::colorWithH(float(i) / 24, 0.8f, 0.6f).colorWithAlpha(i % 3 ? 0.7f : 1.0f);
        PWNode* node = addBatchNode(*base, texture, uint16_t(1 + i % 4),
                                    {{double(4 * i), double(6 + (i * 7) % 30)}, {13, 11}}, color);
        node->setOpaque(i % 5 == 0);
    }
    PWNode* added = addBatchNode(*base, warm, 5, {{20, 40}, {30, 20}}, PWColor::colorWithR(0.3f, 1, 0.3f));
    added->setApplySpecialBlendFunction(true);
    added->setBlendFunctionSrc(GL_ONE);
    added->setBlendFunctionDst(GL_ONE);
    PWNode* turned = addBatchNode(*base, cool, 5, {{70, 40}, {24, 12}}, PWColor::colorWithHex(0xE0E040));
    turned->setRotationAngle(30);
    PWNode* clipped = addBatchNode(*base, cool, 5, {{100, 40}, {8, 8}}, PWColor());
    clipped->setClipping(true, {2, 2}, {6, 6});

    PWNodeGroup* tinted = rig.root.addGroupAtZ(2);
    tinted->setPosition({10, 50});
    tinted->setColor(PWColor::colorWithR(1, 0.5f, 0.5f));
    tinted->setAlpha(0.8f);
    PWNodeGroup* inner = tinted->addGroupAtZ(1);
    inner->setPosition({5, 3});
    for (int i = 0; i < 6; ++i)
        addBatchNode(*inner, i % 2 ? warm : manager.blankTexture(), 1, {{double(12 * i), 0}, {16, 16}},
                     PWColor::colorWithHex(0x80FFFF).colorWithAlpha(0.6f));
    // A class that draws on GL itself, between and over batched nodes.
    tinted->addNode(std::make_shared<test::QuadNode>(platform::CGRect{{30, 4}, {20, 8}},
                                                     PWColor::colorWithR(0.2f, 0.2f, 1)));
    addBatchNode(*tinted, cool, 3, {{40, 6}, {20, 20}}, PWColor::colorWithHex(0xFFFFFF).colorWithAlpha(0.5f));
    PWLabel* label = tinted->addLabelAtZ(4, test::glyphFont(home, rig.thread));
    label->setAlignment(0);
    label->setSize({80, 10});
    label->setPosition({2, 24});
    label->setShadowEnabled(true);
    label->setShadowOffset({1, -1});
    label->setText("Batch 42");
}

TEST(RenderBatch, DrawsTheSamePixelsAsDrawingEachNodeInTurn) {
    testing::TempHome home;
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    addMixedScene(rig, home);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image single = rig.drawFrame(false);
    const PWRenderBatch::FrameStats singleStats = rig.lastFrameStats();
    const platform::Image batched = rig.drawFrame(true);
    const PWRenderBatch::FrameStats batchedStats = rig.lastFrameStats();
    rig.root.setRunning(false);
    EXPECT_TRUE(test::matchesImage(batched, single, "render_batch", 0));
    EXPECT_LT(batchedStats.drawCalls, singleStats.drawCalls);
    EXPECT_LT(batchedStats.stateChanges, singleStats.stateChanges);
}

using TexturedDraws = std::vector<std::pair<bool, platform::CGRect>>; // texture b?, frame

struct FramesTwoWays {
    platform::Image single;
    platform::Image batched;
    uint32_t singleCalls = 0;
    uint32_t batchedCalls = 0;
    PWRenderBatch::FrameStats batchedStats;
};

/** The rig's scene drawn draw by draw and then batched, once two ticks have run; empty images
    when they did not. */
FramesTwoWays drawSceneTwoWays(test::SceneRig& rig) {
    FramesTwoWays frames;
    rig.root.setRunning(true);
    if (rig.waitTicks(2)) {
        frames.single = rig.drawFrame(false);
        frames.singleCalls = rig.lastFrameStats().drawCalls;
        frames.batched = rig.drawFrame(true);
        frames.batchedStats = rig.lastFrameStats();
        frames.batchedCalls = frames.batchedStats.drawCalls;
    }
    rig.root.setRunning(false);
    return frames;
}

/** Draws nodes of two solid textures, a and b, draw by draw and then batched. */
FramesTwoWays drawTwoWays(const TexturedDraws& draws, const std::function<PWColor(size_t)>& colorOf) {
    test::SceneRig rig(kBatchScreen);
    if (!rig.attachLayer()) return {};
    PWTextureManager& manager = rig.root.textureManager();
    const auto a = test::solidTexture(manager, "a", 4, 4, 0xFF0000);
    const auto b = test::solidTexture(manager, "b", 4, 4, 0x00FF00);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    for (size_t i = 0; i < draws.size(); ++i)
        addBatchNode(*group, draws[i].first ? b : a, 1, draws[i].second, colorOf(i));
    return drawSceneTwoWays(rig);
}

struct InterleavedCase {
    const char* what;
    double step; // x distance between nodes 10 pixels wide
    uint32_t drawCalls;
};

class RenderBatchInterleaved : public ::testing::TestWithParam<InterleavedCase> {};

TEST_P(RenderBatchInterleaved, DrawsTexturesTakenInTurnInAsFewCallsAsTheirOverlapsAllow) {
    const InterleavedCase& c = GetParam();
    TexturedDraws draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back({i % 2 == 1, {{c.step * i, 10}, {10, 10}}});
    const FramesTwoWays frames = drawTwoWays(draws, [](size_t) { return PWColor(); });
    EXPECT_EQ(frames.singleCalls, 10u);
    EXPECT_EQ(frames.batchedCalls, c.drawCalls) << c.what;
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_interleaved", 0)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Overlaps, RenderBatchInterleaved,
                         ::testing::Values(InterleavedCase{"apart", 12, 2},
                                           InterleavedCase{"touching", 10, 2},
                                           InterleavedCase{"each over the one before", 6, 10}));

struct LargeDrawCase {
    const char* what;
    TexturedDraws draws;
    uint32_t drawCalls;
};

class RenderBatchLargeDraws : public ::testing::TestWithParam<LargeDrawCase> {};

/** Draws over many cells are checked one by one, and those beyond the list's room in the cells;
    either way a draw moves only past draws whose pixels it does not cover. */
TEST_P(RenderBatchLargeDraws, KeepTheirPlaceAmongSmallOnes) {
    const LargeDrawCase& c = GetParam();
    const FramesTwoWays frames =
        drawTwoWays(c.draws, [](size_t i) { return PWColor().colorWithAlpha(0.6f + 0.01f * float(i % 30)); });
    EXPECT_EQ(frames.batchedCalls, c.drawCalls) << c.what;
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_large", 0)) << c.what;
}

TexturedDraws largeDrawsInTurn(int count) {
    TexturedDraws draws;
    for (int i = 0; i < count; ++i)
        draws.push_back({i % 2 == 1, {{double(i % 8), double(i % 6)}, {120, 88}}});
    draws.push_back({false, {{60, 40}, {8, 8}}});
    return draws;
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, RenderBatchLargeDraws,
    ::testing::Values(
        LargeDrawCase{
            "a large draw over a small one of the other texture",
            {{false, {{0, 0}, {128, 80}}}, {true, {{10, 10}, {10, 10}}}, {false, {{0, 16}, {128, 80}}}},
            3},
        LargeDrawCase{
            "large draws beside a small one of the other texture",
            {{false, {{0, 0}, {128, 80}}}, {true, {{10, 84}, {10, 10}}}, {false, {{0, 0}, {128, 80}}}},
            2},
        LargeDrawCase{"more large draws in turn than the list holds", largeDrawsInTurn(40), 41},
        LargeDrawCase{"a small draw after large ones it can join", largeDrawsInTurn(5), 5}));

TEST(RenderBatch, AFrameAfterFramesAtRestShowsWhatChanged) {
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    const auto a = test::solidTexture(manager, "a", 4, 4, 0xFF0000);
    const auto b = test::solidTexture(manager, "b", 4, 4, 0x00FF00);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    std::vector<PWNode*> nodes;
    // Overlapping nodes in turn of texture: each starts a batch of its own, so the frame has
    // more batches than are held at once and flushes midway.
    for (int i = 0; i < 80; ++i)
        nodes.push_back(
            addBatchNode(*group, i % 2 ? b : a, uint16_t(1 + i), {{2.0 * (i % 14), 2.0 * (i / 14)}, {40, 40}}, PWColor()));
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(2));
    rig.drawFrame(true);
    rig.drawFrame(true); // at rest: the same vertices again
    const PWRenderBatch::FrameStats rest = rig.lastFrameStats();
    EXPECT_EQ(rest.flushes, 2u);
    EXPECT_EQ(rest.uploads, 0u) << "each flush's buffer still holds its vertices";
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a node moved",
         [&] {
             nodes[3]->setPosition({40, 50});
         }},
        {"a colour changed", [&] { nodes[6]->setColor(PWColor::colorWithR(0.2f, 0.4f, 1)); }},
        {"a node hidden", [&] { nodes[8]->setVisible(false); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const platform::Image batched = rig.drawFrame(true);
        const platform::Image single = rig.drawFrame(false);
        EXPECT_TRUE(test::matchesImage(batched, single, "render_batch_changed", 0)) << what;
    }
    rig.root.setRunning(false);
}

TEST(RenderBatch, ChangesNoStateOnGlWhenEveryDrawSharesIt) {
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    const auto texture = test::solidTexture(rig.root.textureManager(), "same", 4, 4, 0x808080);
    for (int i = 0; i < 50; ++i)
        addBatchNode(*group, texture, uint16_t(i % 3), {{double(i % 10) * 9, double(i / 10) * 9}, {12, 12}},
                     PWColor::colorWithH(float(i) / 50, 1, 0.5f));
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(2));
    rig.drawFrame(true);
    const PWRenderBatch::FrameStats stats = rig.lastFrameStats();
    rig.root.setRunning(false);
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_LE(stats.stateChanges, 1u) << "at most the texture's binding";
    EXPECT_EQ(stats.batchedDraws, 50u);
}

TEST(RenderBatch, AFrameAllocatesNothingOnceItsBuffersHaveGrown) {
    if (!tonaro::testing::kCountsOnlyOperatorNew) GTEST_SKIP() << tonaro::testing::kCountsCLibrariesToo;
    testing::TempHome home;
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    addMixedScene(rig, home);
    rig.root.setRunning(true); // the root becomes the thread's target; this test makes the ticks
    rig.root.setRunning(false);
    const auto frame = [&] {
        rig.thread.setRequireRendering(true);
        rig.thread.render();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    ASSERT_GT(rig.thread.renderBatch().lastFrameStats().batchedDraws, 30u);
    tonaro::testing::ThreadAllocationCount allocations;
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(allocations.allocations(), 0u);
}

/** A vertex buffer of 1-pixel rectangles in a row, or of line segments, drawn in a texture
    (none: unbound) and colour. */
class BufferNode final : public PWNode {
public:
    BufferNode(PWTextureManager& manager, int32_t primitive, uint32_t vertices, platform::CGPoint at,
               std::shared_ptr<PWTexture> texture, PWColor color)
        : PWNode(&manager), texture_(std::move(texture)) {
        setColor(color);
        manager.initVBO(&vbo_, vertices, primitive, false, false, false);
        const bool lines = primitive == PWVBO::kLines;
        for (uint32_t i = 0; i < vertices; ++i) {
            const uint32_t figure = i / (lines ? 2 : 4), corner = i % (lines ? 2 : 4);
            const float x = float(at.x) + float(figure % 24) + (corner % 2 ? 1.0f : 0.0f);
            const float y = float(at.y) + float(figure / 24 % 24) + (lines ? 0.5f : float(corner / 2));
            const float xy[2] = {x, y};
            std::memcpy(vbo_.data + size_t(i) * vbo_.dataStructSize + vbo_.dataStructOffsetP, xy, sizeof xy);
        }
        vbo_.count = vertices;
        manager.finalizeVBO(&vbo_);
    }
    ~BufferNode() override { textureManager()->releaseVBO(&vbo_); }
    void drawTexture() override {
        if (texture_)
            texture_->bind();
        else
            PWTexture::unbind();
        color().glColor();
        textureManager()->drawVBO(&vbo_);
        glColor4f(1, 1, 1, 1);
    }

private:
    std::shared_ptr<PWTexture> texture_;
    PWVBO vbo_;
};

TEST(RenderBatch, BatchesBeyondWhatOneRunOfIndicesReachesAndLinesBetweenQuadsDrawAsInTurn) {
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    const auto a = test::solidTexture(manager, "a", 4, 4, 0xFF4000);
    const auto b = test::solidTexture(manager, "b", 4, 4, 0x0040FF);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    // Buffers of 1,024 vertices in one texture join one batch until it is full (63 of them), the
    // next ones start a second; the batches after those lie beyond what 16-bit indices reach
    // from where the first starts. Later, in textures taken in turn over each other, three-segment
    // line buffers put the quads that follow them off a quad's start.
    for (int i = 0; i < 90; ++i) {
        const platform::CGPoint at{double(i % 7) * 3, double(i % 5) * 2};
        const PWColor color = PWColor::colorWithH(float(i) / 90, 0.9f, 0.5f).colorWithAlpha(0.6f);
        std::shared_ptr<BufferNode> node =
            i >= 70 && i % 4 == 3
                ? std::make_shared<BufferNode>(manager, PWVBO::kLines, 6, at, nullptr, color)
                : std::make_shared<BufferNode>(manager, PWVBO::kRectangles, 1024, at, i < 66 || i % 2 ? a : b,
                                               color);
        node->setZ(uint16_t(i));
        group->addNode(node);
    }
    group->sortNodes();
    rig.thread.runBlock([&] { rig.thread.renderBatch().setHandoverQuads(0); }); // batches as large as they come
    const FramesTwoWays frames = drawSceneTwoWays(rig);
    ASSERT_FALSE(frames.single.pixels.empty()) << "no ticks ran";
    EXPECT_EQ(frames.batchedStats.batchedDraws, 90u);
    EXPECT_EQ(frames.batchedStats.handovers, 0u);
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_runs", 0));
}

/** A frame of more quads than are held before a hand-over draws them in runs, and each run
    draws what drawing its nodes in turn does: translucent quads of two textures over each
    other, a label's glyph buffers and opaque quads over a background they cut. */
TEST(RenderBatch, AFrameOfManyQuadsHandsThemOverInRunsThatDrawAsInTurn) {
    testing::TempHome home;
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    const auto a = test::solidTexture(manager, "a", 4, 4, 0xFF4000, 0xC0);
    const auto b = test::solidTexture(manager, "b", 4, 4, 0x0040FF);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    PWNode* background = addBatchNode(*group, manager.blankTexture(), 0, {{0, 0}, {128, 96}}, PWColor::colorWithHex(0x203040));
    background->setOpaque(true);
    constexpr int kNodes = 90;
    for (int i = 0; i < kNodes; ++i) {
        const PWColor color = PWColor::colorWithH(float(i) / kNodes, 0.9f, 0.5f).colorWithAlpha(i % 4 ? 0.6f : 1.0f);
        PWNode* node = addBatchNode(*group, i % 3 ? a : b, uint16_t(1 + i % 5),
                                    {{double((i * 13) % 110), double((i * 7) % 80)}, {14, 12}}, color);
        node->setOpaque(i % 4 == 0);
    }
    addBatchNode(*group, manager.blankTexture(), 6, {{10, 10}, {60, 50}}, PWColor::colorWithHex(0x80C080))->setOpaque(true);
    PWLabel* label = group->addLabelAtZ(7, test::glyphFont(home, rig.thread));
    label->setAlignment(0);
    label->setSize({100, 10});
    label->setPosition({4, 70});
    label->setText("Handed over 1234567");
    constexpr size_t kQuadsPerRun = 16;
    rig.thread.runBlock([&] { rig.thread.renderBatch().setHandoverQuads(kQuadsPerRun); });
    const FramesTwoWays frames = drawSceneTwoWays(rig);
    ASSERT_FALSE(frames.single.pixels.empty()) << "no ticks ran";
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_handover", 0));
    const PWRenderBatch::FrameStats& stats = frames.batchedStats;
    EXPECT_GE(stats.handovers, (kNodes + 2) / kQuadsPerRun);
    EXPECT_EQ(stats.flushes, stats.handovers + 1) << "a run ends only at a hand-over, and the frame's end";
    EXPECT_LT(stats.drawCalls, frames.singleCalls);
}

/** Large quads of one colour under opaque ones, some at fractional positions, some turned,
    some translucent over them; every pixel matches drawing each node in turn. */
TEST(RenderBatch, QuadsUnderOpaqueQuadsLeaveOutOnlyThePixelsTheOpaqueOnesSet) {
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    const auto blank = manager.blankTexture();
    const auto warm = test::solidTexture(manager, "warm", 4, 4, 0xFF8020, 0xC0);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    struct Draw {
        platform::CGRect frame;
        uint32_t color;
        float alpha;
        bool opaque;
        double angle = 0;
        bool textured = false;
    };
    const Draw draws[] = {
        {{{0, 0}, {128, 96}}, 0x203040, 1, false},              // the background, cut by all below
        {{{6, 6}, {70, 50}}, 0x40FF40, 0.5f, false},            // translucent, then covered in part
        {{{30.5, 20.25}, {60, 40}}, 0xFFFFFF, 1, false, 0, true}, // textured: never cut
        {{{20, 16}, {64, 48}}, 0xC02020, 1, true},              // opaque on whole pixels
        {{{70.5, 30.5}, {50.25, 47.5}}, 0x2020C0, 1, true},     // opaque with edges on pixel centres
        {{{40, 40}, {56, 40}}, 0xFFFF00, 0.4f, false},          // translucent over the opaque ones
        {{{2, 60}, {40, 30}}, 0x808080, 1, true, 20},           // opaque but turned: hides nothing
        {{{4, 58}, {60, 36}}, 0x00FFFF, 1, false},              // under the turned one and the next
        {{{0, 70}, {128, 26}}, 0x101010, 1, true},              // hides most of the two before it
    };
    for (const Draw& d : draws) {
        PWNode* node = addBatchNode(*group, d.textured ? warm : blank, 1, d.frame,
                                    PWColor::colorWithHex(d.color).colorWithAlpha(d.alpha));
        node->setOpaque(d.opaque);
        if (d.angle != 0) node->setRotationAngle(float(d.angle));
    }
    const FramesTwoWays frames = drawSceneTwoWays(rig);
    ASSERT_FALSE(frames.single.pixels.empty()) << "no ticks ran";
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_cut", 0));
    EXPECT_GE(frames.batchedStats.cutQuads, 3u); // the background, the first translucent quad, the one under the turned
}

/** Nodes under opaque panels, textured, turned, glyphs and of one colour, and translucent nodes
    over the panels; panels opaque by their colour, by their texture drawn without blending,
    under either blending that replaces at full alpha, and one short of opaque. */
TEST(RenderBatch, QuadsHiddenUnderOpaqueQuadsAreLeftOutWithoutChangingAPixel) {
    testing::TempHome home;
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    const auto blank = manager.blankTexture();
    const auto warm = test::solidTexture(manager, "warm", 4, 4, 0xFF8020, 0xC0);
    const auto cool = test::solidTexture(manager, "cool", 8, 8, 0x2080FF);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    const auto add = [&](std::shared_ptr<PWTexture> texture, uint16_t z, platform::CGRect frame, uint32_t color,
                         float alpha) {
        return addBatchNode(*group, std::move(texture), z, frame, PWColor::colorWithHex(color).colorWithAlpha(alpha));
    };
    add(blank, 0, {{0, 0}, {128, 96}}, 0x203040, 1); // the background: cut by the panels
    // Under the panels.
    add(warm, 1, {{15, 15}, {12, 12}}, 0xFFFFFF, 1);                        // in A: left out
    add(cool, 1, {{40, 30}, {16, 8}}, 0xFFFFFF, 0.7f)->setRotationAngle(30); // turned, in A: left out
    add(warm, 1, {{64, 44}, {12, 12}}, 0xFFFFFF, 1);                        // in A and in B: left out
    add(blank, 1, {{12, 40}, {10, 10}}, 0xFF00FF, 1);                       // one colour, in A: left out
    add(warm, 1, {{70, 20}, {20, 12}}, 0xFFFFFF, 1);                        // half out of A: drawn
    add(cool, 1, {{50, 50}, {20, 20}}, 0xFFFFFF, 0.5f);                     // under A and B, in neither: drawn
    add(warm, 1, {{5, 70}, {10, 10}}, 0xFFFFFF, 1);                         // under D, not opaque: drawn
    add(blank, 1, {{9.5, 9.5}, {20, 20}}, 0x00FF00, 1);                     // a half pixel out of A: drawn
    PWLabel* label = group->addLabelAtZ(1, test::glyphFont(home, rig.thread));
    label->setAlignment(0);
    label->setSize({36, 10});
    label->setPosition({104, 12});
    label->setText("Hid"); // centred on its position, in C: left out
    // The panels.
    add(blank, 2, {{10, 10}, {70, 50}}, 0x3060A0, 1); // A: opaque by its colour
    add(cool, 2, {{60, 40}, {60, 50}}, 0xFFFFFF, 1)->setOpaque(true); // B
    PWNode* c = add(blank, 2, {{84, 0}, {44, 48}}, 0xA0A060, 1);      // C
    c->setApplySpecialBlendFunction(true);
    c->setBlendFunctionSrc(GL_SRC_ALPHA);
    c->setBlendFunctionDst(GL_ONE_MINUS_SRC_ALPHA);
    add(blank, 2, {{0, 60}, {64, 36}}, 0x60A030, 0.99f); // D: short of opaque
    // Over the panels.
    add(warm, 3, {{30, 30}, {40, 40}}, 0xFFFFFF, 0.6f);
    add(blank, 3, {{70, 35}, {30, 30}}, 0xFFFF00, 0.5f);
    const FramesTwoWays frames = drawSceneTwoWays(rig);
    ASSERT_FALSE(frames.single.pixels.empty()) << "no ticks ran";
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_hidden", 0));
    EXPECT_GE(frames.batchedStats.hiddenQuads, 7u); // four nodes and the label's three glyphs
    EXPECT_GE(frames.batchedStats.cutQuads, 1u);    // the background
}

/** Bytes of `texels` opaque texels, each of its own colour. */
test::Bytes patternTexels(int texels) {
    test::Bytes bytes(size_t(texels) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 4 == 3 ? 0xFF : uint8_t(i * 37 + i / 4 * 11);
    return bytes;
}

/** A glyph font of size 8 whose every glyph lays all texels of an 8 x 8 patterned texture. */
std::shared_ptr<PWFont> patternGlyphFont(const testing::TempHome& home, PWThread& thread) {
    test::Bytes table;
    test::appendU16(table, 95);
    for (uint16_t c = 32; c < 127; ++c) {
        PWGlyph g{};
        g.character = c;
        g.C = g.width = g.height = 8;
        g.bottomRight = {1, 1};
        const auto* p = reinterpret_cast<const uint8_t*>(&g);
        table.insert(table.end(), p, p + sizeof g);
    }
    test::PwtHeader header;
    header.width = header.height = header.contentWidth = header.contentHeight = 8;
    const std::string path = (home.path() / "pattern-glyphs.pwt").string();
    test::writeBytes(path, test::concat({test::headerChunk(header), test::chunk("FNT", table),
                                         test::chunk("PIX", patternTexels(64))}));
    auto texture = PWTexture::initWithFilepath(path, &thread);
    texture->load();
    auto font = std::make_shared<PWFont>(PWFont::kGlyphTable, &thread);
    font->setGlyphTexture(texture);
    font->setSize(8);
    return font;
}

/** Nodes and glyphs of patterned, linearly filtered textures: those laying one texel a pixel on
    whole pixels sample nearest, the others as they are. */
TEST(RenderBatch, TexelsLaidOnePerPixelSampleNearestWithoutChangingAPixel) {
    testing::TempHome home;
    test::SceneRig rig(kBatchScreen);
    ASSERT_TRUE(rig.attachLayer());
    platform::Image image(8, 8);
    const test::Bytes texels = patternTexels(64);
    image.pixels.assign(texels.begin(), texels.end());
    const auto pattern = rig.root.textureManager().addTextureFromUIImage(&image, "pattern", true);
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    struct Draw {
        platform::CGRect frame;
        float angle;
    };
    const Draw draws[] = {
        {{{4, 4}, {8, 8}}, 0},     // one texel a pixel: nearest
        {{{20.5, 4}, {8, 8}}, 0},  // half a pixel off
        {{{36, 4}, {16, 16}}, 0},  // two pixels a texel
        {{{60, 4}, {6, 8}}, 0},    // squeezed
        {{{80, 4}, {8, 8}}, 30},   // turned
        {{{100, 4.25}, {8, 8}}, 0}, // a quarter pixel off
    };
    for (const Draw& d : draws) {
        PWNode* node = addBatchNode(*group, pattern, 1, d.frame, PWColor());
        if (d.angle != 0) node->setRotationAngle(d.angle);
    }
    PWLabel* label = group->addLabelAtZ(1, patternGlyphFont(home, rig.thread));
    label->setAlignment(0);
    label->setSize({80, 8});
    label->setPosition({60, 50});
    label->setText("Nearest"); // one texel a pixel: nearest
    const FramesTwoWays frames = drawSceneTwoWays(rig);
    ASSERT_FALSE(frames.single.pixels.empty()) << "no ticks ran";
    EXPECT_TRUE(test::matchesImage(frames.batched, frames.single, "render_batch_nearest", 0));
    EXPECT_EQ(frames.batchedStats.nearestDraws, 2u); // the first node's batch and the label's
    GLint filters[2] = {};
    rig.thread.runBlock([&] {
        glBindTexture(GL_TEXTURE_2D, pattern->glDesignation());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters[1]);
    });
    EXPECT_EQ(filters[0], GL_LINEAR) << "the texture is left as it was filtered";
    EXPECT_EQ(filters[1], GL_LINEAR);
}

} // namespace
} // namespace tonaro
