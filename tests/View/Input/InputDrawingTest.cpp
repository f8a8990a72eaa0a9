/*
 * Draws the input panel through the scene's render thread and compares its part of the frame with
 * stored images, once as a keyboard and once as drum pads with their editor. Each test selects a
 * track, builds and shows the panel, finishes its animations and sets the state to be seen. Only
 * then does it start the rendering, wait some ticks and read the frame.
 */
#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadDrumEditView.h"
#include "View/Input/PadView.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

constexpr int kInputPanelRows = 382;

// Cuts out the bottom rows, four bytes a pixel: in a frame 768 rows high, row 0 of the part is row
// 386 of the frame. The frame must have at least kInputPanelRows rows.
platform::Image inputPanelRows(const platform::Image& frame) {
    platform::Image part(frame.width, kInputPanelRows);
    for (int y = 0; y < kInputPanelRows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - kInputPanelRows + y), 4, part.at(x, y));
    return part;
}

class InputDrawing : public test::InputFixture {};

TEST_F(InputDrawing, ThePanelWithBothWheelsAndAPressedKey) {
    ASSERT_TRUE(rig.attachLayer());
    selectMidiTrack(Instrument::kSynth);
    InputView panel(pixwell);
    panel.setVisible(true);
    panel.rootGroup()->finishAnimations();
    KeyboardView& keyboard = *panel.keyboardView();
    keyboard.scrollToKey(24, false); // C2 at the left edge
    keyboard.drawKey(60, true);      // C3 down
    keyboard.drawKey(63, true);      // D#3 down
    panel.drawPitchWheel(0.5f);
    panel.drawModWheel(0.25f);
    rig.root.setRunning(true); // the render thread draws what the panel was made into
    ASSERT_TRUE(rig.waitTicks(3));
    EXPECT_TRUE(test::matchesGolden(inputPanelRows(rig.readFrame()), "input_panel_keyboard.png", 8));
    panel.rootGroup()->setVisible(false);
}


TEST_F(InputDrawing, DrumPadsWithTheDrumEditorOpen) {
    ASSERT_TRUE(rig.attachLayer());
    auto track = selectMidiTrack(Instrument::kDrumSampler);
    // Set before the panel is built, which then comes up with its pads visible.
    track->setInputType(1);
    InputView panel(pixwell);
    panel.setVisible(true);
    panel.rootGroup()->finishAnimations();
    PadView& pads = *panel.padView();
    ASSERT_TRUE(pads.visible());
    pads.editBtnTouched();
    pads.drumPadEditPopup()->rootGroup()->finishAnimations();
    pads.drawKey(uint8_t(track->getKeyOfDrumPadAtIndex(5)), true);
    rig.root.setRunning(true);      // the render thread draws what the panel was made into
    ASSERT_TRUE(rig.waitTicks(40)); // the list ends its 0.2 s scroll to the pad's key
    EXPECT_TRUE(test::matchesGolden(inputPanelRows(rig.readFrame()), "input_panel_drum_pads.png", 8));
    panel.rootGroup()->setVisible(false);
}

} // namespace
} // namespace tonaro
