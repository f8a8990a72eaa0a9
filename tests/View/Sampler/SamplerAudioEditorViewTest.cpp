// The sample editor: layout and visibility, the selection handles, the transport, the volume
// slider, the loop overlay's gestures, edits with their version files, and record mode.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <chrono>
#include <atomic>
#include <filesystem>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SongTrackList.h"
#include "Model/ViewModels/SamplerAudioEditor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Sampler/SamplerLoopOverlayView.h"
#include "View/Sampler/SamplerRouting.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/TestInterAppPeers.h"
#include "tests/View/Sampler/SamplerAudioEditorTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;

// Drives the sample editor both by touches on its drawn nodes and by direct calls to its handlers,
// then reads the outcome back from the editor, the sample's sound, the version files on disk, the
// popups and the record lane. A test puts a sample on screen with show(), narrows the selection or
// switches the mode if it needs to, acts, and checks. Work that the editor applies later is waited
// for before it is read.
class SamplerAudioEditorViewTest : public test::SampleEditorFixture {
protected:
    // The reference points into the editor, so it must not be kept beyond the editor's life.
    WaveformNode& wave() { return *editor->waveform(); }
    /** x in the ruler of a time. */
    float rulerX(float seconds) { return wave().getPxFromSec(seconds); }
    CGPoint rulerPoint(double x) {
        const auto* g = editor->groupRuler();
        return {g->position().x + x, g->position().y + g->size().height / 2};
    }
};

// Setting the frame the editor already has must not change its height. After that come the height
// limits, the textures that follow visibility, and the state without a sample.
TEST_F(SamplerAudioEditorViewTest, LayoutHeightLimitsAndTexturesOnlyWhileShown) {
    const platform::CGRect before = editor->rootGroup()->frame();
    editor->setFrame(before);
    EXPECT_EQ(editor->rootGroup()->frame().size.height, before.size.height);
    struct Case {
        float asked;
        double got;
    };
    // The height is held between 385 and 768 - 50 = 718: 100 is raised to 385, 500 lies in the
    // range and stays, 2000 is cut to 718.
    for (const Case c : {Case{100, 385}, Case{500, 500}, Case{2000, 768 - 50}}) {
        editor->resizeToHeight(c.asked);
        EXPECT_EQ(editor->rootGroup()->frame().size.height, c.got) << c.asked;
    }
    PWTextureManager& textures = pixwell.textureManager();
    const auto title = textures.getTextureNamed("sampler_audioeditor_title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->loaded());
    show("a", 1);
    editor->setVisible(false);
    // setVisible() takes effect later, so the texture and the sample can only be checked once
    // visible() has changed.
    EXPECT_TRUE(waitFor([&] { return !editor->visible(); })) << "applied after the frame";
    EXPECT_FALSE(title->loaded());
    EXPECT_FALSE(editor->sample()) << "hiding clears the sample";
    editor->setVisible(true);
    EXPECT_TRUE(waitFor([&] { return editor->visible(); }));
    EXPECT_TRUE(title->loaded());
    // With no sample the placeholder background takes the waveform's place and the selection
    // overlay is hidden.
    editor->setSample(nullptr);
    EXPECT_TRUE(editor->waveformNilBg()->visible());
    EXPECT_FALSE(editor->selectionOverlay(0)->visible());
}

TEST_F(SamplerAudioEditorViewTest, TheMenuHangsBelowTheTitleAndTheStripEndsAtTheBorderBothTakingTaps) {
    show("a", 1);
    const double W = kEditorW, H = editor->rootGroup()->size().height;
    const platform::CGRect menu = editor->groupMenu()->frame(), strip = editor->groupLoopVolumeZoom()->frame();
    const double title = editor->bgLeft()->size().height, border = editor->rootGroup()->size().width * 0.0254;
    // y grows upwards here, so origin plus height is the menu's top edge, which has to meet the
    // lower edge of the title bar.
    EXPECT_NEAR(menu.origin.y + menu.size.height, H - title, 1e-3) << "below the title bar, not under it";
    EXPECT_NEAR(strip.origin.x + strip.size.width, W - border, 0.01) << "inside the right border";
    // Taps at what is drawn reach the buttons.
    tapAt(centreOf(editor->btnRecMode()->getAbsoluteFrame()));
    // The two mode buttons are tapped one after the other so that the loop button is tested back
    // in edit mode, where its tap opens the overlay.
    EXPECT_TRUE(editor->recMode());
    tapAt(centreOf(editor->btnEditMode()->getAbsoluteFrame()));
    EXPECT_FALSE(editor->recMode());
    tapAt(centreOf(editor->btnLoop()->getAbsoluteFrame()));
    EXPECT_TRUE(editor->loopOverlay().visible());
}

// A jump button lights for a moment after its tap and goes dark on the main thread, which owns it.
TEST_F(SamplerAudioEditorViewTest, ATappedJumpButtonGoesDarkOnTheMainThread) {
    show("a", 2);
    tapAt(centreOf(editor->btnForward()->getAbsoluteFrame()));
    // An assertion that ends the test, because the later checks on going dark mean nothing if the
    // button never lit.
    ASSERT_EQ(editor->btnForward()->state(), 1);
    // A timer of a queue set after the button's: the button's moment has passed when it fires.
    std::atomic<bool> passed{false};
    platform::DispatchQueue::global().after(platform::Seconds(0.5), [&passed] { passed = true; });
    // The main thread spins here without running its run loop, so work queued for it cannot be
    // delivered. If the button were already dark after this wait, another thread would have
    // changed it.
    while (!passed.load())
        std::this_thread::yield();
    EXPECT_EQ(editor->btnForward()->state(), 1) << "changed off the main thread";
    // Now the main run loop runs, for up to 5 s, and the queued change may arrive. This is the
    // only place where the button is allowed to go dark.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return editor->btnForward()->state() == 0; },
                                                   platform::Seconds(5)));
}

TEST_F(SamplerAudioEditorViewTest, HandlesSnapAtTheEndsAndKeepTheirGaps) {
    show("a", 2);
    const double w = editor->rulerBg()->size().width;
    struct Case {
        bool left;
        double share;
        float start, end;
    };
    // The cases build on each other, so their order matters. In the 2 s sound, 0.5 puts the start
    // at 1 s. The right handle at 0.2 asks for 0.4 s, left of that start, and stops at 1.001 s.
    // The left handle at 0.9 then asks for 1.8 s and is held at 1.0 s by the end.
    const Case cases[] = {
        {true, 0.01, 0, 2},      // near the left end: from 0
        {false, 0.99, 0, 2},     // near the right end: to the sound's end
        {true, 0.5, 1, 2},       //
        {false, 0.2, 1, 1.001f}, // never closer than 1 ms to the start
        {true, 0.9, 1.0f, 1.001f},
    };
    for (const Case& c : cases) {
        if (c.left)
            editor->rulerHandleLeftMovedToX(float(c.share * w));
        else
            editor->rulerHandleRightMovedToX(float(c.share * w));
        EXPECT_NEAR(editor->selectionStartSec(), c.start, 0.003) << c.share;
        EXPECT_NEAR(editor->selectionEndSec(), c.end, 0.003) << c.share;
    }
    // The tolerance of 3 ms above is wider than the 1 ms gap, so the gap is checked on its own.
    // The added 1e-6 allows for float rounding.
    EXPECT_LE(editor->selectionStartSec(), editor->selectionEndSec() - 0.001f + 1e-6f);
    // The model behind the view must hold the same end as the view reports.
    EXPECT_FLOAT_EQ(editor->samplerAudioEditor().markerRight(), editor->selectionEndSec());
}

// The handles are put 1 ms apart, so a press on one is also on the other. Which one moves is
// decided by the direction of the drag, not by the press, and it may change within one touch.
TEST_F(SamplerAudioEditorViewTest, OneTouchHoldingBothHandlesDragsTheOneItMovesToward) {
    show("a", 2);
    editor->rulerHandleLeftMovedToX(rulerX(1));
    editor->rulerHandleRightMovedToX(rulerX(1.001f));
    const CGPoint at = centreIn(editor->rulerHandleLeft(), editor->groupRuler());
    auto touch = press(at);
    drag(touch, {at.x - 100, at.y});
    EXPECT_LT(editor->selectionStartSec(), 0.9f) << "left of its start: the left handle";
    // The tolerance is a tenth of the gap between the handles, so even a slight move of the right
    // handle would fail here.
    EXPECT_NEAR(editor->selectionEndSec(), 1.001f, 1e-4);
    drag(touch, {at.x + 100, at.y});
    EXPECT_GT(editor->selectionEndSec(), 1.1f) << "right of its start: the right handle";
    release(touch);
}

TEST_F(SamplerAudioEditorViewTest, RewindAndForwardJumpBySelectionAndForwardPausesNearTheEnd) {
    show("a", 2);
    editor->rulerHandleLeftMovedToX(rulerX(0.5f));
    editor->rulerHandleRightMovedToX(rulerX(1.5f));
    struct Case {
        float from;
        bool forward;
        float to;
    };
    // The stops are 0, the selection's 0.5 and 1.5, and the sound's end at 2. Each button goes to
    // the next stop on its side of the playhead: from 1.8 rewind lands on 1.5 and forward on 2,
    // from 0.2 they land on 0 and 0.5.
    const Case cases[] = {{1.0f, false, 0.5f}, {1.8f, false, 1.5f}, {0.2f, false, 0},
                          {0.2f, true, 0.5f},  {1.0f, true, 1.5f},  {1.8f, true, 2}};
    for (const Case& c : cases) {
        editor->playheadMovedTo(c.from);
        c.forward ? editor->forwardBtnTouched() : editor->rewindBtnTouched();
        EXPECT_NEAR(editor->samplerAudioEditor().cursor(), c.to, 0.01) << c.from << (c.forward ? " forward" : " rewind");
    }
    // From 1.8 s the only stop ahead is the sound's end, so this jump must also pause the running
    // preview.
    editor->playheadMovedTo(1.8f);
    editor->samplerAudioEditor().play();
    editor->forwardBtnTouched();
    EXPECT_FALSE(editor->samplerAudioEditor().playing()) << "a jump to the end pauses the preview";
}

TEST_F(SamplerAudioEditorViewTest, TheVolumeSlidersDoubleTapResetsToZeroDecibels) {
    const auto s = show("a", 1);
    // The slider and the sound both start away from 1.0, otherwise a reset could not be told from
    // no change.
    editor->volumeSlider()->setValue(2.0f);
    s->setGain(2.0f);
    PWNodeGroup* strip = editor->groupLoopVolumeZoom();
    platform::CGRect f = editor->volumeSlider()->getFrameIncludingHandle();
    // The slider's frame is relative to the strip that holds it, so the strip's x is added to
    // reach the point to tap.
    const CGPoint at{strip->frame().origin.x + f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    tapAt(at);
    EXPECT_FLOAT_EQ(s->gain(), 2.0f) << "one tap changes nothing";
    // This tap follows the first at once and at the same point, which makes the pair a double tap.
    tapAt(at);
    EXPECT_FLOAT_EQ(s->gain(), 1.0f);
    // The model keeps the gain as a share of kMaxGain, while the sound keeps the plain factor. A
    // reset has to reach both.
    EXPECT_FLOAT_EQ(editor->samplerAudioEditor().gain(), 1.0f / SamplerAudioEditorView::kMaxGain);
    EXPECT_TRUE(editor->labelVolume()->visible());
}

TEST_F(SamplerAudioEditorViewTest, SetSampleIsIgnoredWhileAnEditRuns) {
    const auto first = show("a", 1);
    const auto other = sampleOf("b", 1);
    editor->rulerHandleRightMovedToX(rulerX(0.5f));
    // The hook runs in the middle of the edit, when working() is true. The sample handed over
    // there is dropped and not kept for later: once the edit is done the editor still holds the
    // first one.
    duringEdit = [&] {
        EXPECT_TRUE(editor->working());
        editor->setSample(other);
    };
    editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    EXPECT_EQ(editor->sample(), first);
    EXPECT_FALSE(editor->working());
}

// The loop overlay

class SamplerLoopGestureTest : public SamplerAudioEditorViewTest {
protected:
    /** A 2 s mono sound with its loop at 0.5 .. 1.0 s, fade 0.1 s; the overlay shown. */
    std::shared_ptr<SNSound> loop() {
        // The sound is one level throughout, so only the loop's positions matter to these tests.
        const auto s = show("loop", 2, [](uint32_t, uint16_t) { return 0.3; }, 1);
        const auto sound = s->sound();
        sound->setSustainEnabled(true);
        sound->setSustainInPoint(22050);
        sound->setSustainInTrigger(44100);
        sound->setSustainOutTrigger(44100);
        sound->setSustainFadeDuration(0.1f);
        // The sample was first shown before it had a loop, so it is set again for the editor to
        // take up the loop fields written since.
        editor->setSample(s);
        return sound;
    }
    SamplerLoopOverlayView& overlay() { return editor->loopOverlay(); }
    /** A one-finger drag of dx pixels from a point of the overlay. */
    void dragFrom(CGPoint q, double dx) {
        // The point is given relative to the overlay. The offsets of the waveform group and, in x,
        // of the overlay's own root turn it into the coordinates that press() takes.
        const CGPoint base{editor->groupWaveform()->position().x + overlay().rootGroup()->position().x,
                           editor->groupWaveform()->position().y};
        const CGPoint at{base.x + q.x, base.y + q.y};
        auto touch = press(at);
        glide(touch, at, dx);
        release(touch);
    }
    /** Moves in steps of at most 4 points, as a finger does. */
    void glide(const std::shared_ptr<PWTouch>& touch, CGPoint from, double dx) {
        // A drag of 10 points gives ceil(2.5) = 3 steps of about 3.3 points. The lower bound of 1
        // keeps the division below valid for a drag of 0.
        const int steps = std::max(1, int(std::ceil(std::abs(dx) / 4)));
        // Each position is worked out from the start and not from the previous step, so rounding
        // does not add up and the last step lands on the full distance.
        for (int i = 1; i <= steps; ++i) drag(touch, {from.x + dx * i / steps, from.y});
    }
    // The result is the pixels for one second of sound at the current zoom, so callers multiply it
    // by seconds. Taking the difference of two positions removes any offset of the waveform's
    // origin.
    double pxPerFrame() { return wave().getPxFromSec(1) - wave().getPxFromSec(0); }
};

TEST_F(SamplerLoopGestureTest, TheFiveGesturesWithTheirMarginsAndFades) {
    enum Part { kStart, kEnd, kIcon, kLeftFade, kRightFade };
    struct Case {
        const char* what;
        Part part;
        double dxSeconds;
        double P, IT, fade, tolerance; // tolerance in frames: a refused step stops a glide short
    };
    // The sound has 2 × 44100 = 88200 frames and a fade of 0.1 s takes 4410, so the trigger can go
    // no further than frame 83790.
    const double endMost = 88200 - 4410; // the loop's end plus its fade at the sound's end
    // P and IT are the expected in point and trigger in frames, fade is in seconds. Moving the
    // whole loop by 0.25 s adds 11025 frames to both points. A fade gesture keeps trigger plus
    // fade fixed at 48510: the wider left fade gives 41895 + 6615, the narrower right one 44982 +
    // 3528.
    const Case cases[] = {
        {"start past the beginning", kStart, -1.0, 0, 44100, 0.1, 20},
        {"whole loop right", kIcon, 0.25, 33075, 55125, 0.1, 20},
        {"whole loop past the end", kIcon, 1.0, endMost - 22050, endMost, 0.1, 500},
        {"end past the end", kEnd, 1.0, 22050, endMost, 0.1, 500},
        {"left fade wider", kLeftFade, 0.05, 22050, 44100 - 2205, 0.15, 20},
        {"right fade narrower", kRightFade, 0.02, 22050, 44100 + 882, 0.08, 20},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh loop, so the result of one gesture does not leak into the
        // next.
        const auto sound = loop();
        ASSERT_TRUE(overlay().visible());
        // The order must match the Part enum, whose values index this array.
        PWNode* parts[] = {overlay().markerLeft(), overlay().markerRight(), overlay().icon(), overlay().leftCFtouch(),
                           overlay().rightCFtouch()};
        dragFrom(centreOf(parts[c.part]->frame()), c.dxSeconds * pxPerFrame());
        EXPECT_NEAR(double(sound->sustainInPoint()), c.P, c.tolerance) << c.what;
        EXPECT_NEAR(double(sound->sustainInTrigger()), c.IT, c.tolerance) << c.what;
        // Whatever was dragged, the fade after the trigger has to fit within the sound's 88200
        // frames.
        EXPECT_LE(sound->sustainInTrigger() + uint64_t(sound->sustainFadeDuration() * 44100), 88200u) << c.what;
        // The editor moves the two triggers together, so a gesture that changed just one of them
        // would fail here.
        EXPECT_EQ(sound->sustainInTrigger(), sound->sustainOutTrigger()) << c.what;
        EXPECT_NEAR(sound->sustainFadeDuration(), c.fade, 0.002) << c.what;
    }
}

TEST_F(SamplerLoopGestureTest, MarkersStopAtTheMarginAndHandTheFingerOver) {
    const auto sound = loop();
    const double pps = pxPerFrame();
    // The start dragged into the end keeps 20 ms (less the fade) before it...
    const CGPoint start = centreOf(overlay().markerLeft()->frame());
    const CGPoint base{editor->groupWaveform()->position().x + overlay().rootGroup()->position().x, 0};
    auto touch = press({base.x + start.x, start.y});
    // The loop is 0.5 s long and the drag covers 1 s, so the start marker must run into the end
    // marker on the way.
    glide(touch, {base.x + start.x, start.y}, 1.0 * pps);
    // This is the fade in frames, 0.1 × 44100 = 4410. The margin of 20 ms is 882 frames, so with
    // the trigger at 44100 the in point may go up to 44100 + 4410 - 882 = 47628.
    const auto Ff = uint64_t(double(sound->sustainFadeDuration()) * 44100);
    EXPECT_LE(sound->sustainInPoint() + 882, sound->sustainInTrigger() + Ff) << "the 20 ms margin holds";
    EXPECT_TRUE(overlay().rightMarkerTouched()) << "...and the finger now holds the end marker";
    // The end is noted after the handover, so the next part of the same touch has to move it on
    // from there.
    const uint64_t end = sound->sustainInTrigger();
    glide(touch, {base.x + start.x + 1.0 * pps, start.y}, 0.1 * pps);
    EXPECT_GT(sound->sustainInTrigger(), end);
    release(touch);
    // Narrowing a fade below one frame is refused.
    sound->setSustainFadeDuration(0.00001f);
    // The fade was written straight to the sound, at 0.00001 × 44100 = 0.44 of a frame. The
    // overlay must be laid out again before its touch areas are used.
    overlay().updateAll();
    const float before = sound->sustainFadeDuration();
    // On the left fade a drag to the left narrows it, the opposite of the widening drag to the
    // right among the five gestures.
    dragFrom(centreOf(overlay().leftCFtouch()->frame()), -0.05 * pps);
    EXPECT_FLOAT_EQ(sound->sustainFadeDuration(), before);
    // The touch area has a least width of its own, so a fade too short to see can still be taken
    // hold of.
    EXPECT_GE(overlay().leftCFtouch()->size().width, SamplerLoopOverlayView::kLeastTouchWidth);
}

TEST_F(SamplerLoopGestureTest, ReleasingACrossfadeChecksTheLoop) {
    const auto sound = loop();
    // A fade longer than the loop: the check shortens it again on release.
    sound->setSustainFadeDuration(0.6f);
    // The fade of 0.6 s is 26460 frames against a loop of 22050. The overlay is brought up to date
    // with it so that the drag finds the fade's touch area.
    overlay().updateAll();
    // One pixel is enough: the drag is only there to take hold of the fade and let go, since the
    // check runs on release.
    dragFrom(centreOf(overlay().rightCFtouch()->frame()), 1);
    // One frame is allowed on top because the fade is kept in seconds and turning it into frames
    // may round.
    EXPECT_LE(double(sound->sustainFadeDuration()) * 44100,
              double(sound->sustainInTrigger() - sound->sustainInPoint()) + 1)
        << "the loop holds its fade after the check";
    EXPECT_FALSE(overlay().rightCFtouched()) << "the flags are cleared";
}

// Edits and versions

TEST_F(SamplerAudioEditorViewTest, WholeSampleTrimAndEraseAreRefusedWithoutVersions) {
    // A newly shown sample is selected from end to end, which is the case that both edits refuse.
    // A refusal must leave no version files, not even a copy of the state before.
    const auto s = show("a", 1);
    editor->actionListTouched(SamplerAudioEditorView::kTrim);
    EXPECT_TRUE(editor->versionFiles(s->sampleID()).empty());
    editor->actionListTouched(SamplerAudioEditorView::kErase);
    EXPECT_TRUE(editor->versionFiles(s->sampleID()).empty());
    ASSERT_FALSE(popups.all().empty());
    EXPECT_EQ(popups.all().back()->content.title, "Selection not erased");
}

TEST_F(SamplerAudioEditorViewTest, VersionFilesCarryUndoRedoAndANewEditDropsTheLaterOnes) {
    const auto s = show("a", 1);
    // The bytes are read before any edit, to compare with the file that the first edit saves as
    // the earlier state.
    const std::vector<uint8_t> original = testing::readAll(s->sound()->path());
    editor->rulerHandleRightMovedToX(rulerX(0.5f));
    editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    std::vector<std::string> files = editor->versionFiles(s->sampleID());
    ASSERT_EQ(files.size(), 2u) << "the first edit: before and after";
    EXPECT_EQ(s->wavFileIndex(), 1);
    // Counting back from the end skips the header, whatever its length. One second is 44100 frames
    // of 4 bytes, 176400 bytes in all.
    const auto samples = [](const std::vector<uint8_t>& bytes) {
        // 0.11 .. 0.23 s of the one-second stereo file, counted from its end: inside the fade.
        return std::vector<uint8_t>(bytes.end() - 176400 + 20000, bytes.end() - 176400 + 40000);
    };
    EXPECT_EQ(samples(testing::readAll(files[0])), samples(original)) << "the state before the edit";
    EXPECT_NE(samples(testing::readAll(files[1])), samples(original));
    EXPECT_EQ(s->sound()->path(), files[1]);
    // At the newest version undo is available and drawn at full strength, while redo is dimmed to
    // 0.8.
    EXPECT_EQ(editor->btnUndo()->getAlpha(), 1.0f);
    EXPECT_EQ(editor->btnRedo()->getAlpha(), 0.8f);
    editor->undoRedo(true);
    EXPECT_EQ(s->wavFileIndex(), 0);
    EXPECT_EQ(s->sound()->path(), files[0]);
    editor->undoRedo(true);
    EXPECT_EQ(s->wavFileIndex(), 0) << "nothing before the first";
    editor->undoRedo(false);
    EXPECT_EQ(s->wavFileIndex(), 1);
    // The sample goes back to index 0 before the next edit, so that a later version exists for
    // this edit to drop.
    editor->undoRedo(true);
    editor->actionListTouched(SamplerAudioEditorView::kReverse);
    const std::vector<std::string> now = editor->versionFiles(s->sampleID());
    // The count stays at 2: the first state is kept and the reversed version takes the place of
    // the undone fade.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_FALSE(fs::exists(files[1])) << "the undone version is gone";
    // The cache file made for the dropped version has to go along with it.
    EXPECT_FALSE(fs::exists(SamplerAudioEditorView::getCachePathForFilePath(files[1])));
    EXPECT_TRUE(fs::exists(now[1]));
    // This removes the files of all versions, the first state included, and leaves the list empty.
    editor->deleteUnRedos();
    for (const std::string& f : now) EXPECT_FALSE(fs::exists(f));
    EXPECT_TRUE(editor->versionFiles(s->sampleID()).empty());
}

TEST_F(SamplerAudioEditorViewTest, UndoAndRedoChangeWhatASoundInMemoryHoldsAndKeepItsName) {
    const auto s = show("kept", 1);
    const std::shared_ptr<SNSound> sound = s->sound();
    // Once the data is held in memory, switching the path to another version is not enough. Undo
    // and redo must also replace the loaded bytes, which the steps below compare.
    sound->setCachingRequired(false); // held in memory, as the sampler holds its samples
    sound->load();
    const std::vector<uint8_t> original = sound->getData();
    const std::string name = sound->wavName();
    editor->rulerHandleRightMovedToX(rulerX(0.5f));
    editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    const std::vector<uint8_t> faded = sound->getData();
    // If the fade changed nothing, the steps could not tell undo from redo, so the test ends here
    // in that case.
    ASSERT_NE(faded, original);
    EXPECT_EQ(sound->wavName(), name) << "an edit renames nothing";
    struct Step {
        bool undo;
        // A reference to one of the two vectors above, which outlive the steps, so no sample data
        // is copied.
        const std::vector<uint8_t>& holds;
    } const steps[] = {{true, original}, {false, faded}, {true, original}};
    for (const Step& step : steps) {
        editor->undoRedo(step.undo);
        EXPECT_TRUE(sound->loaded());
        EXPECT_EQ(sound->getData(), step.holds) << (step.undo ? "undo" : "redo");
        EXPECT_EQ(sound->wavName(), name);
    }
}

TEST_F(SamplerAudioEditorViewTest, AFailedEditPutsEverythingBack) {
    const auto s = show("a", 1);
    const std::vector<uint8_t> original = s->sound()->getData();
    const std::string path = s->sound()->path();
    editor->rulerHandleRightMovedToX(rulerX(0.5f));
    // The hook reports 0 MB free, which makes the edit fail for lack of space.
    FileManager::sharedInstance().setAvailableDiskMbForTesting([] { return 0.0f; });
    editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    // The file manager is shared, so the hook is removed right after the failed edit. Otherwise
    // the later edit, and other tests, would also see a full disk.
    FileManager::sharedInstance().setAvailableDiskMbForTesting(nullptr);
    EXPECT_FALSE(editor->working());
    EXPECT_FALSE(s->sound()->underEditing());
    EXPECT_EQ(s->sound()->path(), path);
    EXPECT_EQ(s->sound()->getData(), original);
    EXPECT_TRUE(editor->versionFiles(s->sampleID()).empty()) << "no half-made version";
    EXPECT_FALSE(editor->processing());
    ASSERT_FALSE(popups.all().empty());
    EXPECT_EQ(popups.all().back()->content.title, "Error");
    EXPECT_NE(popups.all().back()->content.text.find("Not enough disk space"), std::string::npos);
    // A later edit works as a first one.
    editor->actionListTouched(SamplerAudioEditorView::kFadeIn);
    // Two files again, before and after, show that the failed attempt left no trace in the count.
    EXPECT_EQ(editor->versionFiles(s->sampleID()).size(), 2u);
}

TEST_F(SamplerAudioEditorViewTest, SavingToMediaTakesACleanedFreeName) {
    show("a", 0.5);
    const fs::path user = FileManager::sharedInstance().audioDir() / "User";
    // The colon has to be cleaned out of the file name, while the folder and the .wav extension
    // are given by the editor.
    const std::string first = editor->saveToMedia("My:Take");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), user);
    EXPECT_EQ(fs::path(first).extension(), ".wav");
    EXPECT_EQ(fs::path(first).filename().string().find(':'), std::string::npos);
    // Saving under the same name again must leave the first file in place and write a second one
    // beside it.
    const std::string second = editor->saveToMedia("My:Take");
    EXPECT_NE(second, first) << "the next free name";
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

// Record mode

TEST_F(SamplerAudioEditorViewTest, TheRecordButtonsStatesAndTheLimitTexts) {
    instr->setIsEditable(true);
    sampler.setInstrument(instr);
    keyboard.setLastTouchedKey(40);
    // In record mode the record button is shown and the forward button is hidden.
    editor->recModeBtnTouched();
    EXPECT_TRUE(editor->btnRec()->visible());
    EXPECT_FALSE(editor->btnForward()->visible());
    editor->updateRecBtn();
    EXPECT_EQ(editor->btnRec()->state(), SamplerAudioEditorView::kRecReady);
    instr->setIsEditable(false);
    editor->updateRecBtn();
    EXPECT_EQ(editor->btnRec()->state(), SamplerAudioEditorView::kRecUnavailable) << "a factory instrument";
    instr->setIsEditable(true);
    editor->updateRecBtn();
    // Without a usable input the sampler refuses: the button goes back to ready.
    editor->recBtnTouched(false);
    EXPECT_EQ(editor->btnRec()->state(), SamplerAudioEditorView::kRecReady);
    ASSERT_FALSE(popups.all().empty());
    EXPECT_EQ(popups.all().back()->content.text,
              "Recording cannot start because the maximum sample or instrument length was reached.");
    // The popup count is taken after the refusal, so a stop text shown by stopRecording() would
    // raise it.
    const size_t shown = popups.all().size();
    editor->stopRecording();
    EXPECT_EQ(popups.all().size(), shown) << "not recording: no stop text";
}

TEST_F(SamplerAudioEditorViewTest, ClosingThePanelStopsMonitoringAndResetsAnInterAppInput) {
    editor->recModeBtnTouched();
    editor->monitorBtnTouched();
    EXPECT_TRUE(editor->monitoring());
    EXPECT_TRUE(lane->isMonitoring());
    // Type 2 is the inter-app input. Closing the panel must take the lane back to input type 0 and
    // mono, besides turning the monitor off in the editor, the lane and the button.
    lane->setInputType(2, 0, true, false, true);
    editor->samplerViewClosed();
    EXPECT_FALSE(editor->monitoring());
    EXPECT_FALSE(lane->isMonitoring());
    EXPECT_EQ(editor->btnMonitor()->state(), 0);
    EXPECT_EQ(lane->inputType(), 0);
    EXPECT_FALSE(lane->stereo());
}

TEST_F(SamplerAudioEditorViewTest, LevelBarsHaveEmptyAndFullBoundsAndFallFivePercentACall) {
    const double full = editor->levelBarSizeMax().height;
    ASSERT_GT(full, 0);
    struct Case {
        float level;
        double height;
    };
    // The tiny level gives an empty bar and 1.0 a full one; 4.0 is held at the full height and
    // does not overshoot it.
    for (const Case c : {Case{3e-9f, 0}, Case{1.0f, full}, Case{4.0f, full}}) {
        // Bars fall by a limited step with each call, so without a reset a case could still show
        // the height of the one before.
        editor->resetLevelBars();
        editor->drawLevels({c.level, c.level}, {false, true});
        EXPECT_NEAR(editor->levelBar(0)->size().height, c.height, 1e-3) << c.level;
    }
    // The second argument holds one clipping flag for each bar, and only the second flag was set.
    EXPECT_TRUE(editor->clippingLight(1)->visible());
    EXPECT_FALSE(editor->clippingLight(0)->visible());
    int calls = 0;
    // The limit of 50 calls ends the loop if a bar should never reach zero.
    while (editor->levelBar(0)->size().height > 0 && calls < 50) {
        const double before = editor->levelBar(0)->size().height;
        editor->drawLevels({0, 0}, {false, false});
        // Silence lowers the bar by 5 % of the full height. The last step takes only what is left,
        // hence the minimum.
        EXPECT_NEAR(before - editor->levelBar(0)->size().height, std::min(before, 0.05 * full), 1e-3);
        ++calls;
    }
    // A full bar falls in 1 / 0.05 = 20 calls; one call either way allows for rounding.
    EXPECT_NEAR(calls, 20, 1);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// Tests the choice of the recording input with a made-up environment, so the number of inputs, the
// other apps and the host do not depend on the machine. Taps on the routing change the lane, and
// the selector's labels and button states are then read back.
class SamplerRoutingTest : public test::SampleEditorFixture {
protected:
    SamplerRouting& routing() { return editor->samplerRouting(); }
    void environment(uint32_t channels, bool routingSdk, bool interApp, SNInterAppAudio* host = nullptr) {
        // The lambdas hold copies of the values, so they can still be called after this function
        // has returned. The host is held as a plain pointer and is not owned.
        routing().setEnvironment({[channels] { return channels; }, [routingSdk] { return routingSdk; },
                                  [interApp] { return interApp; }, [host] { return host; }});
    }
};

TEST_F(SamplerRoutingTest, AnInterAppSourceNameLookedUpAfterTheViewIsGoneTouchesNothing) {
    // Every lookup waits until the view is gone.
    platform::Semaphore lookingUp;
    // The lookup reads this flag and the semaphore by reference from another thread, so both must
    // live until it has ended.
    std::atomic<bool> goOn{false};
    routing().setEnvironment({[] { return 2u; }, [] { return false; }, [] { return true; },
                              [&]() -> SNInterAppAudio* {
                                  lookingUp.signal();
                                  while (!goOn.load())
                                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                  return nullptr;
                              }});
    lane->setInputType(2, 0, true, false, false);
    editor->recModeBtnTouched(); // the selector shows in record mode
    routing().update();
    // The result is only kept here and checked further down. Ending the test at this point would
    // leave the lookup waiting for its release.
    const bool lookedUp = lookingUp.wait(5000000000);
    // The view goes while the lookup is held, and the release follows, so the lookup is certain to
    // return to a view that no longer exists.
    editor.reset(); // the routing view and its labels with it
    goOn.store(true);
    EXPECT_TRUE(lookedUp) << "the source's name was not looked up";
    // Waiting for the queues lets the lookup finish before the local semaphore and flag are
    // destroyed, and gives a late access to the view the time to happen within this test.
    platform::waitUntilGlobalQueuesIdleForTesting();
}

// The source's name is looked up on a global queue; the selector, which the main thread owns,
// shows it there.
TEST_F(SamplerRoutingTest, AnInterAppSourceNameShowsOnTheMainThread) {
    environment(2, false, true); // no host: the source reads "None"
    lane->setInputType(2, 0, true, false, false);
    editor->recModeBtnTouched(); // the selector shows in record mode
    routing().update();
    // The lookup has finished after this, but its result is still queued for the main thread, so
    // the selector must look as it did before.
    platform::waitUntilGlobalQueuesIdleForTesting();
    EXPECT_FALSE(routing().audioInIcon2()->visible()) << "shown off the main thread";
    EXPECT_TRUE(routing().audioInChannelLabel()->visible());
    // Delivering the queued work shows the icon and hides the channel label, whose text is
    // nevertheless set to the source's name.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(routing().audioInIcon2()->visible());
    EXPECT_FALSE(routing().audioInChannelLabel()->visible());
    EXPECT_EQ(routing().audioInChannelLabel()->getText(), "None");
}

TEST_F(SamplerRoutingTest, OneInputRefusesStereoAndOtherAppsAreInactiveWithoutPeers) {
    environment(1, false, false);
    using R = SamplerRouting;
    EXPECT_EQ(routing().inputKindState(0), R::kSelected);
    // With one input and no other source, kind 0 is the only one that can be chosen; a tap on
    // another kind is refused and leaves the lane as it was.
    for (uint16_t b : {1, 2, 3}) EXPECT_EQ(routing().inputKindState(b), R::kDisabled) << b;
    EXPECT_FALSE(routing().inputKindTapped(1)) << "no stereo pair on one input";
    EXPECT_FALSE(lane->stereo());
    EXPECT_FALSE(routing().inputKindTapped(2));
    EXPECT_FALSE(routing().inputKindTapped(3));
    EXPECT_EQ(lane->inputType(), 0);
    EXPECT_EQ(routing().channelState(0), R::kSelected);
    EXPECT_EQ(routing().channelState(1), R::kDisabled) << "mono buttons 2 .. 24 disabled";
    // Channel buttons count from 0, so index 23 is button 24.
    EXPECT_EQ(routing().channelState(23), R::kDisabled);
}

TEST_F(SamplerRoutingTest, TheSelectorShowsChannelsOneBased) {
    environment(8, false, false);
    EXPECT_TRUE(routing().inputKindTapped(1));
    // In stereo a button stands for a pair: index 1 starts at input 2 counted from 0, which the
    // label shows as "3 + 4".
    routing().channelTapped(1);
    EXPECT_EQ(lane->inputId(), 2u);
    EXPECT_TRUE(lane->stereo());
    editor->recModeBtnTouched(); // the selector shows in record mode
    routing().update();
    EXPECT_EQ(routing().audioInChannelLabel()->getText(), "3 + 4");
    EXPECT_EQ(routing().audioInSourceLabel()->getText(), "Stereo input");
    // Pair index 3 uses inputs 6 and 7 counted from 0, the last of the eight. Index 4 would need
    // two more inputs and is disabled.
    EXPECT_EQ(routing().channelState(3), SamplerRouting::kNormal) << "pair 7/8 is the last of eight inputs";
    EXPECT_EQ(routing().channelState(4), SamplerRouting::kDisabled);
}

TEST_F(SamplerRoutingTest, ASourceAnotherTrackUsesIsListedDisabledUnlessItIsTheSamplers) {
    // The registry is shared by the whole process, so it is emptied before the test and again at
    // its end.
    platform::InterAppAudioRegistry::shared().resetForTesting();
    testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "keys", "Keys");
    testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "pads", "Pads");
    SNInterAppAudio host;
    environment(2, false, true, &host);
    // The nodes are expected in the order in which the peers were published, "Keys" first, and the
    // name check below makes sure of it.
    const auto keys = host.getNodeWithId(host.getNodesOfType(SNInterAppNode::kInstrument).at(0)->nodeId());
    ASSERT_EQ(keys->name(), "Keys");
    const uint32_t pads = host.getNodesOfType(SNInterAppNode::kInstrument).at(1)->nodeId();
    // Another track plays "Keys".
    auto instr = std::make_shared<Instrument>(Instrument::kInterApp);
    instr->setInstrId(keys->nodeId());
    auto other = SongTrackList(Project::sharedInstance().song()).addMidiTrackWithInstr(nullptr, false);
    other->setInstr(instr, false);
    // The track connects to its instrument in the background, so the test waits before it uses the
    // node.
    MidiTrack::waitForInterAppConnections();
    if (keys->audioUnit()) keys->uninitialize();

    struct Case {
        uint32_t samplerInput;
        bool keysDisabled, keysSelected;
    } const cases[] = {{0, true, false}, {keys->nodeId(), false, true}};
    for (const Case& c : cases) {
        lane->setInputType(2, c.samplerInput, false, false, true);
        // A new list for each case keeps the row count at 3, since the rows are added to what the
        // list already holds.
        PWList list(&pixwell.textureManager());
        routing().addSourceRows(list);
        ASSERT_EQ(list.getRowCount(), 3u) << "None, Keys, Pads: none is left out";
        const auto none = list.getRowWithId(int64_t(0));
        const auto keysRow = list.getRowWithId(int64_t(keys->nodeId()));
        const auto padsRow = list.getRowWithId(int64_t(pads));
        ASSERT_TRUE(none && keysRow && padsRow);
        EXPECT_FALSE(none->disabled());
        EXPECT_EQ(none->selected(), c.samplerInput == 0);
        EXPECT_EQ(keysRow->disabled(), c.keysDisabled) << c.samplerInput;
        EXPECT_EQ(keysRow->selected(), c.keysSelected) << c.samplerInput;
        EXPECT_FALSE(padsRow->disabled());
    }
    // The lane, the shared project's song and the registry are put back, so that later tests do
    // not meet this track or these peers.
    lane->setInputType(0, 0, false, false, true);
    SongTrackList(Project::sharedInstance().song()).deleteTrack(other);
    platform::InterAppAudioRegistry::shared().resetForTesting();
}

} // namespace
} // namespace tonaro
