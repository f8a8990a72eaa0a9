// The sampler editor's stand-in: opening on the selected track's sampler instrument, touches
// forwarded to the keyboard, and closing with a key held.
#include <gtest/gtest.h>

#include "Model/Project/MidiTrack.h"
#include "View/Sampler/SamplerEditorView.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro {
namespace {

using test::noteOff;
using test::noteOn;
using test::SentEvent;

class SamplerEditorViewTest : public test::SamplerFixture {};

TEST_F(SamplerEditorViewTest, OpensOnTheTracksSamplerForwardsTouchesAndReleasesHeldKeysWhenClosing) {
    selectMidiTrack()->setInstr(instr, false);
    const auto first = addSample(60, 60, 3);
    test::NoticeCounter opened("samplerViewOpened"), closed("samplerViewClosed");
    SamplerEditorView editor(pixwell, sampler);
    editor.toggle();
    ASSERT_TRUE(editor.visible());
    EXPECT_EQ(sampler.instrument(), instr);
    EXPECT_EQ(editor.samplerKeyboardView().touchedRangeView()->sample(), first) << "its first sample selected";
    EXPECT_EQ(opened.count(), 1);

    SamplerKeyboardView& keys = editor.samplerKeyboardView();
    const platform::CGPoint origin = editor.rootGroup()->frame().origin;
    double x = 0;
    while (keys.getKeyIndexFromPoint({x, 20}) != 60 - 24) x += 1;
    auto touch = fingers.down({origin.x + x + 5, origin.y + 20});
    editor.touchBegan(*touch);
    EXPECT_EQ(touch->flag(), 60 - 24 + 1) << "the keyboard's flag is written back";
    editor.toggle();
    EXPECT_FALSE(editor.visible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(60, 100), noteOff(60)})) << "closing silences the held key";
    fingers.lift(touch, touch->pos());
    editor.touchEnded(*touch);
    fingers.release(touch);
}

} // namespace
} // namespace tonaro
