// What the sampler keyboard looks like: five bars, one selected, and a dragged file's ghost.
#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro {
namespace {

constexpr int kKeyboardRows = 332;

platform::Image keyboardRows(const platform::Image& frame) {
    platform::Image part(frame.width, kKeyboardRows);
    for (int y = 0; y < kKeyboardRows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - kKeyboardRows + y), 4, part.at(x, y));
    return part;
}

class SamplerDrawing : public test::SamplerFixture {};

TEST_F(SamplerDrawing, FiveRangesOneSelectedAndAGhost) {
    ASSERT_TRUE(rig.attachLayer());
    rig.root.setRunning(true);
    keyboard.setFrame({{0, 0}, {1024, kHeight}});
    leftKey = 12; // C1 (MIDI 36) at the left edge
    addSample(36, 36, 5);  // C1..E1, one key
    addSample(43, 41, 4);  // F1..G#1
    addSample(48, 48, 1);  // C2 alone
    const auto selected = addSample(55, 52, 7); // E2..A#2
    addSample(58, 57, 6);  // A2..D3, over the selected one
    showSamples();
    keyboard.setTouchedRangeViewWithSample(selected);
    keyboard.setMediaDragIsHovering(true);
    keyboard.dragIsOver({40 * 16 + 20, 40}); // E3 (MIDI 64): a free key
    ASSERT_TRUE(rig.waitTicks(3));
    EXPECT_TRUE(test::matchesGolden(keyboardRows(rig.readFrame()), "sampler_keyboard_ranges.png", 8));
    keyboard.rootGroup()->setVisible(false);
}

} // namespace
} // namespace tonaro
