// The audio transpose popup: octaves, semitones and cents into one pitch factor, formant
// shift and order only with "Pro", taps and double taps on the sliders, Apply with one undo
// step, a touch outside that discards, and transpositions refused while the song is rebuilt.

#include "View/Popup/PopupAudioTransposeView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Popup/PopupController.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/View/Popup/ToolPopupTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupFinger;
using AudioTranspose = PopupAudioTransposeView;

// 0.6 s, just beyond the 0.5 s within which a second tap counts as a double tap.
constexpr uint64_t kPastDoubleTap = 600'000'000; // ns

/** A kind of audio region the popup leaves alone. */
class DerivedAudioRegion : public AudioRegion {};

struct TransposeRig {
    // The settings are shared between tests, so the default mode is fixed before the popup is
    // built. Without fades the popup appears and goes at once, and no test has to wait for an
    // animation.
    TransposeRig() {
        Settings::sharedInstance().setDefaultElastiqueMode(2);
        popup = std::make_shared<AudioTranspose>(scene.root(), recorder.services());
        popup->setAnimateFadeIn(false);
        popup->setAnimateFadeOut(false);
        popup->setX(512);
    }
    // The popup leaves the shared controller and is hidden before the tracks are cleared, so it is
    // no longer on screen when the song loses the regions it was editing.
    ~TransposeRig() {
        test::takeOffSharedController(popup);
        popup->setVisible(false);
        platform::MonitorGuard guard(song().tracksLock());
        song().tracks().clear();
    }

    static Song& song() { return Project::sharedInstance().song(); }
    static std::shared_ptr<test::CountingLane> addLane() { return test::appendCountingLane(song()); }
    // Puts the new region in the lane and in the rig's own list. The popup gets that list only in
    // openOn(), so regions have to be added before the popup is opened.
    template <typename Region = AudioRegion> std::shared_ptr<Region> addRegion(test::CountingLane& lane) {
        auto region = std::make_shared<Region>();
        region->setLength(192);
        lane.addRegion(region);
        regions.push_back(region);
        return region;
    }
    /** As the tool bar opens it on a region's settings. */
    void openOn(const SNStretchParams& p) {
        // The order matters. reset() drops what an earlier opening left. setPitch() makes the
        // shift follow the pitch, and whether a shift of its own is accepted depends on the
        // algorithm, so setShift() comes after both.
        popup->reset();
        popup->setRegions(regions);
        popup->setPitch(p.pitch);
        popup->setOrder(p.formantOrder);
        popup->setAlgorithm(p.algo);
        popup->setShift(p.formantShift);
        popup->setVisible(true);
    }
    /** The scene point on a slider's track for a value. */
    CGPoint onSlider(AudioTranspose::Slider s, float value) const {
        PWSlider* slider = popup->slider(s);
        const platform::CGRect f = slider->getAbsoluteFrame();
        // The value's share of the slider's range: 0 at the minimum, 1 at the maximum. A value
        // halfway between gives 0.5 and so the middle of the track.
        const double p = (value - slider->minValue()) / (slider->maxValue() - slider->minValue());
        return {f.origin.x + p * f.size.width, f.origin.y + f.size.height / 2};
    }
    void tapSlider(AudioTranspose::Slider s, float value) {
        // Moves the clock on first, so that two calls in a row are two single taps and not a
        // double tap, which would reset the slider.
        clock.advanceNanos(kPastDoubleTap);
        PopupFinger(scene, *popup).tap(onSlider(s, value));
    }

    // clockInstall keeps this clock's address, so the clock is declared first and destroyed last.
    // In the same way the scene and the recorder come before the popup that is built on them.
    platform::ManualClock clock;
    test::ClockInstall clockInstall{&clock};
    test::PopupScene scene;
    test::RecordingServices recorder;
    std::shared_ptr<AudioTranspose> popup;
    PopupToolView::RegionList regions;
};

TEST(PopupAudioTransposeView, APitchFactorSplitsIntoOctavesSemitonesAndCentsAndBack) {
    struct Case {
        double factor;
        int octaves, semitones, cents;
        double pitch;
    };
    // A factor becomes whole cents, then octaves of 1200, semitones of 100 and a rest. 1.5 is
    // about 701.96 cents, rounded to 702: 0, 7 and 2. 1.0003 is about 0.52 cents and rounds to 1.
    // Semitones stop at 11, so the 2400 cents of 4.0 split into 1200 + 1100 + 100. The outermost
    // factors 4.0 and 0.25 come back exactly, while 2.0 comes back as a power of the cent factor.
    const Case cases[] = {
        {1.5, 0, 7, 2, std::pow(AudioTranspose::kCentFactor, 702)},
        {2.0, 1, 0, 0, std::pow(AudioTranspose::kCentFactor, 1200)},
        {0.5, -1, 0, 0, std::pow(AudioTranspose::kCentFactor, -1200)},
        {4.0, 1, 11, 100, 4.0},
        {0.25, -1, -11, -100, 0.25},
        {1.0003, 0, 0, 1, AudioTranspose::kCentFactor},
        {1.0, 0, 0, 0, 1.0},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no slider keeps a value from the case before.
        TransposeRig rig;
        rig.popup->setPitch(c.factor);
        EXPECT_EQ(rig.popup->octaves(), c.octaves) << c.factor;
        EXPECT_EQ(rig.popup->semitones(), c.semitones) << c.factor;
        EXPECT_EQ(rig.popup->cents(), c.cents) << c.factor;
        EXPECT_DOUBLE_EQ(rig.popup->pitch(), c.pitch) << c.factor;
        EXPECT_DOUBLE_EQ(rig.popup->shift(), c.pitch) << "the shift follows the pitch";
        EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kOctaves)->value(), float(c.octaves));
        EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kCents)->value(), float(c.cents));
        EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kShift)->value(), float(c.pitch));
    }
}

TEST(PopupAudioTransposeView, SliderTapsSetWholeStepsAndADoubleTapGoesBackToNeutral) {
    TransposeRig rig;
    auto lane = rig.addLane();
    auto region = rig.addRegion(*lane);
    rig.openOn(region->elastiqueParams());
    rig.tapSlider(AudioTranspose::kSemitones, 7);
    rig.tapSlider(AudioTranspose::kCents, 2);
    // No octave, 7 semitones and 2 cents: 7 * 100 + 2 = 702.
    EXPECT_EQ(rig.popup->sumCents(), 702);
    EXPECT_DOUBLE_EQ(rig.popup->pitch(), std::pow(AudioTranspose::kCentFactor, 702));
    EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kShift)->value(), float(rig.popup->pitch()));
    EXPECT_EQ(rig.popup->valueLabel(AudioTranspose::kSemitones)->getText(), "7");

    // A second tap within 0.5 s, on the semitone slider, counts as a double tap there.
    rig.clock.advanceNanos(kPastDoubleTap);
    PopupFinger finger(rig.scene, *rig.popup);
    finger.tap(rig.onSlider(AudioTranspose::kCents, 50));
    // The two taps are on different sliders, yet the second counts as a double tap because only
    // the time between them matters. The semitones go from 7 to 0 and not to 3, while the first
    // tap's 50 cents stay.
    finger.tap(rig.onSlider(AudioTranspose::kSemitones, 3));
    EXPECT_EQ(rig.popup->semitones(), 0);
    EXPECT_EQ(rig.popup->cents(), 50);
    EXPECT_EQ(region->elastiqueParams().pitch, 1.0f) << "nothing applied before Apply";
    EXPECT_TRUE(rig.recorder.saves().empty());
}

TEST(PopupAudioTransposeView, FormantShiftAndOrderAreOfferedOnlyForPro) {
    struct Case {
        int32_t algorithm;
        float alpha;
        double shift; // after setShift(0.8) on an octave up
        float orderAfterTap;
    };
    // Algorithm 0 takes the shift of 0.8 and the tapped order of 512. With 1 and 2 the shift stays
    // tied to the pitch, here an octave up, and the order keeps its 128.
    for (const Case& c : {Case{0, 1.0f, 0.8, 512}, Case{1, 0.5f, std::pow(AudioTranspose::kCentFactor, 1200), 128},
                          Case{2, 0.5f, std::pow(AudioTranspose::kCentFactor, 1200), 128}}) {
        TransposeRig rig;
        rig.openOn({2.0f, 1, 1, 128, c.algorithm});
        rig.popup->setShift(0.8);
        EXPECT_DOUBLE_EQ(rig.popup->shift(), c.shift) << c.algorithm;
        for (AudioTranspose::Slider s : {AudioTranspose::kShift, AudioTranspose::kOrder}) {
            EXPECT_FLOAT_EQ(rig.popup->slider(s)->getAlpha(), c.alpha);
            EXPECT_FLOAT_EQ(rig.popup->valueLabel(s)->getAlpha(), c.alpha);
        }
        EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kOctaves)->getAlpha(), 1.0f);
        // The tap lands on the order slider in every case; where the slider is dimmed it must
        // change nothing.
        rig.tapSlider(AudioTranspose::kOrder, 512);
        EXPECT_EQ(rig.popup->order(), uint32_t(c.orderAfterTap)) << c.algorithm;
    }
}

TEST(PopupAudioTransposeView, OpeningOnARegionShowsItsSettings) {
    struct Case {
        int32_t algorithm;
        double shift;
    };
    // Both regions store a shift of 0.8. Algorithm 1 does not use a shift of its own, so the popup
    // shows the pitch factor 1.0 in its place.
    for (const Case& c : {Case{0, 0.8}, Case{1, 1.0}}) {
        TransposeRig rig;
        // The first value is the pitch; the last three are formant shift, formant order and
        // algorithm.
        rig.openOn({1.0f, 1, 0.8f, 64, c.algorithm});
        EXPECT_EQ(rig.popup->octaves(), 0);
        EXPECT_EQ(rig.popup->semitones(), 0);
        EXPECT_EQ(rig.popup->cents(), 0);
        EXPECT_EQ(rig.popup->pulldown()->selectedItem(), PopupToolView::itemOfAlgorithm(c.algorithm));
        // The region keeps 0.8 as a float, which differs from the double 0.8 by about 1.2e-8, so
        // an exact comparison would fail.
        EXPECT_NEAR(rig.popup->shift(), c.shift, 1e-6) << c.algorithm;
        EXPECT_EQ(rig.popup->order(), 64u);
    }
}

TEST(PopupAudioTransposeView, ApplyWritesEachPlainAudioRegionWithOneUndoStep) {
    TransposeRig rig;
    // Two plain regions share one lane and the derived one has a lane to itself, so the rebuild
    // counts show which lanes Apply went through.
    auto lane = rig.addLane(), other = rig.addLane();
    auto first = rig.addRegion(*lane), second = rig.addRegion(*lane);
    auto derived = rig.addRegion<DerivedAudioRegion>(*other);
    rig.openOn(first->elastiqueParams());
    PopupFinger finger(rig.scene, *rig.popup);
    // The popup still shows the region's own settings. Apply must then neither save nor rebuild,
    // or each touch would leave an empty undo step.
    finger.tap(PopupFinger::centreOf(rig.popup->applyBtn()));
    EXPECT_TRUE(rig.recorder.saves().empty()) << "nothing changed";
    EXPECT_EQ(lane->rebuilds, 0);

    rig.tapSlider(AudioTranspose::kOctaves, 1);
    // Set back after the slider was moved, so that only rebuilds made by Apply are counted.
    lane->rebuilds = 0;
    finger.tap(PopupFinger::centreOf(rig.popup->applyBtn()));
    EXPECT_EQ(rig.popup->applyBtn()->state(), 1) << "lit for a moment";
    const float octaveUp = float(std::pow(AudioTranspose::kCentFactor, 1200));
    EXPECT_EQ(first->elastiqueParams().pitch, octaveUp);
    EXPECT_EQ(second->elastiqueParams().pitch, octaveUp);
    EXPECT_EQ(derived->elastiqueParams().pitch, 1.0f) << "not a plain audio region";
    // One rebuild serves both changed regions of the lane. The other lane's only region was passed
    // over, so that lane is not rebuilt at all.
    EXPECT_EQ(lane->rebuilds, 1);
    EXPECT_EQ(other->rebuilds, 0);
    // A single save for two changed regions: one undo takes the whole Apply back.
    EXPECT_EQ(rig.recorder.saves(), (std::vector<test::RecordingServices::Save>{{48, 0}}));
}

TEST(PopupAudioTransposeView, ApplyChangesARegionUnderItsLanesLockWhichThePlaybackThreadReadsUnder) {
    TransposeRig rig;
    auto lane = rig.addLane();
    const auto region = rig.addRegion(*lane);
    rig.openOn(region->elastiqueParams());
    rig.tapSlider(AudioTranspose::kOctaves, 1);
    {
        test::LaneLockedReader playback(*lane, *region);
        // A read is awaited before Apply and again after it, so the reader is known to be at work
        // around the write.
        playback.waitForReads(1);
        PopupFinger(rig.scene, *rig.popup).tap(PopupFinger::centreOf(rig.popup->applyBtn()));
        playback.waitForReads(1);
    }
    // The reader ended with the block above, so this read needs no lock.
    EXPECT_EQ(region->elastiqueParams().pitch, float(std::pow(AudioTranspose::kCentFactor, 1200)));
}

TEST(PopupAudioTransposeView, ATouchOutsideDiscardsWhatWasNotApplied) {
    TransposeRig rig;
    auto lane = rig.addLane();
    auto region = rig.addRegion(*lane);
    PopupController& popups = PopupController::sharedInstance();
    // Shown through the shared controller and not by openOn(), because the test also follows the
    // controller's own record of whether a popup is visible.
    rig.popup->reset();
    rig.popup->setRegions(rig.regions);
    popups.showPopup(rig.popup, false);
    rig.tapSlider(AudioTranspose::kSemitones, 5);
    PopupFinger(rig.scene, *rig.popup).tap({5, 5});
    // The controller lets go of the popup by way of the main loop, so the loop is served until
    // that has happened, for five seconds at most.
    EXPECT_TRUE(platform::MainLoop::runUntil([&] { return !popups.isPopupVisible(); }, platform::Seconds(5)));
    EXPECT_EQ(region->elastiqueParams().pitch, 1.0f);
    EXPECT_TRUE(rig.recorder.saves().empty());
    // The popup must also drop its regions, or it would keep them alive and could still write to
    // them later.
    EXPECT_TRUE(rig.popup->regions().empty());
}

TEST(PopupAudioTransposeView, TranspositionsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void(TransposeRig&)> make;
    };
    const Edit edits[] = {
        {"apply", [](TransposeRig& rig) {
             PopupFinger(rig.scene, *rig.popup).tap(PopupFinger::centreOf(rig.popup->applyBtn()));
         }},
        {"OK", [](TransposeRig& rig) { rig.popup->okBtnTouched(); }},
        {"a slider applied at once", [](TransposeRig& rig) {
             rig.popup->setApplyImmediately(true);
             // The octave slider was tapped just before this edit. Without the pause, the press
             // below would count as a double tap and reset the slider.
             rig.clock.advanceNanos(kPastDoubleTap);
             PopupFinger finger(rig.scene, *rig.popup);
             // One drag passes three values, each of which would be applied at once. The refusal
             // must still be told only once for the whole drag.
             finger.down(rig.onSlider(AudioTranspose::kSemitones, 3));
             finger.move(rig.onSlider(AudioTranspose::kSemitones, 5));
             finger.move(rig.onSlider(AudioTranspose::kSemitones, 7));
             finger.up();
         }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // A new rig for each pair of state and edit, so saves and refusals are counted from
            // nothing.
            TransposeRig rig;
            auto lane = rig.addLane();
            const auto region = rig.addRegion(*lane);
            rig.openOn(region->elastiqueParams());
            // Moves the pitch an octave up, so that Apply and OK have a change to write and to be
            // refused.
            rig.tapSlider(AudioTranspose::kOctaves, 1);
            {
                // The queue is drained before this block ends, so work the edit handed to the main
                // loop also runs while the song is still being rebuilt.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig);
                platform::RunLoop::main().drain();
            }
            EXPECT_EQ(region->elastiqueParams().pitch, 1.0f) << "the song being replaced took the edit";
            EXPECT_TRUE(rig.recorder.saves().empty());
            EXPECT_EQ(rig.recorder.refusalsTold.load(), 1) << "the refused edit is told once";
            // The same edit again, now without a rebuild, must go through. This shows that the
            // refusal came from the rebuild and that the popup kept what was set in it.
            edit.make(rig);
            platform::RunLoop::main().drain();
            EXPECT_NE(region->elastiqueParams().pitch, 1.0f) << "after the rebuild the edit is made";
            EXPECT_FALSE(rig.recorder.saves().empty());
        }
    }
}

TEST(PopupAudioTransposeView, TheAlgorithmListPicksByItemAndKeepsItOnNoItem) {
    TransposeRig rig;
    rig.openOn({1, 1, 1, 128, 2});
    PopupFinger finger(rig.scene, *rig.popup);
    // A failed ASSERT leaves only this lambda, so a list that did not open is reported and the
    // test goes on.
    const auto openList = [&] {
        finger.tap(PopupFinger::centreOf(rig.popup->pulldown()));
        ASSERT_TRUE(rig.popup->pulldown()->open());
    };
    openList();
    // The same point outside the popup as in the discard test. While the list is open, the touch
    // closes the list and goes no further, and the algorithm stays as it was.
    finger.tap({5, 5});
    EXPECT_FALSE(rig.popup->pulldown()->open());
    EXPECT_EQ(rig.popup->algorithm(), 2);
    EXPECT_TRUE(rig.popup->visible()) << "closing the list is all that touch did";
    openList();
    const platform::CGRect f = rig.popup->pulldown()->getAbsoluteFrame();
    // The rows are one frame height apart, going down from the pulldown's own row. With an origin
    // at y 100 and a height of 30 the first item's middle is at 115, the second's at 85 and the
    // third's at 55.
    finger.tap({f.origin.x + 20, f.origin.y + f.size.height / 2 - 2 * f.size.height}); // third item
    EXPECT_EQ(rig.popup->algorithm(), PopupToolView::kAlgorithmPro);
    // Picking Pro lifts the dimming from the shift slider at once, without the popup being opened
    // again.
    EXPECT_FLOAT_EQ(rig.popup->slider(AudioTranspose::kShift)->getAlpha(), 1.0f);
}

} // namespace
} // namespace tonaro
