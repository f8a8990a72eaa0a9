// What the sampler keyboard looks like: five bars, one selected, and a dragged file's ghost;
// what the sample editor looks like: a drum loop's waveform with a selection and a loop.
#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Sampler/SamplerLoopOverlayView.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/AudioEditor/WaveformLines.h"
#include "tests/View/Sampler/SamplerAudioEditorTestSupport.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro {
namespace {

constexpr int kKeyboardRows = 332;

/** The lowest `rows` rows of a frame (the views sit at the scene's bottom). */
platform::Image bottomRows(const platform::Image& frame, int rows) {
    platform::Image part(frame.width, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - rows + y), 4, part.at(x, y));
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
    EXPECT_TRUE(test::matchesGolden(bottomRows(rig.readFrame(), kKeyboardRows), "sampler_keyboard_ranges.png", 8));
    keyboard.rootGroup()->setVisible(false);
}

class SampleEditorDrawing : public test::SampleEditorFixture {};

TEST_F(SampleEditorDrawing, ADrumLoopWithASelectionAndALoop) {
    // The nodes change while no frame reads them: before the drawing starts and while it pauses.
    ASSERT_TRUE(rig.attachLayer());
    keyboard.rootGroup()->setVisible(false);
    const auto s = sampleOf("Drum Loop", 2);
    const auto sound = s->sound();
    sound->setSustainEnabled(true);
    sound->setSustainInPoint(44100);      // 1.0 s
    sound->setSustainInTrigger(66150);    // 1.5 s
    sound->setSustainOutTrigger(66150);
    sound->setSustainFadeDuration(0.1f);
    editor->setSample(s);
    rig.root.setRunning(true);
    ASSERT_TRUE(test::waitForWaveformLines(rig, {editor->waveform()})) << "the drum loop's columns were not drawn";
    rig.root.setRunning(false);
    editor->rulerHandleRightMovedToX(editor->waveform()->getPxFromSec(1.0f));
    editor->rulerHandleLeftMovedToX(editor->waveform()->getPxFromSec(0.25f));
    ASSERT_NEAR(editor->selectionStartSec(), 0.25f, 0.01f);
    ASSERT_NEAR(editor->selectionEndSec(), 1.0f, 0.01f);
    ASSERT_TRUE(editor->loopOverlay().visible());
    rig.root.setRunning(true);
    ASSERT_TRUE(test::waitForWaveformLines(rig, {editor->waveform()})) << "the drum loop's columns were not drawn";
    EXPECT_TRUE(test::matchesGolden(bottomRows(rig.readFrame(), int(kEditorH)), "sampler_editor_loop.png", 8));
}

} // namespace
} // namespace tonaro
