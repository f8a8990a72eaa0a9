/*
 * Drives the sends section with touches, popup choices and direct calls, then checks the outcome
 * in the shared AudioController's send buses, in the tracks' feeds to those buses and in the undo
 * steps the fixture records. Tests either tap a slot and follow the chooser's popups, or put a bus
 * in place by hand and call update() so that the section's nodes catch up before they are read or
 * touched. Slot number and bus index go together: slot 0 shows bus 0, and the first slot without a
 * bus shows the hint. The controller outlives a test, so the fixture empties it at the end. Work
 * that a popup queues on closing has to run before its effect on the buses can be checked.
 */
#include "View/Inspector/InspectorSends.h"

#include <gtest/gtest.h>

#include <variant>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Project/Project.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "View/Popup/PopupListView.h"
#include "platform/Dispatch.h"
#include "tests/View/Inspector/InspectorTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

/** An open sends section on the first of three MIDI tracks, the selected one. */
class InspectorSendsSection : public test::InspectorFixture {
protected:
    InspectorSendsSection() {
        for (int i = 0; i < 3; ++i)
            tracks.push_back(addMidiTrack());
        // The song's selection and the section's track are set separately and have to name the
        // same track: the first-tap test expects the send of track 0 alone to start switched on.
        song().setSelectedTrack(tracks[0]);
        section = std::make_unique<InspectorSends>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        section->setTrack(tracks[0]);
        section->setFrame({{0, 150}, {202, 300}}); // high enough that popups beside a slot need no clamping
        section->setExtended(true);
    }
    // Buses left in the shared controller would carry over into the next test, where a first tap
    // is expected to bring the count to exactly 1. The body runs before the members are destroyed,
    // so the section and the tracks still exist while the buses go.
    ~InspectorSendsSection() override { AudioController::sharedInstance().removeAllSendBuses(); }

    static AudioController& controller() { return AudioController::sharedInstance(); }
    // Looks the feed up by the address of the output bus. A track that does not feed the bus gives
    // null, so tests that dereference the result at once add the bus first.
    SNBusFeed* feed(size_t track, uint32_t sendBus) {
        return tracks[track]->bus()->getBusFeedOfOutput(controller().getSendBus(sendBus).get());
    }
    /** A send bus with an enabled reverb, reached from every track at 0.5, off. */
    std::shared_ptr<SNBus> addSendBusWithReverb() {
        const auto bus = controller().addSendBus();
        // The final false leaves the send off on each track. A test that needs a working slider
        // has to enable the feed itself and then call update().
        SongTrackList(song()).addSendBusForAllTracks(bus, InspectorSends::kNewSendLevel, false);
        auto reverb = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>();
        // Starts disabled so that the power button test can see that switching the send on enables
        // the effect too.
        reverb->setEnabled(false);
        bus->addEffect(reverb);
        return bus;
    }
    platform::CGPoint slot(uint8_t i) { return centreInSection(*section, *section->slotBg(i)); }
    // Gives a point on the slider at a fraction of its width, handle included, counted from the
    // left. With a centre at x = 150 and a width of 100, fraction 0.2 gives 150 - 50 + 20 = 120.
    // The centre comes from the plain frame and the width from the frame with the handle, so the
    // result is exact only while both frames share a centre.
    platform::CGPoint sliderAt(uint8_t i, float fraction) {
        PWSlider& slider = *section->levelSlider(i);
        const platform::CGRect f = slider.getFrameIncludingHandle();
        const platform::CGPoint c = centreInSection(*section, slider);
        return {c.x - f.size.width / 2 + fraction * f.size.width, c.y};
    }

    // The position in this vector is the track index that feed() takes. Declared before the
    // section, so the tracks are destroyed after it.
    std::vector<std::shared_ptr<MidiTrack>> tracks;
    std::unique_ptr<InspectorSends> section;
};

TEST_F(InspectorSendsSection, WithoutSendBusesOnlyTheFirstSlotShowsTheHint) {
    section->update();
    EXPECT_TRUE(section->emptyLabel(0)->visible());
    EXPECT_FALSE(section->emptyLabel(1)->visible());
    EXPECT_FALSE(section->emptyLabel(2)->visible());
    // An empty slot has no power button, and its slider rests at value 0 in state 0, the same
    // state that an off send's slider has. This holds for slot 0 as well, although it shows the
    // hint.
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(section->btnPower(i)->visible());
        EXPECT_EQ(section->levelSlider(i)->state(), 0);
        EXPECT_FLOAT_EQ(section->levelSlider(i)->value(), 0);
    }
}

TEST_F(InspectorSendsSection, TheFirstTapMakesASendBusForEveryTrackAndOpensTheChooserBesideSlotZero) {
    // Slot 2 is tapped on purpose: with no bus yet, the new one gets index 0 and so belongs to
    // slot 0, not to the slot under the finger.
    tap(*section, slot(2));
    ASSERT_EQ(controller().getSendBusCount(), 1);
    for (size_t t = 0; t < tracks.size(); ++t) {
        SNBusFeed* f = feed(t, 0);
        ASSERT_NE(f, nullptr) << "track " << t;
        EXPECT_FLOAT_EQ(f->level.load(), 0.5f);
        EXPECT_EQ(f->enabled.load(), t == 0) << "only the selected track's send starts on";
    }
    const auto popup = lastPopup<PopupListView>();
    ASSERT_TRUE(popup);
    const double beside = section->getSelectionPopupRectForSlot(0).origin.y;
    // Guards the next check. If slots 0 and 2 gave the same popup height, a popup placed beside
    // the tapped slot would pass as well.
    ASSERT_NE(beside, section->getSelectionPopupRectForSlot(2).origin.y);
    EXPECT_EQ(popup->rootGroup()->position().y, beside);
}

TEST_F(InspectorSendsSection, AReverbChosenForASendStartsFullyWetOnTheBus) {
    tap(*section, slot(0));
    // Opens the built-in list directly for the bus the tap has just made, skipping the choice of a
    // category.
    section->chooser().showBuiltIn(InsertEffectChooser::kInternal, controller().getSendBus(0), 0, true);
    auto popup = lastPopup<PopupListView>();
    ASSERT_TRUE(popup);
    // The rows are built by hand here, before one is looked up by its id.
    popup->rebuildList();
    const auto row = popup->list()->getRowWithId(std::string("SNDravikHallReverb"));
    ASSERT_TRUE(row);
    // An ASSERT, because the two checks after it index both columns and would read past the end of
    // a shorter row.
    ASSERT_EQ(row->data().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row->data()[0])) << "the icon column stays empty";
    EXPECT_TRUE(std::holds_alternative<std::string>(row->data()[1])) << "the name shows in the text column";
    popup->selectListRow(row);
    const auto effect = controller().getSendEffect(0);
    ASSERT_TRUE(effect);
    EXPECT_NE(dynamic_cast<SNDravikHallReverb*>(effect.get()), nullptr);
    // The tracks already reach the mix directly, so any dry part let through by the bus would be
    // heard a second time. At 1.0 the bus adds only the effect's output.
    EXPECT_FLOAT_EQ(effect->dryWet(), 1.0f);
    section->update();
    EXPECT_TRUE(section->btnPower(0)->visible());
    EXPECT_TRUE(section->emptyLabel(1)->visible()) << "the hint moves to the next slot";
}

// A send bus without an effect feeds its tracks to the mix a second time, dry: a chooser that
// closes without a choice takes away the bus its slot's tap made.
TEST_F(InspectorSendsSection, AnEffectsNameStandsInsideItsSlotAboveTheLevelSlider) {
    addSendBusWithReverb();
    section->update();
    PWLabel& name = *section->nameLabel(0);
    ASSERT_TRUE(name.visible());
    ASSERT_FALSE(name.getText().empty());
    const platform::CGRect slotFrame = section->slotBg(0)->frame();
    const platform::CGRect label = name.frame();
    // Heights grow upwards, so a slot's top edge is its origin plus its height. The label has to
    // fit between the slider's top edge and this line: its top strictly below the slot's, its
    // bottom no lower than the slider's top.
    const double slotTop = slotFrame.origin.y + slotFrame.size.height;
    // The label draws its text from the top of its frame down.
    EXPECT_LT(label.origin.y + label.size.height, slotTop)
        << name.getText() << " reaches the slot's top edge";
    const platform::CGRect slider = section->levelSlider(0)->getFrameIncludingHandle();
    EXPECT_GE(label.origin.y, slider.origin.y + slider.size.height)
        << name.getText() << " lies on the slider";
    EXPECT_GE(label.origin.y, slotFrame.origin.y);
}

// Runs three ways of leaving the chooser without an effect: cancelling the categories, going on to
// an app list with nothing in it, and picking "none" while the bus is still empty. In each, the
// bus that the tap made has to disappear along with the track's feed to it.
TEST_F(InspectorSendsSection, AChooserClosedWithoutAChoiceLeavesNoSendBus) {
    const auto closeFromCategories = [](PopupListView& categories) { categories.cancelBtnTouched(); };
    const auto closeTheInterAppList = [this](PopupListView& categories) {
        // An empty list of apps: nothing to choose, the popup closes.
        section->chooser().showInterApp(controller().getSendBus(0), 0, true);
        // The app list is already open when the categories popup closes, so this close alone does
        // not end the chooser. The chain ends once the app list is cancelled too.
        categories.cancelBtnTouched();
        const auto apps = lastPopup<PopupListView>();
        // Makes sure that lastPopup() returned the new list and not the categories popup again,
        // which would make the steps below act on the wrong one.
        ASSERT_TRUE(apps && apps.get() != &categories);
        apps->rebuildList();
        apps->selectListRow(nullptr);
        apps->cancelBtnTouched();
    };
    const auto noneOnTheEmptyBus = [](PopupListView& categories) {
        categories.rebuildList();
        categories.selectListRow(categories.list()->getRowWithId(std::string(InsertEffectChooser::kNone)));
    };
    // Each lambda has a type of its own, so they are wrapped in the same std::function type to
    // share one initializer list. The rounds run on one fixture, so a bus left by one round makes
    // the next round's count check fail.
    for (const auto& close : {std::function<void(PopupListView&)>(closeFromCategories),
                              std::function<void(PopupListView&)>(closeTheInterAppList),
                              std::function<void(PopupListView&)>(noneOnTheEmptyBus)}) {
        tap(*section, slot(0));
        ASSERT_EQ(controller().getSendBusCount(), 1);
        // Held until the end of the round because the feed is looked up by the bus's address after
        // the controller has let the bus go. The count alone would not show whether the track
        // still feeds it.
        const auto bus = controller().getSendBus(0);
        const auto categories = lastPopup<PopupListView>();
        ASSERT_TRUE(categories);
        close(*categories);
        // The bus is taken away by work queued when the popup closes, not by the close itself, so
        // checking the count before this delivery would be too early.
        ASSERT_TRUE(testing::deliverQueuedWork()) << "the chooser's close did not run";
        EXPECT_EQ(controller().getSendBusCount(), 0);
        EXPECT_EQ(tracks[0]->bus()->getBusFeedOfOutput(bus.get()), nullptr) << "the track feeds no send";
        section->update();
        EXPECT_TRUE(section->emptyLabel(0)->visible());
    }
}

// The counterpart of the closing test: choosing a category also closes a popup while the bus has
// no effect yet, but here the chain goes on to a second list and the bus has to survive until the
// choice is made.
TEST_F(InspectorSendsSection, ASendBusStaysWhileTheChainGoesOnToAListAndGetsTheEffectChosenThere) {
    tap(*section, slot(0));
    const auto categories = lastPopup<PopupListView>();
    ASSERT_TRUE(categories);
    categories->rebuildList();
    categories->selectListRow(categories->list()->getRowWithId(std::string(InsertEffectChooser::kInternal)));
    // Lets work queued by the closing categories popup run first. Otherwise a wrong removal of the
    // bus could come after the count check and go unnoticed.
    platform::waitUntilGlobalQueuesIdleForTesting();
    ASSERT_EQ(controller().getSendBusCount(), 1) << "the built-in list is open";
    const auto effects = lastPopup<PopupListView>();
    ASSERT_TRUE(effects && effects != categories);
    effects->rebuildList();
    effects->selectListRow(effects->list()->getRowWithId(std::string("SNDravikHallReverb")));
    platform::waitUntilGlobalQueuesIdleForTesting();
    ASSERT_EQ(controller().getSendBusCount(), 1);
    EXPECT_TRUE(controller().getSendEffect(0));
}

TEST_F(InspectorSendsSection, ThePowerButtonSwitchesTheSendAndSwitchingOnEnablesTheEffect) {
    const auto bus = addSendBusWithReverb();
    const auto reverb = bus->getEffectAtIndex(0);
    section->update();
    ASSERT_TRUE(section->btnPower(0)->visible());
    EXPECT_EQ(section->levelSlider(0)->state(), 0) << "an off send's slider takes no touches";
    // Called directly instead of through a touch. The first call switches the feed on and enables
    // the reverb, the second switches only the feed off. The mark at the right of the header
    // follows the send.
    section->powerBtnTouched(0);
    EXPECT_TRUE(feed(0, 0)->enabled.load());
    EXPECT_TRUE(reverb->enabled());
    EXPECT_EQ(section->levelSlider(0)->state(), 1);
    EXPECT_TRUE(section->headerCoverRight()->visible());
    section->powerBtnTouched(0);
    EXPECT_FALSE(feed(0, 0)->enabled.load());
    EXPECT_TRUE(reverb->enabled()) << "switching the send off leaves the effect on";
    EXPECT_FALSE(section->headerCoverRight()->visible());
    // The parentheses matter: this builds two equal entries, one undo step for each press of the
    // button, both under the number of the section's track.
    const std::vector<Save> toggles(2, {InspectorInserts::kUndoEffectToggled, tracks[0]->trackNumber()});
    EXPECT_EQ(savesNow(), toggles);
}

TEST_F(InspectorSendsSection, ADragWritesTheLevelAndItsAutomationAndSavesOneUndoStep) {
    addSendBusWithReverb();
    // The helper leaves the send off, and an off slider ignores touches. The update() that follows
    // passes the new state on to the slider.
    feed(0, 0)->enabled.store(true);
    section->update();
    TrackMediator::Services playing;
    // Automation is recorded here under a mediator that reports the song as playing, with the
    // write mode set for this track's target and the cursor at 96.
    playing.playing = [] { return true; };
    TrackMediator mediator(playing);
    TrackMediator::setSharedInstanceForTesting(&mediator);
    const int32_t target = TrackMediator::trackTarget(tracks[0]->trackNumber());
    Automator::sharedInstance().setMode(Automator::kModeWrite, target);
    song().setCursor(96);
    gesture(*section, {sliderAt(0, 0.2f), sliderAt(0, 0.5f), sliderAt(0, 0.8f)});
    // The mediator is a local, so the shared pointer to it has to be cleared before the test ends.
    // The checks come after this line, so a failing one cannot skip it.
    TrackMediator::setSharedInstanceForTesting(nullptr);
    // The finger stops at 0.8 of the slider's full width. The tolerance leaves room for the
    // difference between a place on the frame and the value it stands for.
    EXPECT_NEAR(feed(0, 0)->level.load(), 0.8f, 0.03f);
    EXPECT_GT(Automator::sharedInstance().getValueCountForType(InspectorSends::kFirstSendLevelType, target), 0u);
    // The drag passes through three points but may leave only one undo step.
    const std::vector<Save> one{{InspectorSends::kUndoSendLevel, tracks[0]->trackNumber()}};
    EXPECT_EQ(savesNow(), one);
}

// Tries four edits in each rebuild state and expects them to change nothing, record no undo step
// and show one warning. A last round with no rebuild makes the same edits and expects a change,
// which proves that the refusals are not just edits that never work.
TEST_F(InspectorSendsSection, SendEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    Project& project = Project::sharedInstance();
    addSendBusWithReverb();
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"the power button", [&] { section->powerBtnTouched(0); }},
        {"a drag of the level", [&] { gesture(*section, {sliderAt(0, 0.2f), sliderAt(0, 0.5f), sliderAt(0, 0.8f)}); }},
        {"a tap on the level", [&] { tap(*section, sliderAt(0, 0.9f)); }},
        {"a tap on a slot without a send bus", [&] { section->effectSlotTouched(1); }},
    };
    // Sums up what the edits can change in one string, such as "1 on 0.500000" at the start of a
    // round. The power button would turn it into "1 off 0.500000", and a tap on the free slot
    // would raise the first number to 2.
    const auto shown = [&] {
        return std::to_string(controller().getSendBusCount()) + (feed(0, 0)->enabled.load() ? " on " : " off ") +
               std::to_string(feed(0, 0)->level.load());
    };
    const auto warnings = [&] {
        // Both popups and saves are cleared under this lock below, so the count is taken under it
        // too.
        std::lock_guard guard(lock);
        return std::count_if(popups.begin(), popups.end(),
                             [](const auto& popup) { return popup->icon() == "popup_icon_warning"; });
    };
    const auto& cases = testing::kRebuildStates;
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : cases) {
            // Compares addresses: cases decays to a pointer to its first element, so the round
            // without a rebuild runs for the first state only and then leaves the inner loop.
            if (!rebuilt && &c != cases) break; // once after
            for (const Edit& edit : edits) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + edit.what);
                while (controller().getSendBusCount() > 1) controller().removeSendBus(controller().getSendBus(1));
                // Each round starts from one bus that is on at the start level, whatever the edit
                // before did. The start has to differ from the result of each edit: the button
                // would switch the send off, the drag would end near 0.8 and the tap near 0.9.
                feed(0, 0)->enabled.store(true);
                feed(0, 0)->level.store(InspectorSends::kNewSendLevel);
                section->update();
                const std::string before = shown();
                {
                    // The records are cleared after update(), so that they hold the edit's traces
                    // alone. The braces release the lock before the edit runs and before
                    // warnings() takes it again.
                    std::lock_guard guard(lock);
                    saves.clear();
                    popups.clear();
                }
                {
                    // Lives only for the edit: the closing brace ends the simulated rebuild, so
                    // the comparisons below look at the song in its normal state.
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    edit.make();
                }
                if (!rebuilt) {
                    EXPECT_NE(shown(), before) << "the edit is made";
                    continue;
                }
                EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
                EXPECT_TRUE(savesNow().empty());
                EXPECT_EQ(warnings(), 1) << "the refused edit is told once";
            }
        }
    }
}

TEST_F(InspectorSendsSection, ASliderOfASendThatIsOffIgnoresTouches) {
    addSendBusWithReverb();
    section->update();
    // Unlike the automation test, the feed is not enabled first, so a drag across the slider must
    // leave the level at its initial 0.5 and record no undo step.
    gesture(*section, {sliderAt(0, 0.2f), sliderAt(0, 0.9f)});
    EXPECT_FLOAT_EQ(feed(0, 0)->level.load(), 0.5f);
    EXPECT_TRUE(savesNow().empty());
}

TEST_F(InspectorSendsSection, NoneRemovesTheSendBusAndTheLaterOnesMoveUp) {
    addSendBusWithReverb();
    // Kept so that the check below can tell by identity that the remaining bus is this one, since
    // both buses are built alike and a count of 1 would not show which was removed.
    const auto second = addSendBusWithReverb();
    section->update();
    section->chooser().showCategories(controller().getSendBus(0), 0, true, false);
    auto popup = lastPopup<PopupListView>();
    ASSERT_TRUE(popup);
    popup->rebuildList();
    popup->selectListRow(popup->list()->getRowWithId(std::string(InsertEffectChooser::kNone)));
    ASSERT_EQ(controller().getSendBusCount(), 1);
    EXPECT_EQ(controller().getSendBus(0), second);
    section->update();
    // Slot 0 now shows the bus that was at index 1, and the hint has moved back to slot 1, the
    // first free one.
    EXPECT_TRUE(section->btnPower(0)->visible());
    EXPECT_TRUE(section->emptyLabel(1)->visible());
}

TEST_F(InspectorSendsSection, EveryRefreshAllowsDrawingAgainWhateverItFinds) {
    // Lets pending work finish before the flag is read, so that the checks see the effect of the
    // refreshes alone.
    settle();
    PWThread& thread = pixwell.renderThread();
    section->update();
    EXPECT_TRUE(thread.allowRendering());
    // Checked without a separate update(): setting no track has to leave drawing allowed too, as
    // must a refresh of a hidden section below. A path that returned early with drawing blocked
    // would stop the frames.
    section->setTrack(nullptr);
    EXPECT_TRUE(thread.allowRendering()) << "a section without a track";
    section->setVisible(false);
    section->update();
    EXPECT_TRUE(thread.allowRendering());
    // The flag alone does not prove that the render thread goes on, so the test also waits for two
    // ticks.
    EXPECT_TRUE(rig.waitTicks(2)) << "frames are drawn after the refreshes";
}

} // namespace
} // namespace tonaro
