/*
 * Drives a whole MixerView through track changes, touches, notices and frame steps, and checks the
 * strips, the row's scrolling and the insert panel. Tests call show() first and then addTracks(),
 * which waits until the strips match the song. Drawing stays paused from then on, because touches
 * and tracks go on changing nodes that a frame would read. Rebuilds and refreshes can arrive
 * through queues, so tests that count on quiet strips call settleRebuilds() before they change
 * anything.
 */
#include "View/Mixer/MixerView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerInsertsView.h"
#include "View/Mixer/OutputChannelView.h"
#include "View/Popup/PopupController.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Mixer/MixerTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

constexpr double kScreenW = 1024, kMixerH = 385;

/** The mixer shown on a 1024-pixel-wide frame at the bottom of the screen. */
class MixerViewTest : public test::MixerFixture {
protected:
    // The base constructor has already loaded the layout constants, emptied the song and set two
    // outputs, so the mixer is built on that state.
    MixerViewTest() {
        mixer = std::make_shared<MixerView>(pixwell);
        mixer->setActions(recordingActions());
        mixer->setFrame({{0, 0}, {kScreenW, kMixerH}});
    }
    ~MixerViewTest() override {
        // Not animating, so the root leaves the scene with the mixer.
        mixer->rootGroup()->setVisible(false);
    }
    // The order matters: settling draws a few frames and then stops them, and only after that does
    // the mixer appear. Its slide is finished by hand since no frames run to play it.
    void show() {
        settleWithoutDrawing();
        mixer->setVisible(true);
        mixer->rootGroup()->finishAnimations();
    }
    /** Adds tracks and waits for the strips (rebuilds also run on the notices' queues). */
    void addTracks(int n) {
        // The strips are awaited by the song's total track count, not by n, so calls add up:
        // addTracks(2) and then addTracks(12) waits for 14 strips.
        for (int i = 0; i < n; ++i)
            addMidiTrack();
        mixer->updateTrackList();
        // A rebuild running elsewhere takes this one over: wait until none runs.
        ASSERT_TRUE(test::waitFor([&] {
            return !MixerView::updatingTrackList() && mixer->channels().size() == song().getTrackCount();
        }));
    }
    /** The notices of the new tracks are in: none rebuilds the strips later. */
    bool settleRebuilds() {
        // The global queues go first because their tasks may hand work to the main thread, which
        // is then delivered; last comes the wait for a rebuild which that work may have started. A
        // step that fails skips the rest and answers false.
        return test::runGlobalQueuesAlone() && testing::deliverQueuedWork() &&
               test::waitFor([&] { return !MixerView::updatingTrackList(); });
    }
    // The distance between the left edges of neighbouring strips: strip width plus gap. The first
    // strip starts one gap in, so the strip at index i stands at gap + i * pitch.
    double pitch() const {
        const GuiConstants& gc = GuiConstants::sharedInstance();
        return gc.getSize(962).width + gc.getPoint(960).x;
    }
    /** A strip node's centre in screen points. */
    platform::CGPoint onScreen(const ViewTemplate& strip, PWNode* node) const {
        // Each frame is relative to its parent, so the origins of mixer, row, strip and node are
        // added up. With the mixer at 0, the row at -100, a strip at 160 and a node at 10 that is
        // 40 wide, x is -100 + 160 + 10 + 20 = 90. The node must lie directly in the strip's root
        // group, as groups in between are not counted.
        const platform::CGRect s = strip.rootGroup()->frame();
        const platform::CGPoint row = mixer->groupChannels()->frame().origin;
        const platform::CGRect f = node->frame();
        const platform::CGPoint m = mixer->rootGroup()->frame().origin;
        return {m.x + row.x + s.origin.x + f.origin.x + f.size.width / 2,
                m.y + row.y + s.origin.y + f.origin.y + f.size.height / 2};
    }
    /** A point of a strip in screen points. */
    platform::CGPoint onScreen(const ViewTemplate& strip, platform::CGPoint p) const {
        const platform::CGPoint s = strip.rootGroup()->frame().origin;
        const platform::CGPoint row = mixer->groupChannels()->frame().origin;
        const platform::CGPoint m = mixer->rootGroup()->frame().origin;
        return {m.x + row.x + s.x + p.x, m.y + row.y + s.y + p.y};
    }
    // Plays a full touch in equal moves, the last of them exactly at the end point; 300 points in
    // 8 steps are 37.5 a move. With 0 steps no move is sent, which makes it a tap if both points
    // are the same.
    void drag(platform::CGPoint from, platform::CGPoint to, int steps) {
        const auto touch = fingers.down(from);
        mixer->touchBegan(*touch);
        for (int i = 1; i <= steps; ++i) {
            fingers.move(touch, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            mixer->touchMoved(*touch);
        }
        fingers.lift(touch, to);
        mixer->touchEnded(*touch);
        fingers.release(touch);
    }

    // Being a member of the derived fixture, this is released before the base's lock and lists,
    // which the mixer's recording actions write to.
    std::shared_ptr<MixerView> mixer;
    test::Fingers fingers{pixwell};
};

TEST_F(MixerViewTest, StripsAreReusedByListPosition) {
    show();
    addTracks(3);
    auto strips = mixer->channels();
    ASSERT_EQ(strips.size(), 3u);
    const auto first = strips[0];
    // Track numbers start at 1 while strips are indexed from 0, so this deletes the track of
    // strips[0]. The former second track then becomes number 1 and must show up in that same
    // strip.
    SongTrackList(song()).deleteTrack(song().getTrackNumber(1));
    mixer->updateTrackList();
    ASSERT_TRUE(
        test::waitFor([&] { return !MixerView::updatingTrackList() && mixer->channels().size() == 2; }));
    strips = mixer->channels();
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0], first) << "the strip stays and takes the track of its position";
    EXPECT_EQ(strips[0]->track(), song().getTrackNumber(1));
    const GuiConstants& gc = GuiConstants::sharedInstance();
    EXPECT_DOUBLE_EQ(strips[1]->rootGroup()->frame().origin.x, gc.getPoint(960).x + pitch());
}

TEST_F(MixerViewTest, OutputsStandRightAlignedUntilTheTracksPushThem) {
    show();
    addTracks(2);
    const auto outputs = mixer->outputChannels();
    const uint8_t n = Sonnery::sharedInstance().router().outputBusCount();
    ASSERT_EQ(outputs.size(), n);
    ASSERT_GT(n, 0);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double px = gc.getPoint(960).x, reserved = px + gc.getPoint(961).x;
    // The gap cancels out, leaving screen width - pitch * n - the right margin. With a pitch of
    // 80, two outputs and a margin of 10, the first output would stand at 1024 - 160 - 10 = 854.
    EXPECT_NEAR(outputs[0]->rootGroup()->frame().origin.x, px + (kScreenW - pitch() * n) - reserved, 1e-3);
    EXPECT_DOUBLE_EQ(mixer->groupChannels()->scrollMinPos().x, 0) << "everything fits";
    addTracks(12);
    const auto tracks = mixer->channels();
    // With 14 tracks there is no room left for right alignment, so the first output follows the
    // last track at the normal pitch.
    EXPECT_NEAR(mixer->outputChannels()[0]->rootGroup()->frame().origin.x,
                tracks.back()->rootGroup()->frame().origin.x + pitch(), 1e-3);
    // The row scrolls towards negative x by the width that does not fit. A pitch of 80 with 20
    // reserved would give 80 * 16 + 20 - 1024 = 276, so the limit would be -276. Rounding up keeps
    // a fraction of a pixel at the end reachable.
    EXPECT_DOUBLE_EQ(mixer->groupChannels()->scrollMinPos().x,
                     -std::ceil(pitch() * (14 + n) + reserved - kScreenW));
}

TEST_F(MixerViewTest, ScrollsOnlyToASelectedTrackOutOfView) {
    show();
    addTracks(14);
    TrackMediator::selectTrack(song().getTrackNumber(2));
    mixer->scrollToSelectedTrack();
    EXPECT_FALSE(mixer->groupChannels()->isMoving()) << "already in view";
    TrackMediator::selectTrack(song().getTrackNumber(13));
    mixer->scrollToSelectedTrack();
    // Checked right after the call, while the row is still on its way; either kind of motion
    // counts.
    EXPECT_TRUE(mixer->groupChannels()->isMoving() || mixer->groupChannels()->areAnimationsActive());
}

TEST_F(MixerViewTest, AFaderDragNeverScrollsAndSelectsItsTrack) {
    show();
    addTracks(14);
    const auto strip = mixer->channels()[1];
    const double x0 = mixer->groupChannels()->position().x;
    const float gain = strip->track()->bus()->gain();
    const platform::CGPoint centre = onScreen(*strip, strip->volumeSlider()->getCenterOfHandle());
    // The drag goes much further sideways than down, so it would scroll the row if the fader did
    // not hold on to the touch. The 40 points down are what changes the gain.
    drag(centre, {centre.x - 200, centre.y - 40}, 8);
    EXPECT_DOUBLE_EQ(mixer->groupChannels()->position().x, x0);
    EXPECT_NE(strip->track()->bus()->gain(), gain);
    EXPECT_EQ(song().selectedTrack(), strip->track());
}

TEST_F(MixerViewTest, ASwipeScrollsTheRowAndTapsNothing) {
    show();
    addTracks(14);
    const auto strip = mixer->channels()[3];
    const double x0 = mixer->groupChannels()->position().x;
    const platform::CGPoint mute = onScreen(*strip, strip->btnMute());
    drag(mute, {mute.x - 300, mute.y}, 8);
    // Swiping left makes the row's x smaller, towards scrollMinPos.
    EXPECT_LT(mixer->groupChannels()->position().x, x0);
    EXPECT_FALSE(strip->track()->mute()) << "no tap on the strip";
    EXPECT_FALSE(strip->isTouched());
}

TEST_F(MixerViewTest, TwoFingersSelectNothing) {
    show();
    addTracks(3);
    TrackMediator::selectTrack(song().getTrackNumber(1));
    const auto strip = mixer->channels()[2];
    // This finger stays down until after the tap below, so the mixer has two touches while the
    // mute button is worked.
    const auto other = fingers.down({900, 50});
    mixer->touchBegan(*other);
    const platform::CGPoint mute = onScreen(*strip, strip->btnMute());
    drag(mute, mute, 0);
    EXPECT_TRUE(strip->track()->mute()) << "the tap works the strip";
    EXPECT_EQ(song().selectedTrack(), song().getTrackNumber(1)) << "but selects nothing";
    fingers.lift(other, {900, 50});
    mixer->touchEnded(*other);
    fingers.release(other);
}

TEST_F(MixerViewTest, TheInsertPanelOpensBesideItsStripOrOnItsOtherSide) {
    show();
    addTracks(14);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    mixer->showInsertsView(1);
    // The reference is kept through hiding and showing again, so the checks below all look at one
    // panel object.
    MixerInsertsView& panel = *mixer->trackInserts();
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.track(), song().getTrackNumber(1));
    const double x1 = mixer->channels()[0]->rootGroup()->frame().origin.x;
    EXPECT_NEAR(panel.rootGroup()->frame().origin.x, x1 + gc.getPoint(958).x, 1e-3);
    mixer->hideInsertsView();
    EXPECT_FALSE(panel.visible());
    EXPECT_EQ(panel.track(), nullptr);
    // Strip 8 stands seven pitches right of the first, where a panel on the usual side would pass
    // 95 % of 1024, about 973. The panel therefore takes the offset for the other side.
    mixer->showInsertsView(8);
    const double x8 = mixer->channels()[7]->rootGroup()->frame().origin.x;
    EXPECT_NEAR(panel.rootGroup()->frame().origin.x, x8 + gc.getPoint(957).x, 1e-3)
        << "it would reach past 95 % of the screen";
    // Neither call may move, hide or refill the panel, so it must still show track 8 from the last
    // accepted call.
    mixer->showInsertsView(0);
    mixer->showInsertsView(99);
    EXPECT_EQ(panel.track(), song().getTrackNumber(8)) << "0 and numbers beyond the strips are ignored";
}

TEST_F(MixerViewTest, AVolumeOrPanChangeRefreshesTheStripOfItsTrackAlone) {
    // Member pointers let volume and pan go through the same steps. The change goes through the
    // track, which tells the mixer, while setLevel writes to the bus directly, which does not.
    struct Case {
        const char* what;
        void (*change)(TrackTemplate&, float);
        PWSlider* (ChannelView::*slider)() const;
        float (SNBus::*level)() const;
        void (SNBus::*setLevel)(float);
    } cases[] = {
        {"volume", [](TrackTemplate& t, float v) { t.setVolume(v); }, &ChannelView::volumeSlider, &SNBus::gain,
         &SNBus::setGain},
        {"pan", [](TrackTemplate& t, float v) { t.setPan(v); }, &ChannelView::panSlider, &SNBus::pan,
         &SNBus::setPan},
    };
    show();
    addTracks(3);
    // A late rebuild could refresh the first strip too and show the value written behind the
    // mixer's back, failing the test for the wrong reason.
    ASSERT_TRUE(settleRebuilds());
    const auto strips = mixer->channels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = song().getTrackNumber(1), second = song().getTrackNumber(2);
        // A change the mixer is not told of: only a refresh of every strip would show it.
        const float firstShown = (*strips[0].*c.slider)()->value();
        (*first->bus().*c.setLevel)(0.25f);
        c.change(*second, 0.5f);
        ASSERT_FLOAT_EQ((*second->bus().*c.level)(), 0.5f);
        // Comparing with == is exact here because 0.5 has an exact float value. Once this strip
        // has followed, the refresh has run and the first strip can be judged.
        ASSERT_TRUE(test::waitFor([&] { return (*strips[1].*c.slider)()->value() == 0.5f; }))
            << "the strip of the changed track did not follow";
        EXPECT_EQ((*strips[0].*c.slider)()->value(), firstShown) << "the other strips were refreshed too";
    }
}

// Automation moves the faders of every track each tick: a strip out of view is refreshed once
// the row brings it into view, as the frame step asks, not for each notice.
TEST_F(MixerViewTest, AStripOutOfViewIsRefreshedWhenTheRowBringsItIntoView) {
    show();
    addTracks(14);
    ASSERT_TRUE(settleRebuilds());
    const auto strips = mixer->channels();
    const std::shared_ptr<ChannelView> near = strips[1], far = strips[13];
    // More than three pitches are hidden on the right. The two outputs take up the last two, and
    // the third from the end is the far strip.
    ASSERT_LT(mixer->groupChannels()->scrollMinPos().x, -3 * pitch()) << "the last strips lie out of view";
    near->track()->setVolume(0.5f);
    far->track()->setVolume(0.5f);
    ASSERT_TRUE(test::waitFor([&] { return near->volumeSlider()->value() == 0.5f; }));
    // The near strip has shown its change, but work for the far one may still be queued; it is
    // delivered now so that it cannot arrive later and pass for a refresh by a frame.
    ASSERT_TRUE(testing::deliverQueuedWork());
    // The app's frames: each one's step on the main thread refreshes what came into view.
    GuiController::Views views;
    views.mixerView = mixer;
    GuiController frames(views, pixwell, PopupController::sharedInstance(), GuiConstants::sharedInstance(),
                         nullptr);
    // This first step runs with the far strip still hidden, so the refresh after the next step can
    // only come from the row having moved.
    frames.frameStep();
    EXPECT_NE(far->volumeSlider()->value(), 0.5f) << "refreshed out of view";
    mixer->groupChannels()->setPosition({mixer->groupChannels()->scrollMinPos().x, 0});
    frames.frameStep();
    EXPECT_EQ(far->volumeSlider()->value(), 0.5f) << "not refreshed by the frame that brought it into view";
}

TEST_F(MixerViewTest, TheRebuildForNewOutputsAndTheLevelResetAfterHidingRunOnTheMainThread) {
    show();
    addTracks(1);
    // A third output: the rebuild adds its strip.
    Sonnery::sharedInstance().router().setOutputBusCount(kOutputs + 1);
    platform::post("SNAudioOutputsChanged");
    // The main loop is not served here, so a rebuild done directly on a global queue would already
    // show three outputs, while one handed to the main thread is still waiting.
    ASSERT_TRUE(test::runGlobalQueuesAlone());
    EXPECT_EQ(mixer->outputChannels().size(), size_t(kOutputs)) << "rebuilt off the main thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    ASSERT_TRUE(test::waitFor([&] { return !MixerView::updatingTrackList(); }));
    EXPECT_EQ(mixer->outputChannels().size(), size_t(kOutputs + 1));

    // Hidden, the strips' meters are emptied once the slide has gone.
    PWNode& bar = *mixer->channels()[0]->levelBar(0);
    // The meter is given a height by hand, so that emptying it is a visible change from 10 to 0.
    bar.setSize({bar.size().width, 10});
    mixer->setVisible(false);
    // Half a second lets the delayed reset come due on the global queues while the main thread is
    // held back, so the bar must still be 10 high.
    ASSERT_TRUE(test::runGlobalQueuesAlone(0.5));
    EXPECT_EQ(bar.size().height, 10) << "emptied off the main thread";
    EXPECT_TRUE(test::waitFor([&] { return bar.size().height == 0; }));
}

} // namespace
} // namespace tonaro
