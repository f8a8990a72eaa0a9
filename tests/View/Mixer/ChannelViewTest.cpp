/*
 * Drives one mixer channel strip as a user would, with simulated touches or direct calls to its
 * button handlers, and checks three things: the state of the track and its bus, what the strip
 * shows, and which undo saves and popups it asks for. The fixture gives the strip recording
 * actions, so saves and popups land in lists that the tests read. Values set straight on the track
 * or bus reach the controls through `strip->update()`, so tests call it before they read a label
 * or grab a handle. Two long tests run the same edits while the song is being rebuilt, where they
 * must be refused, and afterwards, where fresh edits must work again.
 */
#include "View/Mixer/ChannelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/Project/Project.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Mixer/MixerTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::MixerFixture;

/** One strip on the first track of the shared song, in a visible parent. */
class ChannelStrip : public MixerFixture {
protected:
    // The actions are set before the track, and the frame comes last; the touch helpers take their
    // points from the node frames, so they rely on this size.
    ChannelStrip() {
        parent = pixwell.addGroupAtZ(1);
        strip = std::make_unique<ChannelView>(pixwell, parent, 1);
        strip->setActions(recordingActions());
        track = addAudioTrack();
        strip->setTrack(track);
        strip->setFrame({{0, 0}, GuiConstants::sharedInstance().getSize(962)});
    }

    platform::CGPoint centreOf(PWNode* node) {
        const platform::CGRect f = node->frame();
        return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    }
    void tap(PWNode* node) {
        // A touch goes through a fixed order here: down, began, lift, ended, release. The touch
        // object is passed to `touchEnded` before it is released.
        const auto touch = fingers.down(centreOf(node));
        strip->touchBegan(*touch);
        fingers.lift(touch, centreOf(node));
        strip->touchEnded(*touch);
        fingers.release(touch);
    }
    /** A fader drag from the handle's centre up by `dy` in `steps` moves. */
    void dragFader(double dy, int steps) {
        const platform::CGPoint from = strip->volumeSlider()->getCenterOfHandle();
        const auto touch = fingers.down(from);
        strip->touchBegan(*touch);
        for (int i = 1; i <= steps; ++i) {
            // Moves are spaced evenly from the starting point, so the last one already reaches
            // `dy` and the lift adds no further travel. A negative `dy` lowers the fader.
            fingers.move(touch, {from.x, from.y + dy * i / steps});
            strip->touchMoved(*touch);
        }
        fingers.lift(touch, {from.x, from.y + dy});
        strip->touchEnded(*touch);
        fingers.release(touch);
    }
    void freeze() { track->setFrozenByTrack(addAudioTrack()); }
    /** The output bus numbers of the strip's track, as text. */
    std::string outputs() const {
        std::string text;
        for (const uint8_t bus : track->getOutputBusNumbers())
            text += " " + std::to_string(bus);
        return text;
    }
    /** Opens the output selector and taps the button of pair `i`. */
    void chooseOutputPair(uint16_t i) {
        // Four outputs make the low pairs selectable. The router is shared by the whole process,
        // so the count stays at 4 after this helper returns.
        Sonnery::sharedInstance().router().setOutputBusCount(4);
        strip->outputLabelTouched();
        const auto popup = lastPopup<PopupBtnMatrixView>();
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(popup);
        popup->update();
        // Button frames are relative to the popup's root group, so the root's origin has to be
        // added to get a touch point.
        const platform::CGRect root = popup->rootGroup()->frame(), f = popup->buttons()[i]->frame();
        const platform::CGPoint p{root.origin.x + f.origin.x + f.size.width / 2,
                                  root.origin.y + f.origin.y + f.size.height / 2};
        const auto touch = fingers.down(p);
        popup->touchBegan(*touch);
        fingers.lift(touch, p);
        popup->touchEnded(*touch);
        fingers.release(touch);
    }

    PWNodeGroup* parent = nullptr;
    test::Fingers fingers{pixwell};
    std::unique_ptr<ChannelView> strip;
    std::shared_ptr<SoundLane> track;
};

TEST_F(ChannelStrip, FaderLawPutsUnityAtSevenTenthsAndTwelveDecibelsAtTheTop) {
    // The law is gain = kMaxGain * position^4. With kMaxGain at about 3.98, which is 12 dB, unity
    // lies at the fourth root of 1 / 3.98, about 0.708.
    EXPECT_FLOAT_EQ(ChannelView::faderPositionForGain(ChannelView::kMaxGain), 1.0f);
    EXPECT_NEAR(ChannelView::faderPositionForGain(1.0f), 0.708f, 0.001f);
    EXPECT_NEAR(PWSlider::valueFractionForPosition(PWSlider::kFourthPower, 0.708f) * ChannelView::kMaxGain,
                1.0f, 0.01f);
    EXPECT_NEAR(20 * std::log10(ChannelView::kMaxGain), 12.0f, 1e-4f);
}

TEST_F(ChannelStrip, VolumeLabelFormsDownToMinusInfinity) {
    // The text is 20 * log10(gain), so 0.5 gives -6.02. From -100 dB down one decimal is shown
    // instead of two, and the cut to minus infinity falls between 1e-9 and 9e-10.
    const struct {
        float gain;
        const char* text;
    } cases[] = {{1.0f, "0.00"},    {ChannelView::kMaxGain, "12.00"},
                 {0.5f, "-6.02"},   {1e-5f, "-100.0"},
                 {1e-9f, "-180.0"}, {9e-10f, "-∞"},
                 {0.0f, "-∞"}};
    for (const auto& c : cases) {
        track->bus()->setGain(c.gain);
        strip->update();
        EXPECT_EQ(strip->volumeLabel()->getText(), c.text) << c.gain;
    }
}

TEST_F(ChannelStrip, OutputLabelForms) {
    // Bus n stands for channels 2n-1 and 2n, so bus 5 reads 9/10. With several buses the first one
    // is named and a plus added; from two-digit channels the second number is dropped to keep it
    // short, as in 11+ for buses 6 and 7.
    const struct {
        std::vector<uint8_t> buses;
        const char* text;
    } cases[] = {{{}, "-/-"}, {{1}, "1/2"}, {{1, 2}, "1/2+"}, {{5}, "9/10"}, {{6, 7}, "11+"}, {{2}, "3/4"}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelView::outputLabelText(c.buses), c.text);
}

TEST_F(ChannelStrip, ButtonStatesFollowTheTrackAndTheHighlightAndAreMaskedWhenFrozen) {
    track->setMute(true);
    track->setSolo(true);
    track->setArmed(true);
    strip->update();
    EXPECT_EQ(strip->btnMute()->state(), 1);
    EXPECT_EQ(strip->btnSolo()->state(), 1);
    EXPECT_EQ(strip->btnArm()->state(), 1);
    strip->setHighlighted(true);
    // The state combines two flags: 1 for on and 2 for highlighted, so a lit button on a
    // highlighted strip is 3. The background has no on flag and goes to 1.
    EXPECT_EQ(strip->btnMute()->state(), 3);
    EXPECT_EQ(strip->bg()->state(), 1);
    // The track stays muted, soloed and armed in the model; freezing changes what the buttons
    // show, which is why 3 drops to 2 below.
    freeze();
    strip->update();
    for (PWNode* button :
         {strip->btnMute(), strip->btnSolo(), strip->btnArm(), strip->btnRead(), strip->btnWrite()})
        EXPECT_EQ(button->state(), 2) << "frozen: off, highlighted";
    // On a frozen strip the handlers must leave the model alone and save nothing, even when they
    // are called directly and not through a touch.
    strip->muteBtnTouched();
    strip->armBtnTouched();
    strip->volumeSliderDoubleTapped();
    EXPECT_TRUE(track->mute());
    EXPECT_TRUE(track->armed());
    EXPECT_TRUE(savesNow().empty());
}

TEST_F(ChannelStrip, ReadAndWriteButtonsToggleTheTrackMode) {
    const int32_t target = TrackMediator::trackTarget(track->trackNumber());
    Automator& automator = Automator::sharedInstance();
    // The write button sets mode 2, or goes back to 1 if 2 is already set. The read button turns 0
    // into 1 and either other mode into 0, so pressing it in mode 2 switches straight to 0.
    const struct {
        int32_t from;
        bool write;
        int32_t to;
    } cases[] = {{0, true, 2}, {2, true, 1}, {1, true, 2}, {0, false, 1}, {1, false, 0}, {2, false, 0}};
    for (const auto& c : cases) {
        automator.setMode(c.from, target);
        strip->readWriteBtnTouched(c.write);
        EXPECT_EQ(automator.getModeForTarget(target), c.to) << c.from << (c.write ? " write" : " read");
    }
    // Each of the six presses changes the mode and so makes one save of its own.
    EXPECT_EQ(savesNow().size(), std::size(cases));
    EXPECT_EQ(savesNow().front(), std::make_pair(ChannelView::kUndoAutomationMode, track->trackNumber()));
}

TEST_F(ChannelStrip, AFaderDragSetsTheGainByTheLawAndSavesOnceAtTheEnd) {
    track->bus()->setGain(1.0f);
    // The drag starts at the handle, so the handle must first move to the gain that was set
    // directly on the bus.
    strip->update();
    settleWithoutDrawing();
    const double travel = strip->volumeSlider()->size().height;
    dragFader(-0.2 * travel, 5);
    // Unity sits at 0.708 and the drag goes down by 0.2 of the travel, to 0.508. That gives 3.98 *
    // 0.508^4, about 0.265. The tolerance leaves room for the handle's exact position.
    const float expected = ChannelView::kMaxGain * std::pow(0.708f - 0.2f, 4.0f);
    EXPECT_NEAR(track->bus()->gain(), expected, 0.02f);
    // Five moves write the gain but the save comes once, at the lift.
    ASSERT_EQ(savesNow().size(), 1u);
    EXPECT_EQ(savesNow()[0], std::make_pair(ChannelView::kUndoVolume, track->trackNumber()));
    EXPECT_EQ(strip->volumeLabel()->getText(), TrackTemplate::getStringForVolume(track->bus()->gain()));
}

TEST_F(ChannelStrip, DoubleTapReturnsToUnityAndDoesNothingAtUnity) {
    track->bus()->setGain(1.0f);
    strip->volumeSliderDoubleTapped();
    EXPECT_TRUE(savesNow().empty()) << "at unity nothing is saved";
    track->bus()->setGain(0.25f);
    strip->update();
    settleWithoutDrawing();
    // Time is stepped by hand, so the two taps are 0.1 seconds apart however slowly the test runs.
    test::SteppedClock clock;
    const platform::CGPoint handle = strip->volumeSlider()->getCenterOfHandle();
    for (int i = 0; i < 2; ++i) {
        const auto touch = fingers.down(handle);
        strip->touchBegan(*touch);
        fingers.lift(touch, handle);
        strip->touchEnded(*touch);
        fingers.release(touch);
        clock.advanceSeconds(0.1);
    }
    EXPECT_FLOAT_EQ(track->bus()->gain(), 1.0f);
    const auto saves = savesNow();
    // The first tap ends a motionless drag with its save; the second is the double tap's one.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves.back().first, ChannelView::kUndoVolume);
}

TEST_F(ChannelStrip, SavedEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    Project& project = Project::sharedInstance();
    const int32_t target = TrackMediator::trackTarget(track->trackNumber());
    Automator& automator = Automator::sharedInstance();
    settleWithoutDrawing();
    const double travel = strip->volumeSlider()->size().height;
    // `what` names the edit in failure messages, and `make` performs it through the strip's own
    // entry points.
    struct Edit {
        const char* what;
        std::function<void()> make;
        bool saved = true; // else the song keeps it without a save of the strip's
    };
    const Edit edits[] = {
        {"read", [&] { strip->readWriteBtnTouched(false); }},
        {"write", [&] { strip->readWriteBtnTouched(true); }},
        {"a fader drag", [&] { dragFader(-0.2 * travel, 5); }},
        {"the fader's double tap", [&] { strip->volumeSliderDoubleTapped(); }},
        {"the pan's double tap", [&] { strip->panSliderDoubleTapped(); }},
        {"mute", [&] { strip->muteBtnTouched(); }, false},
        {"solo", [&] { strip->soloBtnTouched(); }, false},
        {"arm", [&] { strip->armBtnTouched(); }, false},
        {"monitor", [&] { strip->monitorBtnTouched(); }, false},
        {"an output pair", [&] { chooseOutputPair(1); }, false},
    };
    // Puts everything the edits can touch into one text, so a single comparison shows whether any
    // part of the song changed, including a part the edit was not meant to reach.
    const auto shown = [&] {
        return std::to_string(automator.getModeForTarget(target)) + " " +
               std::to_string(track->bus()->gain()) + " " + std::to_string(track->bus()->pan()) +
               (track->mute() ? " muted" : "") + (track->solo() ? " solo" : "") +
               (track->armed() ? " armed" : "") + (track->isMonitoring() ? " monitoring" : "") + " outputs" +
               outputs();
    };
    const auto& cases = testing::kRebuildStates;
    // The refused passes come first, one for each rebuild state. The pass with `rebuilt` false
    // then shows that the strip accepts edits again afterwards.
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : cases) {
            // `&c != cases` is true from the second element on, so the pass after the rebuild runs
            // for the first state and then stops.
            if (!rebuilt && &c != cases) break; // once after
            for (const Edit& edit : edits) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + edit.what);
                // Each edit starts from values it is bound to change: mode 0 for the read and
                // write buttons, a gain away from unity and a pan off centre for the double taps,
                // and all switches off. Without this an accepted edit could look like a refused
                // one.
                automator.setMode(0, target);
                track->bus()->setGain(0.25f);
                track->bus()->setPan(0.5f);
                song().setTrackMute(track, false);
                song().setTrackSolo(track, false);
                track->setArmed(false);
                track->setMonitoring(false, false);
                // Goes back to one output bus, as an earlier round may have added a second.
                while (track->getOutputBusNumbers().size() > 1)
                    track->removeOutputBusNumber(track->getOutputBusNumbers().back());
                strip->update();
                const std::string before = shown();
                {
                    // `saves` and `popups` are read and cleared under the fixture's lock. The
                    // block ends before the edit so that the lock is not held while the strip
                    // runs.
                    std::lock_guard guard(lock);
                    saves.clear();
                    popups.clear();
                }
                std::string during;
                {
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    edit.make();
                    during = shown(); // the rebuild's end may arm the selected track
                }
                std::lock_guard guard(lock);
                if (!rebuilt) {
                    // This is the counterpart of the refusal check: it proves that the same call
                    // does change the song when no rebuild is under way.
                    EXPECT_NE(during, before) << "the edit is made";
                    if (edit.saved) EXPECT_FALSE(saves.empty());
                    continue;
                }
                EXPECT_EQ(during, before) << "the song being replaced took the edit";
                EXPECT_TRUE(saves.empty());
                // Warnings are counted by their icon and not by the size of the list, because
                // choosing an output pair also opens the selector popup.
                EXPECT_EQ(
                    std::count_if(popups.begin(), popups.end(),
                                  [](const auto& popup) { return popup->icon() == "popup_icon_warning"; }),
                    1)
                    << "the refused edit is told once";
            }
        }
    }
}

TEST_F(ChannelStrip, AFaderOrPanDragThatARebuildMeetsWritesAndSavesNothingFromThereToldOnce) {
    Project& project = Project::sharedInstance();
    settleWithoutDrawing();
    struct Drag {
        const char* what;
        // A pointer to the getter lets one loop body drive either slider; `by` then picks the
        // axis, with the fader moving down and the pan to the right.
        PWSlider* (ChannelView::*slider)() const;
        platform::CGPoint by; // one move's, in the slider's lengths
    };
    const Drag drags[] = {
        {"the fader", &ChannelView::volumeSlider, {0, -0.1}},
        {"the pan", &ChannelView::panSlider, {0.1, 0}},
    };
    const auto shown = [&] { return std::to_string(track->bus()->gain()) + " " + std::to_string(track->bus()->pan()); };
    // The finger may leave the slider during the rebuild or after it. In the second case the same
    // touch goes on once the new song is in place, and it must still write nothing.
    for (const bool liftedDuringRebuild : {true, false}) {
        for (const Drag& drag : drags) {
            SCOPED_TRACE(std::string(drag.what) + (liftedDuringRebuild ? ", lifted during the rebuild" : ", lifted after it"));
            track->bus()->setGain(0.5f);
            track->bus()->setPan(0.0f);
            strip->update();
            {
                std::lock_guard guard(lock);
                saves.clear();
                popups.clear();
            }
            PWSlider& slider = *((*strip).*drag.slider)();
            const platform::CGPoint from = slider.getCenterOfHandle();
            const platform::CGSize size = slider.size();
            // Points are counted from where the touch began and not from the last move, so step 3
            // lies 0.3 of the slider's length away.
            const auto step = [&](int n) {
                return platform::CGPoint{from.x + n * drag.by.x * size.width, from.y + n * drag.by.y * size.height};
            };
            const auto touch = fingers.down(from);
            strip->touchBegan(*touch);
            const auto moveTo = [&](int n) {
                fingers.move(touch, step(n));
                strip->touchMoved(*touch);
            };
            const auto lift = [&](int n) {
                fingers.lift(touch, step(n));
                strip->touchEnded(*touch);
                fingers.release(touch);
            };
            const std::string untouched = shown();
            moveTo(1);
            const std::string before = shown();
            // Without a first move that really writes, the comparison at the end would also pass
            // for a slider that never worked.
            ASSERT_NE(before, untouched) << "the move before the rebuild writes";
            {
                const testing::SongBeingRebuilt beingRebuilt(project, false);
                moveTo(2);
                moveTo(3);
                if (liftedDuringRebuild) lift(3);
            }
            if (!liftedDuringRebuild) {
                // The rebuild is over here, but this drag began in the replaced song, so it stays
                // refused until the finger is lifted.
                moveTo(4);
                lift(4);
            }
            EXPECT_EQ(shown(), before) << "a move from the rebuild on wrote the song";
            std::lock_guard guard(lock);
            // The first move did change the gain or pan, yet even that is not saved at the lift,
            // since the song it belonged to has been replaced.
            EXPECT_TRUE(saves.empty()) << "a step of the replaced song";
            // Two or three moves are refused in one drag, and the user hears of it once and not
            // for each move.
            EXPECT_EQ(popups.size(), 1u) << "told once";
        }
    }
}

TEST_F(ChannelStrip, MetersFollowThePowerLawFallSlowlyAndClipTheirTextureInPlace) {
    const double full = GuiConstants::sharedInstance().getSize(982).height;
    const auto texture = strip->levelBar(0)->getTextureForState(0);
    const bool noClip[2] = {false, false};
    // Bar height is level^0.2 of the full height: 0.5 gives about 0.87. Levels under 4e-9 count as
    // silence, while 4e-9 itself already shows about 0.02, and levels over 1 stop at full height.
    const struct {
        float level;
        float fraction;
    } rising[] = {
        {3.9e-9f, 0.0f}, {4e-9f, std::pow(4e-9f, 0.2f)}, {0.5f, std::pow(0.5f, 0.2f)}, {2.0f, 1.0f}};
    for (const auto& c : rising) {
        // Bars fall slowly, so a height left over from an earlier round could hide the next one's
        // result; each level therefore starts from a reset.
        strip->resetLevelBars();
        const float levels[2] = {c.level, c.level};
        strip->drawLevels(levels, noClip);
        EXPECT_NEAR(strip->levelBar(0)->size().height, full * c.fraction, 1e-3) << c.level;
    }
    const float silence[2] = {0, 0};
    // The last level above left the bars full, so one silent update takes them to 0.95 and not to
    // 0.
    strip->drawLevels(silence, noClip);
    EXPECT_NEAR(strip->levelBar(1)->size().height, full * 0.95, 1e-3) << "falls 5 % per update";
    EXPECT_TRUE(strip->levelBar(1)->clipping());
    EXPECT_NEAR(strip->levelBar(1)->clippingRect().size.height, 0.95, 1e-3)
        << "the lower 95 % of the texture";
    EXPECT_EQ(strip->levelBar(0)->getTextureForState(0), texture) << "never a new texture";
    // The clip flags are per channel, so the left light must come on without the right one.
    const bool clip[2] = {true, false};
    strip->drawLevels(silence, clip);
    EXPECT_TRUE(strip->clippingLight(0)->visible());
    EXPECT_FALSE(strip->clippingLight(1)->visible());
}

TEST_F(ChannelStrip, DraggingTheFaderClearsTheClipLights) {
    track->bus()->setLevelMetering(true);
    const bool clip[2] = {true, true};
    const float levels[2] = {0.5f, 0.5f};
    // The lights are switched on by hand here, without any audio having clipped.
    strip->drawLevels(levels, clip);
    ASSERT_TRUE(strip->clippingLight(0)->visible());
    settleWithoutDrawing();
    dragFader(-20, 2);
    // The lights go out some time after the drag, not within the touch calls, so the test waits
    // for it.
    EXPECT_TRUE(test::waitFor([&] { return !strip->clippingLight(0)->visible(); }))
        << "the bus's clipping is reset and the meters redrawn";
}

TEST_F(ChannelStrip, OutputSelectorEnablesOnlyTheEnginesOutputs) {
    strip->outputLabelTouched();
    const auto popup = lastPopup<PopupBtnMatrixView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->buttons().size(), 13u);
    // The count is read and not assumed, because other tests change it on the shared router.
    const uint8_t n = Sonnery::sharedInstance().router().outputBusCount();
    popup->update();
    const auto state = [&](uint16_t i) { return popup->buttons()[i]->state(); };
    for (uint16_t i = 0; i < 12; ++i)
        if (i >= n) {
            EXPECT_EQ(state(i), PopupBtnMatrixView::kDisabledState) << i;
        }
    // The button after the twelve pairs needs at least two outputs to be of use, so it is disabled
    // when there are fewer.
    EXPECT_EQ(state(12) == PopupBtnMatrixView::kDisabledState, n < 2);
}

TEST_F(ChannelStrip, ArmingLeavesTheSelectionAloneWhileOtherTapsAllowIt) {
    tap(strip->btnArm());
    EXPECT_TRUE(track->armed());
    EXPECT_FALSE(strip->allowSelection());
    // The flag belongs to the latest tap: the mute tap has to set it back to true after the arm
    // tap cleared it.
    tap(strip->btnMute());
    EXPECT_TRUE(track->mute());
    EXPECT_TRUE(strip->allowSelection());
}

TEST_F(ChannelStrip, ATapEndingOnAButtonThatDidNotStartThereIsNoTap) {
    // The finger goes down on solo and up on mute. A button acts when the touch both begins and
    // ends on it, so neither may change.
    const auto touch = fingers.down(centreOf(strip->btnSolo()));
    strip->touchBegan(*touch);
    fingers.lift(touch, centreOf(strip->btnMute()));
    strip->touchEnded(*touch);
    EXPECT_FALSE(track->mute());
    EXPECT_FALSE(track->solo());
}

TEST_F(ChannelStrip, ATappedInsertsButtonLightsAndAsksForThePanelOnTheMainThread) {
    // Starts at -1 so that three outcomes can be told apart: not asked yet, asked off the main
    // thread (0) and asked on it (1).
    std::atomic<int> askedOnMain{-1};
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        "showMixerInsertsView", nullptr, [&](const auto&) { askedOnMain = platform::isMainThread(); });
    const uint16_t unlit = strip->btnEffect()->state();
    tap(strip->btnEffect());
    // Background work runs first, on its own. The button and the popup flag must not have changed
    // by then, which shows that the change waits for the main thread's queue.
    ASSERT_TRUE(test::runGlobalQueuesAlone());
    EXPECT_FALSE(strip->insertPopupActive()) << "changed off the main thread";
    EXPECT_EQ(strip->btnEffect()->state(), unlit);
    // Now the waiting main-thread work is delivered, and the flag, the lit state and the request
    // for the panel must all follow from it.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(strip->insertPopupActive());
    EXPECT_EQ(strip->btnEffect()->state(), unlit + 1);
    EXPECT_EQ(askedOnMain.load(), 1);
}

} // namespace
} // namespace tonaro
