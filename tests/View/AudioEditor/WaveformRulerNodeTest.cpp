/*
 * Checks how the ruler picks its step and first line for a time window, how it words a time, and
 * where its lines end up once it follows a waveform. The grid and label tests call static
 * functions with plain numbers and need no scene. The fixture tests move the window on the
 * waveform first and then call calculateVisibleGrid, because moving the window alone does not
 * refresh the ruler. Line positions and labels are then read back from the ruler itself.
 */
#include "View/AudioEditor/WaveformRulerNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWLabel.h"
#include "View/AudioEditor/WaveformNode.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

TEST(WaveformRulerGrid, StepsComeFromTheTableAndTheFirstLineLiesAfterTheStart) {
    struct Case {
        float start, range;
        double step, first;
    };
    const Case cases[] = {
        {0, 8, 2, 2},              // 1, 2, 5 times a power of ten
        {30, 120, 50, 50},         // quarter 30 s: 5 × 10 s
        {0.25f, 1, 0.5, 0.5},
        {1, 0.01f, 0.002, 1.002},  // q / 0.001 falls just below 2.5 in single precision
        {0, 4 * 3841, 6000, 6000}, // beyond the table
        {0, 4 * 200, 180, 180},    // l = 20: 18 × 10 s
        {0, 4 * 30, 50, 50},       // l = 3
        {0, 4 * 11, 10, 10},       // l = 1.1
        {0, 0, 0, 0},              // empty: the step is the quarter itself
    };
    for (const Case& c : cases) {
        const WaveformRulerNode::Grid grid = WaveformRulerNode::gridFor(c.start, c.range);
        // EXPECT_NEAR fails on NaN, so the empty range also proves that no 0 / 0 gets through.
        EXPECT_NEAR(grid.step, c.step, 1e-6) << c.start << " + " << c.range;
        EXPECT_NEAR(grid.first, c.first, 1e-5) << c.start << " + " << c.range;
    }
}

TEST(WaveformRulerGrid, LabelsGainDigitsAsTheWindowShrinks) {
    struct Case {
        double seconds;
        float range;
        const char* text;
    };
    // Ranges of 10 and 3 show whole seconds, while ranges of 1 and below add as many decimals as
    // the time needs: one for 0.5, four for 1.2505. Rounding carries into the minutes, so
    // 119.9999999 reads 2:00.0 and not 1:60.0.
    const Case cases[] = {
        {65, 10, "1:05"},           {59.9996, 3, "1:00"}, // a hair below a minute rounds up
        {1.0, 1, "0:01.0"},         {0.5, 1, "0:00.5"},
        {1.25, 1, "0:01.250"},      {1.2505, 0.01f, "0:01.2505"},
        {1.002, 0.01f, "0:01.002"}, {119.9999999, 1, "2:00.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(WaveformRulerNode::labelText(c.seconds, c.range), c.text) << c.seconds;
}

class WaveformRuler : public ::testing::Test {
protected:
    WaveformRuler() {
        waveform->setSize({800, 100});
        // A silent sound long enough to hold the window from 30 to 150 s that the tests below use.
        waveform->setSound(test::openSound(
            test::writeSignal(home.path() / "long.wav", 200 * 1000, 1, [](uint32_t, uint16_t) { return 0.0; }, 1000)));
        ruler.setWaveform(waveform);
        ruler.setDivision(0, PWColor::colorWithHex(0xCAD7DA, 0.3f), 0.25f, 0.5f);
        ruler.setSize({800, 30});
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < ruler.numRulerLines(); ++i) out.push_back(ruler.labelTextAt(i));
        return out;
    }

    // Members are destroyed in reverse order: ruler and waveform go before the rig whose manager
    // they point to, and the folder with the sound file goes last.
    testing::TempHome home;
    test::NodeRig rig;
    std::shared_ptr<WaveformNode> waveform = std::make_shared<WaveformNode>(&rig.manager);
    WaveformRulerNode ruler{&rig.manager};
};

TEST_F(WaveformRuler, AtMostFiveLinesAtTheirPlacesInDivisionZerosColour) {
    waveform->setStartSec(0, 8, false);
    ruler.calculateVisibleGrid();
    EXPECT_EQ(labels(), (std::vector<std::string>{"0:02", "0:04", "0:06", "0:08"})) << "no line at 0";
    // 2 s into a window of 8 s on 800 pixels: 2 / 8 × 800 = 200.
    EXPECT_DOUBLE_EQ(ruler.line(0).position().x, 200);
    EXPECT_DOUBLE_EQ(ruler.line(0).position().y, 30 * 0.25);
    EXPECT_DOUBLE_EQ(ruler.line(0).size().height, 30 * 0.5);
    EXPECT_FLOAT_EQ(ruler.line(0).color().alpha(), 1) << "the division's colour at full alpha";
    // The line nodes outnumber the lines in use here: with four labels the fifth node stays, but
    // hidden.
    EXPECT_FALSE(ruler.line(4).visible());

    waveform->setStartSec(30, 120, false);
    ruler.calculateVisibleGrid();
    // Step 50 from 30 on gives 50, 100 and 150 s; a line exactly on the window's end still counts.
    EXPECT_EQ(labels(), (std::vector<std::string>{"0:50", "1:40", "2:30"}));

    waveform->setStartSec(1, 0.01f, false);
    ruler.calculateVisibleGrid();
    EXPECT_EQ(labels(), (std::vector<std::string>{"0:01.002", "0:01.004", "0:01.006", "0:01.008", "0:01.010"}));
}

TEST_F(WaveformRuler, AnEmptyWindowPutsAllLinesAtZero) {
    // Without a waveform the window has no length, so the step is 0 and the five lines fall on the
    // same spot.
    ruler.setWaveform(nullptr);
    ruler.calculateVisibleGrid();
    ASSERT_EQ(ruler.numRulerLines(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ruler.line(i).position().x, 0);
        EXPECT_EQ(ruler.labelTextAt(i), "0:00.0");
    }
}

TEST_F(WaveformRuler, DivisionTwoAndAnUnchangedSizeChangeNothing) {
    ruler.setDivision(2, PWColor::colorWithHex(0xFF0000), 0.9f, 0.9f);
    // Only divisions 0 and 1 are kept, so index 2 must neither write past them nor alter their
    // values.
    EXPECT_FLOAT_EQ(ruler.divisionY1(1), 0);
    EXPECT_FLOAT_EQ(ruler.divisionY2(0), 0.5f);
    waveform->setStartSec(0, 8, false);
    ruler.calculateVisibleGrid();
    waveform->setStartSec(30, 120, false);
    // The window has moved by now, but the grid is rebuilt only when the size differs, so the
    // labels of the window 0 to 8 remain.
    ruler.setSize({800, 30});
    EXPECT_EQ(labels().front(), "0:02") << "the same size: no new grid";
    ruler.setSize({400, 30});
    EXPECT_EQ(labels().front(), "0:50");
}

} // namespace
} // namespace tonaro
