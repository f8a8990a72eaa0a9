// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "tests/support/HeapBytes.h"

namespace tonaro {
namespace {

/** Loads to try: TONARO_PRESET_LOADS when set (1000 for the full run), else a short run. */
int presetLoads() {
    if (const char* text = std::getenv("TONARO_PRESET_LOADS"); text != nullptr && std::atoi(text) > 0)
        return std::atoi(text);
    return 25;
}

void render(Synthelle& synth, int blocks) {
    std::vector<float> left(256), right(256);
    float* buffers[] = {left.data(), right.data()};
    for (int b = 0; b < blocks; ++b)
        synth.calculateStereoBuffer(buffers, 256);
}

void runIdle() {
    IAudioFxLib::sharedInstance().getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
}

/** The heap's growth over one load, in MB. */
double megabytesSince(std::size_t bytes) {
    return (double(testing::heapBytesInUse()) - double(bytes)) / (1024.0 * 1024.0);
}

TEST(SynthellePresetMemoryTest, PresetsLoadedOneAfterAnotherKeepNoReplacedProcessors) {
    // Each load builds a new processor tree (about 8 MB here); a tree or two of the last loads
    // may wait for the next one. What the audio side has not seen yet (a few hundred KB a load)
    // waits for its next blocks.
    constexpr double kBoundMegabytes = 30.0;
    struct Case {
        const char* name;
        bool renderAfterEach, idleAfterEach;
    };
    for (const Case& c : {Case{"render and idle", true, true}, Case{"render only", true, false},
                          Case{"idle only", false, true}, Case{"neither", false, false}}) {
        SCOPED_TRACE(c.name);
        Synthelle synth(44100.0f);
        ASSERT_TRUE(synth.hasInstance());
        const std::optional<std::vector<uint8_t>> preset = synth.savePresetToData();
        ASSERT_TRUE(preset);
        ASSERT_TRUE(synth.loadPresetFromData(*preset));
        render(synth, 2);
        runIdle();
        render(synth, 2);
        runIdle();
        const std::size_t afterOneLoad = testing::heapBytesInUse();
        const int loads = presetLoads();
        double peak = 0;
        for (int i = 0; i < loads; ++i) {
            ASSERT_TRUE(synth.loadPresetFromData(*preset));
            if (c.renderAfterEach) render(synth, 1);
            if (c.idleAfterEach) runIdle();
            if (c.renderAfterEach) peak = std::max(peak, megabytesSince(afterOneLoad));
        }
        for (int i = 0; i < 2; ++i) { // the audio side takes one version of a list a block
            render(synth, 2);
            ASSERT_TRUE(synth.loadPresetFromData(*preset));
        }
        const double atEnd = megabytesSince(afterOneLoad);
        std::printf(
            "%s: %d loads, heap %.1f MB after one; at most %+.1f MB while rendering, %+.1f MB at the end\n",
            c.name, loads, double(afterOneLoad) / (1024.0 * 1024.0), peak, atEnd);
        EXPECT_LT(peak, kBoundMegabytes) << loads << " loads";
        EXPECT_LT(atEnd, kBoundMegabytes) << loads << " loads";
    }
}

TEST(SynthellePresetMemoryTest, ATreeABlockGaveUpWhileTheEngineStaysIdleIsFreedByTheIdleTimer) {
    // No engine runs here, so every tick of the idle timer finds it idle: the tree a load
    // replaced, given up by the block that took the new one, goes at the next tick all the same.
    constexpr double kBoundMegabytes = 4.0; // a tree is about 8 MB
    constexpr auto kWaitBound = std::chrono::seconds(60);
    Synthelle synth(44100.0f);
    ASSERT_TRUE(synth.hasInstance());
    const std::optional<std::vector<uint8_t>> preset = synth.savePresetToData();
    ASSERT_TRUE(preset);
    ASSERT_TRUE(synth.loadPresetFromData(*preset));
    for (int i = 0; i < 2; ++i) {
        render(synth, 2);
        runIdle();
    }
    const std::size_t settled = testing::heapBytesInUse();
    ASSERT_TRUE(synth.loadPresetFromData(*preset)); // its own idles run before a block takes the tree
    render(synth, 2);
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    while (megabytesSince(settled) >= kBoundMegabytes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(megabytesSince(settled), kBoundMegabytes);
}

/** Renders until the synth's output is silent (its voices and tails ended), then lets the
    idle side drop and free what the audio side gave back. */
void renderUntilSilent(Synthelle& synth) {
    constexpr int kDeadlineBlocks = 20000; // about two minutes of sound
    int blocks = 0;
    while (!synth.isSilent() && blocks < kDeadlineBlocks) {
        render(synth, 16);
        blocks += 16;
    }
    ASSERT_TRUE(synth.isSilent()) << "the output still sounds after " << blocks << " blocks";
    for (int i = 0; i < 2; ++i) { // a dropped program leaves over the next block and idle pass
        runIdle();
        render(synth, 2);
    }
    runIdle();
}

TEST(SynthellePresetMemoryTest, ANotePlayedBetweenLoadsKeepsNothingOfTheReplacedPresets) {
    // A load while the last note still releases keeps the old preset playing until its release
    // ran out; then its processors go.
    constexpr double kBoundMegabytes = 2.0;
    for (const bool saveEach : {false, true}) {
        SCOPED_TRACE(saveEach ? "each load also saved" : "loads only");
        Synthelle synth(44100.0f);
        ASSERT_TRUE(synth.hasInstance());
        const std::optional<std::vector<uint8_t>> preset = synth.savePresetToData();
        ASSERT_TRUE(preset);
        const auto loadAndPlay = [&synth, &preset, saveEach] {
            ASSERT_TRUE(synth.loadPresetFromData(*preset));
            if (saveEach) ASSERT_TRUE(synth.savePresetToData());
            synth.setKey(60, true, 0.8f);
            render(synth, 4);
            synth.setKey(60, false, 0.0f);
            render(synth, 4);
            runIdle();
        };
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(loadAndPlay());
        ASSERT_NO_FATAL_FAILURE(renderUntilSilent(synth));
        const std::size_t start = testing::heapBytesInUse();
        const int loads = presetLoads();
        for (int i = 0; i < loads; ++i) ASSERT_NO_FATAL_FAILURE(loadAndPlay());
        ASSERT_NO_FATAL_FAILURE(renderUntilSilent(synth));
        const double atEnd = megabytesSince(start);
        std::printf("note between loads%s: %d loads, heap %.1f MB at the start, %+.1f MB at the end\n",
                    saveEach ? " and saves" : "", loads, double(start) / (1024.0 * 1024.0), atEnd);
        EXPECT_LT(atEnd, kBoundMegabytes) << loads << " loads, each followed by a note";
    }
}

} // namespace
} // namespace tonaro
