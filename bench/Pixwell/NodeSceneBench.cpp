// A frame of a scene of textured nodes and glyph labels, and setting the text of many labels.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "bench/Pixwell/FrameTiming.h"
#include "platform/GLContext.h"
#include "platform/Screen.h"
#include "tests/support/AllocationCounter.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"

namespace {

using namespace tonaro;

constexpr platform::ScreenInfo kScreen{1280, 720, 1.0f, 60};
constexpr int kNodes = 2000;
constexpr int kLabels = 300;
constexpr int kLabelsToSet = 1000;

/** A glyph font of printable ASCII on a small packed texture in the temporary folder. */
std::shared_ptr<PWFont> glyphFont(PWThread& thread) {
    test::Bytes table;
    // The table starts with the number of glyphs, and it must match the loop below: the characters
    // 32 to 126 are 95.
    test::appendU16(table, 95);
    for (uint16_t c = 32; c < 127; ++c) {
        PWGlyph g{};
        g.character = c;
        g.A = 1;
        g.C = 9;
        g.width = 8;
        g.height = 16;
        // The texture is a grid of 16 columns and 8 rows, indexed by character code, and the
        // coordinates run from 0 to 1. 'A' is 65, so column 1 and row 4: it spans (0.0625, 0.5) to
        // (0.125, 0.625). The integer division in c / 16 is what gives whole rows.
        g.topLeft = {float(c % 16) / 16, float(c / 16) / 8};
        g.bottomRight = {g.topLeft.x + 1.0f / 16, g.topLeft.y + 1.0f / 8};
        // The record is written just as it lies in memory, so the table follows the layout of
        // PWGlyph, padding included.
        const auto* p = reinterpret_cast<const uint8_t*>(&g);
        table.insert(table.end(), p, p + sizeof g);
    }
    // The process id keeps two benchmarks running at once from writing or removing each other's
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tonaro-bench-glyphs-" + std::to_string(getpid()) + ".pwt");
    test::PwtHeader header;
    // 128 / 16 columns and 128 / 8 rows give cells of 8 x 16 pixels, the glyph size set above.
    // Changing one of these means changing the others.
    header.width = header.contentWidth = 128;
    header.height = header.contentHeight = 128;
    test::writeBytes(path.string(), test::concat({test::headerChunk(header), test::chunk("FNT", table),
                                                  test::chunk("PIX", test::patternPixels(128 * 128, 4))}));
    auto texture = PWTexture::initWithFilepath(path.string(), &thread);
    texture->load();
    auto font = std::make_shared<PWFont>(PWFont::kGlyphTable, &thread);
    font->setGlyphTexture(texture);
    font->setSize(16);
    std::filesystem::remove(path); // the font reads its glyph table from the file
    return font;
}

/** A root with its framebuffers, not running: the benchmark makes the ticks. */
struct Scene {
    Scene() : drawable(int(kScreen.width), int(kScreen.height)) {
        platform::Screen::setMainForTesting(kScreen);
        root = std::make_unique<Pixwell>(thread);
        root->setViewLayer(&drawable);
        // Waits, without a time limit, until the root has a framebuffer; the start and stop below
        // come only after that.
        while (root->frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        root->setRunning(true);
        root->setRunning(false);
        // The font loads its texture through the thread, so it is made last, once the root is set
        // up.
        font = glyphFont(thread);
    }
    ~Scene() {
        // The nodes belong to the root's groups, so pointers to them end here. The font is
        // released after the root and before the thread that it was made with.
        root.reset();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    platform::Drawable drawable;
    PWThread thread;
    std::unique_ptr<Pixwell> root;
    std::shared_ptr<PWFont> font;
};


/** GL draw calls and state changes of the last frame, as counters. */
void reportFrameStats(benchmark::State& state, PWThread& thread) {
    PWRenderBatch::FrameStats stats;
    // The figures are fetched on the drawing thread, which fills them in. The block writes to a
    // local variable that is read right below, so this relies on runBlock() returning only after
    // the block has run.
    thread.runBlock([&] { stats = thread.renderBatch().lastFrameStats(); });
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["state_changes"] = stats.stateChanges;
    state.counters["flushes"] = stats.flushes;
    state.counters["handovers"] = stats.handovers;
    state.counters["nearest_draws"] = stats.nearestDraws;
    state.counters["hidden_quads"] = stats.hiddenQuads;
    state.counters["cut_quads"] = stats.cutQuads;
}

// Draws the same scene of 2,000 translucent nodes and 300 labels with batching off (0) or on (1),
// so that the two runs can be compared.
void BM_FrameOfNodesAndGlyphLabels(benchmark::State& state) {
    Scene scene;
    PWNodeGroup* nodes = scene.root->addGroupAtZ(1);
    for (int i = 0; i < kNodes; ++i) {
        // The nodes take seven z values in turn, so neighbours in the order of creation lie at
        // different depths.
        PWNode* node = nodes->addNodeWithBlankTextureAtZ(uint16_t(i % 7));
        node->setSize({24, 24});
        // The steps of 37 and 53 share no factor with 1280 and 720, which scatters the nodes over
        // the screen without random numbers: node 100 lands at (1140, 260). Every run draws the
        // same picture.
        node->setPosition({double((i * 37) % 1280), double((i * 53) % 720)});
        node->setColor(PWColor::colorWithH(float(i) / kNodes, 1, 0.5f).colorWithAlpha(0.8f));
    }
    PWNodeGroup* labels = scene.root->addGroupAtZ(2);
    for (int i = 0; i < kLabels; ++i) {
        PWLabel* label = labels->addLabelAtZ(1, scene.font);
        label->setSize({200, 16});
        // The same scheme with an offset: x runs from 100 to 1279 and y from 10 to 709. Label 50
        // lands at (230, 60).
        label->setPosition({double((i * 97) % 1180 + 100), double((i * 29) % 700 + 10)});
        label->setText("Track " + std::to_string(i) + " volume");
    }
    const bool batched = state.range(0) != 0;
    // Batching is switched on the drawing thread, between frames, and before the warm-up, so that
    // the warm-up already runs in the mode being measured.
    scene.thread.runBlock([&] { scene.thread.renderBatch().setEnabled(batched); });
    for (int i = 0; i < 3; ++i) { // buffers grow to the scene
        scene.thread.setRequireRendering(true);
        scene.thread.render();
    }
    // Made only after the warm-up frames, so that their one-time growth is left out. The total
    // also covers what timeFrames() itself allocates, and it is divided by the number of
    // iterations.
    testing::ThreadAllocationCount allocations;
    bench::timeFrames(state, scene.thread, [&] { scene.thread.setRequireRendering(true); });
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(allocations.total()), benchmark::Counter::kAvgIterations);
    // Has to follow the timed frames, since it reports the last frame drawn and not an average.
    reportFrameStats(state, scene.thread);
    state.counters["nodes"] = kNodes;
    state.counters["labels"] = kLabels;
}
BENCHMARK(BM_FrameOfNodesAndGlyphLabels)
    ->ArgName("batched")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Times setText() alone: no frame is drawn, so any work that a label puts off until drawing is not
// in the figure.
void BM_SetTextOn1000Labels(benchmark::State& state) {
    Scene scene;
    PWNodeGroup* group = scene.root->addGroupAtZ(1);
    std::vector<PWLabel*> labels;
    for (int i = 0; i < kLabelsToSet; ++i) {
        PWLabel* label = group->addLabelAtZ(1, scene.font);
        label->setSize({120, 16});
        // Trimming makes the width matter: "Region 999 take 12" has 18 characters, or 144 in
        // glyphs 8 wide, against a label width of 120.
        label->setTrimming(true);
        // These are plain pointers to labels that the group holds, valid for as long as the scene
        // lives.
        labels.push_back(label);
    }
    int round = 0;
    for (auto _ : state) {
        // The round is part of the text, so each call brings a string that differs from the
        // label's last one and cannot pass as unchanged.
        ++round;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText("Region " + std::to_string(i) + " take " + std::to_string(round));
    }
    state.counters["labels"] = kLabelsToSet;
}
BENCHMARK(BM_SetTextOn1000Labels)->Unit(benchmark::kMillisecond);

} // namespace
