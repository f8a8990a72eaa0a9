/*
 * Renders the Synthelle panel with a fixed sound and compares pages 0 and 3 with stored golden
 * images, looking only at the bottom rows of each frame.
 */
#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Instr/SynthelleTestSupport.h"

namespace tonaro {
namespace {

constexpr int kPanelRows = 382;

// Copies the last 382 rows of the frame, four values per pixel, so the frame must be at least that
// tall: in a frame of 768 rows, row 0 of the part is row 386.
platform::Image panelRows(const platform::Image& frame) {
    platform::Image part(frame.width, kPanelRows);
    for (int y = 0; y < kPanelRows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - kPanelRows + y), 4, part.at(x, y));
    return part;
}

class SynthelleDrawing : public test::SynthFixture {
protected:
    void setSound() {
        Synthelle& s = synth();
        for (const auto& [param, value] : {std::pair{4, 0.3}, {12, 0.6}, {20, 1.0 / 3}, {24, 0.8}, {17, 0.5},
                                           {3, 1.0}, {2, 1.0}, {1100, 1.0}, {1116, 0.5}, {1113, 0.5}, {1114, 0.25}})
            s.setParameter(param, value);
        // The patterns repeat every 3, 4 and 5 steps, so the steps show different combinations:
        // step 0 is on, has double length and has step(9, 0) set, while step 2 is off.
        for (int i = 0; i < 16; ++i) {
            s.setParameter(step(1, i), i % 3 == 2 ? 0 : 1);
            s.setParameter(step(2, i), 0.3 + 0.04 * i);
            s.setParameter(step(3, i), i % 4 == 0 ? 2 * SynthelleView::kOneStepLength : SynthelleView::kOneStepLength);
            s.setParameter(step(9, i), i % 5 == 0 ? 1 : 0);
        }
    }
};

TEST_F(SynthelleDrawing, PagesZeroAndThree) {
    panel.setVisible(false);
    ASSERT_TRUE(rig.attachLayer());
    setSound();
    panel.setVisible(true); // shown before the thread runs: the pictures load here
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(5));
    EXPECT_TRUE(test::matchesGolden(panelRows(rig.readFrame()), "synthelle_page0.png", 8));
    panel.setPage(3);
    ASSERT_TRUE(rig.waitTicks(45)); // the page scrolls in
    EXPECT_TRUE(test::matchesGolden(panelRows(rig.readFrame()), "synthelle_page3.png", 8));
    rig.root.setRunning(false);
}

} // namespace
} // namespace tonaro
