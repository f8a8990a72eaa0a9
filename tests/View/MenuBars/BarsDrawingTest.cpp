/*
 * Draws the menu bar and the tool bar into one frame and judges button states and a text by the
 * colour of single pixels. States are set before rendering starts, and the frame is read after a
 * first present and three more ticks. The comparisons are relative where they can be, one button's
 * face against another's.
 */
#include <gtest/gtest.h>

#include <string>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "View/Common/GuiConstants.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/Image.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::waitFor;

/** The colour at a point of the frame, y counted from the bottom. */
const uint8_t* pixel(const platform::Image& frame, platform::CGPoint at) {
    // Flips y, as image rows run from the top, and drops fractions. The pointer leads into the
    // frame's own pixels, so the frame must outlive it.
    return frame.at(int(at.x), frame.height - 1 - int(at.y));
}

/** A point of the button's face beside its symbol. */
platform::CGPoint faceOf(PWNode* node) {
    // An eighth of the width in from the left edge, at half height.
    const platform::CGRect f = node->getAbsoluteFrame();
    return {f.origin.x + f.size.width / 8, f.origin.y + f.size.height / 2};
}

TEST(BarsDrawing, MenuAndToolBarsDrawTheirButtonsStatesAndTexts) {
    testing::TempHome home;
    // The height holds both bars: 44 for the tool bar below and 50 for the menu bar placed on top
    // of it.
    SceneRig rig({1024, 94, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    MenuBarView menu(rig.root);
    ToolBarView tools(rig.root);
    menu.setVisible(true);
    menu.setFrame({{0, 44}, {1024, 50}});
    const auto font = test::glyphFont(home, rig.thread);
    for (PWLabel* label : {menu.labelCursor(), menu.labelTempo(), menu.labelSignature(), tools.snapLabel(),
                           tools.quantizeLabel()})
        label->setFont(font);
    // One pixel taller than before, so the frame counts as changed after the fonts were set.
    menu.setFrame({{0, 44}, {1024, 51}}); // lays the labels out with the font's size
    Project::sharedInstance().song().clear(); // no region to select: the select tool is disabled
    Project::sharedInstance().song().setLooping(true);
    tools.update();

    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(frame.writePng(tonaro::testing::outputPath("menu_and_tool_bars.png")));

    const uint8_t* loop = pixel(frame, faceOf(menu.btnLoop()));
    const uint8_t* play = pixel(frame, faceOf(menu.btnPlay()));
    EXPECT_GT(int(loop[2]), int(play[2]) + 80) << "the loop button is lit while the song loops";
    const uint8_t* select = pixel(frame, faceOf(tools.btnSelect()));
    const uint8_t* snap = pixel(frame, faceOf(tools.btnSnap()));
    EXPECT_LT(int(select[1]), int(snap[1])) << "a disabled button is drawn at half alpha";
    const platform::CGRect text = menu.labelCursor()->getAbsoluteFrame();
    // Takes the brightest red value along the label's middle row, since a single point could fall
    // between two glyphs.
    int lit = 0;
    for (int x = int(text.origin.x); x < int(text.origin.x + text.size.width); ++x)
        lit = std::max(lit, int(pixel(frame, {double(x), text.origin.y + text.size.height / 2})[0]));
    EXPECT_GT(lit, 120) << "the position text";
}

} // namespace
} // namespace tonaro
