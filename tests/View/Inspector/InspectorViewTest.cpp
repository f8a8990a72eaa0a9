/*
 * Tests the inspector panel as a whole: sliding in and out, stacking its sections, sharing touches
 * between the sections and the scrolling stack, the system meter, renaming and delayed work. The
 * fixture supplies the meter's readings from plain fields and calls the meter's frame step by
 * hand, so that the number of frames decides what it shows. Tests place the panel before they
 * select a track, because layout and touch points depend on its frame. Selecting goes through the
 * shared song and then updateTrack(), which brings the panel in line with the new track.
 */
#include "View/Inspector/InspectorView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "View/Inspector/InspectorAutomation.h"
#include "View/Inspector/InspectorChannel.h"
#include "View/Inspector/InspectorColor.h"
#include "View/Inspector/InspectorInstr.h"
#include "View/Inspector/InspectorMidiEffects.h"
#include "View/Inspector/InspectorNotepad.h"
#include "View/Inspector/InspectorRouting.h"
#include "View/Inspector/InspectorSends.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Inspector/InspectorTestSupport.h"

namespace tonaro {
namespace {

constexpr double kPanelWidth = 214;

class InspectorViewTest : public test::InspectorFixture {
protected:
    InspectorViewTest() {
        view = std::make_unique<InspectorView>(pixwell);
        view->setActions(recordingActions());
        // The callbacks read the fields anew each time, so a test can change the load between two
        // frames.
        view->setSystemLoad({[this] { return idle; }, [this] { return cpu; }, [this] { return voices; }});
    }
    ~InspectorViewTest() override {
        // A moving group is removed later, from a queue, which would outlive this fixture's
        // Pixwell; hidden, it goes at once.
        view->rootGroup()->setVisible(false);
        view.reset();
        // The buses go after the view, so no section is left showing a bus that is being removed.
        AudioController::sharedInstance().removeAllSendBuses();
    }
    void place(double height = 674) { view->setFrame({{0, 0}, {kPanelWidth, height}}); }
    // Setting the song's selection is followed by updateTrack() in the same step. Null is allowed
    // and stands for no selected track.
    void select(const std::shared_ptr<TrackTemplate>& track) {
        song().setSelectedTrack(track);
        view->updateTrack();
    }
    /** The section's frame in the view's coordinates. */
    platform::CGRect frameOf(InspectorSectionTemplate& section) const {
        // Section frames are relative to the stack: a section at y = 100 in a stack at y = -40
        // lies at y = 60 in the view. Scrolling moves the stack, so a frame fetched before a
        // scroll is out of date afterwards.
        platform::CGRect f = section.rootGroup()->frame();
        const platform::CGPoint stack = view->groupSections()->frame().origin;
        f.origin.x += stack.x;
        f.origin.y += stack.y;
        return f;
    }
    double barWidth() const { return view->sysMeterBar()->size().width; }
    /** Frames as the drawing loop makes them: each starts with nothing asking to be drawn, or
     *  with a redraw asked for. */
    void frames(int n, bool redraw = false) {
        for (int i = 0; i < n; ++i) {
            pixwell.renderThread().setRequireRendering(redraw);
            view->preRenderSystemMetering();
        }
    }

    /** Waits until no other thread asks for frames (pictures and notices of a new track arrive
     *  late), so that the frames made here are the only ones that decide the meter. */
    void waitUntilNothingAsksForFrames() {
        // Asks for four quiet spans of 50 ms in a row, 200 ms together. A request for a frame in
        // between sets the count back to 0. After five seconds it returns even without quiet, so
        // that a busy machine cannot hang the test.
        auto& thread = pixwell.renderThread();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int quiet = 0; quiet < 4 && std::chrono::steady_clock::now() < giveUp;) {
            thread.setRequireRendering(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            quiet = thread.requireRendering() ? 0 : quiet + 1;
        }
    }

    bool idle = false;
    float cpu = 0, voices = 0;
    std::unique_ptr<InspectorView> view;
};

TEST_F(InspectorViewTest, ItSlidesOutOnlyWithASelectedTrack) {
    place();
    view->updateTrack();
    EXPECT_FALSE(view->extended()) << "no track: the inspector slides in";
    // Without a track, even an explicit request to open has to be refused.
    view->setExtended(true);
    EXPECT_FALSE(view->extended());
    for (InspectorSectionTemplate* section : view->touchableSections())
        EXPECT_FALSE(section->visible());
    EXPECT_EQ(view->titleNameLabel()->getText(), "");
    const auto track = addAudioTrack();
    select(track);
    view->setExtended(true);
    EXPECT_TRUE(view->extended());
    EXPECT_EQ(view->rootGroup()->frame().origin.x, 0);
    EXPECT_EQ(view->titleNumberLabel()->getText(), "1");
    // Losing the selection has to slide an open panel in by itself, with no call to
    // setExtended(false).
    select(nullptr);
    EXPECT_FALSE(view->extended());
    EXPECT_LT(view->rootGroup()->frame().origin.x, 0) << "slid in, a strip left at the edge";
}

TEST_F(InspectorViewTest, TheSectionsFollowTheTracksKindAndTheStackClosesTheGaps) {
    struct Case {
        bool midi;
        bool instrument;
        bool midiEffects;
    };
    place();
    // The MIDI track comes first, so the audio track's turn also checks that the two sections used
    // for MIDI alone are hidden again and leave no hole in the stack.
    for (const Case c : {Case{true, true, true}, Case{false, false, false}}) {
        select(c.midi ? std::shared_ptr<TrackTemplate>(addMidiTrack()) : addAudioTrack());
        EXPECT_EQ(view->sectionInstr()->visible(), c.instrument);
        EXPECT_EQ(view->sectionMidiEffects()->visible(), c.midiEffects);
        EXPECT_TRUE(view->sectionSends()->visible());
        const double gap = 4;
        // Walks down from the title with heights growing upwards: with the title's lower edge at
        // 600, the next visible section has to end at 596, and its own lower edge becomes the new
        // limit. Hidden sections are skipped, so space still reserved for one would show as a gap
        // that is too large.
        double top = view->groupTitle()->frame().origin.y;
        for (InspectorSectionTemplate* section : view->touchableSections()) {
            if (!section->visible()) continue;
            const platform::CGRect f = section->rootGroup()->frame();
            EXPECT_DOUBLE_EQ(f.origin.y + f.size.height, top - gap) << (c.midi ? "MIDI" : "audio");
            top = f.origin.y;
        }
    }
}

TEST_F(InspectorViewTest, ATouchOnTheSlidInStripSlidesItOutOpensTheSectionUnderItAndIsUsedUp) {
    place();
    select(addMidiTrack());
    view->setExtended(false);
    ASSERT_FALSE(view->extended());
    const platform::CGRect routing = frameOf(*view->sectionRouting());
    // The slid-in panel lies left of the screen's edge and only its right end shows, so the point
    // is taken 4 inside the routing section's right edge. The assertion below confirms that it can
    // be reached on screen.
    const platform::CGPoint strip{view->rootGroup()->frame().origin.x + routing.origin.x + routing.size.width - 4,
                                  routing.origin.y + routing.size.height / 2};
    ASSERT_GT(strip.x, 0);
    const auto touch = fingers.down(strip);
    view->touchBegan(*touch);
    EXPECT_TRUE(view->extended());
    EXPECT_TRUE(view->sectionRouting()->extended());
    // The touch that opens the panel must not go on to act on the section it has just revealed, so
    // neither the view nor the touch handler may still hold it.
    EXPECT_FALSE(view->isTouchedBy(*touch));
    EXPECT_EQ(pixwell.touchHandler().getTouchCount(), 0) << "the touch is consumed";
}

TEST_F(InspectorViewTest, ASliderDragNeverScrollsTheStackAndAVerticalDragElsewhereDoes) {
    // A height of 300 makes the stack taller than the panel. Without something to scroll, the
    // first half of the test would prove nothing.
    place(300);
    const auto track = addAudioTrack();
    select(track);
    const auto bus = AudioController::sharedInstance().addSendBus();
    SongTrackList(song()).addSendBusForAllTracks(bus, 0.5f, true);
    bus->addEffect(EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>());
    view->setExtended(true);
    view->sectionSends()->setExtended(true);
    view->sectionSends()->groupContent()->finishAnimations(); // unfolded at once: nothing draws here
    view->layoutSections();
    ASSERT_GT(view->groupSections()->scrollMaxPos().y, 0) << "the stack is taller than the panel";
    PWSlider& slider = *view->sectionSends()->levelSlider(0);
    const platform::CGRect sends = frameOf(*view->sectionSends());
    const platform::CGRect content = view->sectionSends()->groupContent()->frame();
    const platform::CGRect s = slider.getFrameIncludingHandle();
    const platform::CGPoint from{sends.origin.x + content.origin.x + s.origin.x + 0.2 * s.size.width,
                                 sends.origin.y + content.origin.y + s.origin.y + s.size.height / 2};
    const double y0 = view->groupSections()->position().y;
    // The finger moves as far up as it moves sideways, so the stack would have reason to scroll if
    // the slider did not keep the touch. The level rising above its initial 0.5 shows that the
    // slider really followed.
    gesture(*view, {from, {from.x + 30, from.y + 30}, {from.x + 60, from.y + 60}});
    EXPECT_EQ(view->groupSections()->position().y, y0);
    EXPECT_GT(track->bus()->getBusFeedOfOutput(bus.get())->level.load(), 0.5f);
    const platform::CGRect routing = frameOf(*view->sectionRouting());
    ASSERT_GT(routing.origin.y, 0) << "the routing section shows in the panel";
    const platform::CGPoint c{routing.origin.x + 20, routing.origin.y + routing.size.height / 2};
    // Moves straight up from a section without touching a slider. The position noted before the
    // first gesture still serves as the baseline, because that gesture was not to move the stack.
    gesture(*view, {c, {c.x, c.y + 30}, {c.x, c.y + 60}});
    EXPECT_GT(view->groupSections()->position().y, y0);
    EXPECT_FALSE(view->sectionRouting()->isTouched()) << "the scrolling touch was taken from the section";
}

TEST_F(InspectorViewTest, TheSystemMeterRefreshesEveryTenthFrameFallsSlowlyAndOnceWhenIdle) {
    place();
    select(addAudioTrack());
    view->setExtended(true);
    // A late request for a frame from another thread would make the meter refresh early and spoil
    // the count of frames below.
    waitUntilNothingAsksForFrames();
    const double full = 88; // width of the bar's layout entry
    cpu = 0.97f;
    frames(9);
    EXPECT_LE(barWidth(), 1) << "nine frames change nothing";
    // Nine frames have passed, so this single one is the tenth and triggers the refresh. The bar
    // rises to its full width in one step.
    frames(1);
    EXPECT_EQ(barWidth(), full);
    cpu = 0;
    frames(10);
    // The load is 0, yet the bar falls only from 88 to 84: 88 * 0.95 = 83.6, rounded to a whole
    // width.
    EXPECT_EQ(barWidth(), std::rint(full * 0.95)) << "the bar falls by 5 % per refresh";
    idle = true;
    frames(10);
    EXPECT_EQ(barWidth(), 1) << "emptied for the idle engine, never below the screen scale";
    cpu = 0.97f;
    // Thirty frames would be three refreshes of a running engine. With the engine idle, the high
    // load must not show.
    frames(30);
    EXPECT_EQ(barWidth(), 1) << "only once while idle";
    // The engine still counts as idle here. What lets the meter refresh is that the frame has to
    // be drawn in any case, without waiting for a tenth one.
    frames(1, true);
    EXPECT_EQ(barWidth(), full) << "a frame that redraws anyway refreshes at once";
}

TEST_F(InspectorViewTest, SwitchingTheMeterToPolyphonyEmptiesTheBarFirst) {
    place();
    select(addAudioTrack());
    cpu = 0.97f;
    view->updateSysMeterLevel();
    // A quarter of 88 is 22. If the bar kept the width from the processor load, its slow fall
    // would leave it at 84, so reaching 22 at once shows that it was emptied before the new mode
    // was drawn.
    voices = 0.25f;
    view->sysMeterTouched();
    EXPECT_EQ(view->sysMeterMode(), InspectorView::kPolyphonyMode);
    EXPECT_EQ(view->sysMeterLabel()->getText(), "POLY");
    EXPECT_EQ(barWidth(), 22);
}

TEST_F(InspectorViewTest, ARenameSavesAnUndoStepOnlyForAChangedName) {
    place();
    const auto track = addAudioTrack();
    track->setName(std::string("Drums"));
    select(track);
    view->renameTrack();
    const auto popup = lastPopup<PopupTextfieldView>();
    ASSERT_TRUE(popup);
    const auto ok = popup->okTextFieldBlock();
    ASSERT_TRUE(ok);
    // The popup's confirm block is called directly, as if the text had been entered. A name of
    // spaces and the unchanged name must not record an undo step.
    ok("   ");
    ok("Drums");
    EXPECT_TRUE(savesNow().empty());
    // The slash is dropped from the name, and the one real change records one step.
    ok("Drums/2");
    EXPECT_EQ(track->name().value_or(""), "Drums2");
    const std::vector<Save> renamed{{InspectorView::kUndoTrackRenamed, track->trackNumber()}};
    EXPECT_EQ(savesNow(), renamed);
}

TEST_F(InspectorViewTest, TheDelayedScrollToMidiEffectsAndThePanicButtonsReleaseRunOnTheMainThread) {
    place(300);
    select(addMidiTrack());
    view->setExtended(true);
    view->layoutSections();
    const double panel = GuiConstants::sharedInstance().getSize(739).height;
    // Heights grow upwards, so a lower edge below the panel's height means that the section would
    // be covered, which gives the scroll a reason to start.
    ASSERT_LT(view->sectionMidiEffects()->rootGroup()->getAbsoluteFrame().origin.y, panel)
        << "the section lies under the effect's panel";
    PWNodeGroup& stack = *view->groupSections();
    const auto scrolling = [&] { return stack.velocity().y != 0; };
    platform::post("toggleMidiEffectView", platform::UserInfo{{"slot", int64_t(0)}});
    // Runs the global queues past the delay while the main queue waits. A scroll started from a
    // background queue would show now; the right one starts only when waitFor() lets the main
    // thread work.
    ASSERT_TRUE(test::runGlobalQueuesAlone(0.4)); // past the scroll's delay
    EXPECT_FALSE(scrolling()) << "scrolled off the main thread";
    EXPECT_TRUE(test::waitFor(scrolling));

    view->panicButtonTouched();
    EXPECT_TRUE(view->btnPanic()->visible());
    // The same two steps for the panic button: past its press time it still has to be visible, and
    // it may hide only once the main thread gets its turn.
    ASSERT_TRUE(test::runGlobalQueuesAlone(InspectorView::kPanicPressSeconds + 0.3));
    EXPECT_TRUE(view->btnPanic()->visible()) << "hidden off the main thread";
    EXPECT_TRUE(test::waitFor([&] { return !view->btnPanic()->visible(); }));
}

} // namespace
} // namespace tonaro
