// The sampler editor panel: opening on the selected track's sampler instrument, touches
// forwarded to the keyboard, closing with a key held, its popups and its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerEditorView.h"
#include "platform/Dispatch.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro {
namespace {

using test::noteOff;
using test::noteOn;
using test::SentEvent;

// The body is empty: `instr`, `sampler`, `fingers`, `popups` and `sent()` all come from the shared
// fixture, and the type only gives these tests a group name.
class SamplerEditorViewTest : public test::SamplerFixture {};

TEST_F(SamplerEditorViewTest, OpensOnTheTracksSamplerForwardsTouchesAndReleasesHeldKeysWhenClosing) {
    selectMidiTrack()->setInstr(instr, false);
    const auto first = addSample(60, 60, 3);
    // Both counters exist before the first toggle, so the opening notice can't slip past them.
    test::NoticeCounter opened("samplerViewOpened"), closed("samplerViewClosed");
    SamplerEditorView editor(pixwell, sampler);
    editor.toggle();
    ASSERT_TRUE(editor.visible());
    EXPECT_EQ(sampler.instrument(), instr);
    EXPECT_EQ(editor.samplerKeyboardView().touchedRangeView()->sample(), first) << "its first sample selected";
    EXPECT_EQ(opened.count(), 1);

    SamplerKeyboardView& keys = editor.samplerKeyboardView();
    const platform::CGPoint origin = editor.rootGroup()->frame().origin;
    // The keyboard counts its keys from MIDI 24, so MIDI 60 is index 36. The loop walks right one
    // point at a time and stops at the key's left edge.
    double x = 0;
    while (keys.getKeyIndexFromPoint({x, 20}) != 60 - 24) x += 1;
    // Touches arrive in the panel's outer coordinates while `x` is the keyboard's own, so the root
    // group's origin is added. The extra 5 points put the finger inside the key instead of on its
    // edge.
    auto touch = fingers.down({origin.x + x + 5, origin.y + 20});
    editor.touchBegan(*touch);
    EXPECT_EQ(touch->flag(), 60 - 24 + 1) << "the keyboard's flag is written back";
    // The finger is still down here, and `sent()` is compared before it lifts. The note-off can
    // therefore only come from closing, not from `touchEnded`.
    editor.toggle();
    EXPECT_FALSE(editor.visible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(60, 100), noteOff(60)})) << "closing silences the held key";
    // The touch still ends in the normal way after the panel has gone, so the editor also receives
    // an end for a key it has already silenced.
    fingers.lift(touch, touch->pos());
    editor.touchEnded(*touch);
    fingers.release(touch);
}

TEST_F(SamplerEditorViewTest, DeletingTheSelectedSampleAsksWithChoicesThatSayWhatTheyDo) {
    selectMidiTrack()->setInstr(instr, false);
    const auto first = addSample(60, 60, 3);
    first->setName("Kick");
    SamplerEditorView editor(pixwell, sampler);
    editor.toggle();
    ASSERT_EQ(editor.samplerKeyboardView().touchedRangeView()->sample(), first);
    // Opening may show popups of its own, so the question is checked as one more than this count.
    const size_t shown = popups.all().size();
    editor.samplerAudioEditorView().deleteBtnTouched();
    ASSERT_EQ(popups.all().size(), shown + 1);
    const PopupContent& question = popups.all().back()->content;
    EXPECT_EQ(question.title, "Delete Sample");
    EXPECT_EQ(question.okButtonText, "Delete") << "the choice that deletes the sample says so";
    EXPECT_EQ(question.cancelButtonText, "Keep");
    editor.toggle();
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

class SamplerEditorPanelTest : public test::SamplerFixture {};

// Each pass opens and closes the same editor with another size and editable state. The size is set
// by hand on a sound made from a tiny WAV, so no large file is needed.
TEST_F(SamplerEditorPanelTest, LargeInstrumentsLoadBehindAPopupAndFactoryOnesSayTheyAreNotSaved) {
    selectMidiTrack()->setInstr(instr, false);
    const auto sample = addSample(60, 60, 3);
    const std::filesystem::path wav = FileManager::sharedInstance().audioDir() / "Large.wav";
    std::filesystem::create_directories(wav.parent_path());
    auto sound = std::make_shared<SNSound>();
    ASSERT_TRUE(sound->setAudioFile(test::writeWav16(wav, std::vector<int16_t>(2000), 44100, 1).string()));
    sample->setSound(sound);
    SamplerEditorView editor(pixwell, sampler);
    struct Case {
        bool editable;
        uint64_t bytes;
        int factory, loading;
    };
    const uint64_t limit = SamplerEditorView::kLoadingPopupBytes;
    // The first and last cases sit on both sides of the limit: exactly `limit` bytes shows no
    // loading popup, one byte more does. The middle case keeps the size at the limit, so only the
    // factory notice may appear.
    for (const Case c : {Case{true, limit, 0, 0}, Case{false, limit, 1, 0}, Case{true, limit + 1, 0, 1}}) {
        instr->setIsEditable(c.editable);
        sound->setBufferByteSize(c.bytes);
        // `popups` keeps the popups of earlier passes, dismissed ones included, so the count below
        // starts at this index.
        const size_t before = popups.all().size();
        editor.toggle();
        ASSERT_TRUE(editor.visible());
        // The panel is visible before its load has finished. Counting earlier could find the
        // loading popup not yet dismissed.
        ASSERT_TRUE(waitFor([&] { return !editor.opening(); }));
        int factory = 0, loading = 0;
        const auto all = popups.all();
        for (size_t i = before; i < all.size(); ++i) {
            factory += all[i]->content.title == "Factory Instrument";
            if (all[i]->content.text == "Loading Test Sampler") {
                ++loading;
                EXPECT_TRUE(all[i]->dismissed) << "the loading popup closes after the load";
            }
        }
        EXPECT_EQ(factory, c.factory) << c.bytes << (c.editable ? " editable" : " factory");
        EXPECT_EQ(loading, c.loading) << c.bytes << " bytes: a popup only above " << limit;
        editor.toggle();
    }
}

TEST_F(SamplerEditorPanelTest, ThePanelRisesAboveTheOpenMediaBrowserAndComesBack) {
    SamplerEditorView editor(pixwell, sampler);
    platform::post("trovaryOpened");
    // The expected place is worked out in double and rounded through float, which is why the
    // comparison allows 1e-3.
    const double raised = double(float(768 - 50 - 768 * SamplerEditorView::kKeyboardHeightShare));
    EXPECT_NEAR(editor.rootGroup()->position().y, raised, 1e-3);
    // The hover flag is set by hand so that closing the browser has something to clear.
    editor.samplerKeyboardView().setMediaDragIsHovering(true);
    platform::post("trovaryClosed");
    EXPECT_EQ(editor.rootGroup()->position().y, 0);
    EXPECT_FALSE(editor.samplerKeyboardView().mediaDragIsHovering());
    // Opened while the browser is open, it takes the raised place too.
    platform::post("trovaryOpened");
    editor.toggle();
    ASSERT_TRUE(waitFor([&] { return !editor.opening(); }));
    editor.rootGroup()->finishAnimations();
    EXPECT_NEAR(editor.rootGroup()->position().y, raised, 0.5) << "within the pixel an animation ends on";
    editor.toggle();
    platform::post("trovaryClosed");
}

TEST_F(SamplerEditorPanelTest, OpeningDuringABackgroundSaveGoesOnOnTheMainThreadWhenTheSaveEnds) {
    selectMidiTrack()->setInstr(instr, false);
    addSample(60, 60, 3);
    sampler.setInstrument(instr);
    // The flag stands in for a running save and holds the opening back until it is cleared below.
    instr->setSaving(true);
    test::NoticeCounter opened("samplerViewOpened");
    SamplerEditorView editor(pixwell, sampler);
    editor.toggle();
    EXPECT_TRUE(editor.opening()) << "the touch queue is not held";
    EXPECT_EQ(opened.count(), 0);
    ASSERT_FALSE(popups.all().empty());
    EXPECT_EQ(popups.all().back()->content.text, "Saving event pending...");
    instr->setSaving(false);
    // Letting the global queues run dry first proves the point: the background part is over, yet
    // the editor is still opening. Only `waitFor` lets the main thread do the rest.
    platform::waitUntilGlobalQueuesIdleForTesting();
    EXPECT_TRUE(editor.opening()) << "opened off the main thread";
    EXPECT_EQ(opened.count(), 0);
    EXPECT_TRUE(waitFor([&] { return !editor.opening(); }));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(popups.all().front()->dismissed);
}

TEST_F(SamplerEditorPanelTest, OpeningSwitchesToTheTracksInstrumentBeforeShowingIt) {
    auto other = std::make_shared<Instrument>(Instrument::kSampler);
    other->setIsSamplerInstr(true);
    // The sampler starts on an instrument other than the track's, so the checks below pass only if
    // `toggle` really switches.
    sampler.setInstrument(other);
    selectMidiTrack()->setInstr(instr, false);
    const auto first = addSample(60, 60, 3);
    SamplerEditorView editor(pixwell, sampler);
    editor.toggle();
    EXPECT_EQ(sampler.instrument(), instr);
    EXPECT_EQ(editor.samplerAudioEditorView().sample(), first);
}

} // namespace
} // namespace tonaro
