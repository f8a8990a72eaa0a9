/*
 * Drives an output strip and a global strip over the shared song and engine, then compares button
 * states, automation modes, bus gain and the undo saves the strips asked for. Both strips get the
 * fixture's recording actions, so savesNow() shows each save as a pair of undo kind and track
 * number. A test that touches the output strip first gives it a bus with setBus(). The global
 * strip works on all tracks at once, so its buttons are read only after update() has taken in the
 * current tracks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Mixer/GlobalChannelView.h"
#include "View/Mixer/OutputChannelView.h"
#include "tests/View/Mixer/MixerTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

/** An output strip and the global strip over the shared song and engine. */
class MixerStrips : public test::MixerFixture {
protected:
    // No bus is set here, and only the output strip gets a frame: each test calls setBus() itself,
    // and those that read the global strip's buttons give it a frame first.
    MixerStrips() {
        parent = pixwell.addGroupAtZ(1);
        output = std::make_unique<OutputChannelView>(pixwell, parent, 1);
        output->setActions(recordingActions());
        output->setFrame({{0, 0}, GuiConstants::sharedInstance().getSize(962)});
        global = std::make_unique<GlobalChannelView>(pixwell, parent, 2);
        global->setActions(recordingActions());
    }

    // Looks the bus up afresh on every call. The result can be null, which is why the first test
    // to use it asserts it before handing it on.
    std::shared_ptr<SNBus> master() const { return AudioController::sharedInstance().getOutputBusNumber(1); }

    PWNodeGroup* parent = nullptr;
    std::unique_ptr<OutputChannelView> output;
    std::unique_ptr<GlobalChannelView> global;
    test::Fingers fingers{pixwell};
};

TEST_F(MixerStrips, OutputLabelsRunInPairsThenCountOn) {
    // Bus n carries channels 2n-1 and 2n: bus 3 reads "5/6". From bus 5 on only the first channel
    // is named, followed by a plus, so bus 5 reads "9+". Bus 0 has no label.
    const struct {
        uint8_t bus;
        const char* text;
    } cases[] = {{0, ""}, {1, "1/2"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}, {5, "9+"}, {6, "11+"}, {7, "13+"}};
    // The bus is a uint8_t, which a stream prints as a character; int() makes a failure show the
    // number.
    for (const auto& c : cases)
        EXPECT_EQ(OutputChannelView::busLabelText(c.bus), c.text) << int(c.bus);
}

TEST_F(MixerStrips, ReadWriteAndInsertsExistOnTheMasterOnly) {
    ASSERT_TRUE(master());
    output->setBus(master());
    EXPECT_EQ(output->busNumber(), 1);
    EXPECT_TRUE(output->btnRead()->visible());
    EXPECT_TRUE(output->btnEffect()->visible());
    EXPECT_EQ(output->outputLabel()->getText(), "1/2");
    Automator& automator = Automator::sharedInstance();
    const auto track = addMidiTrack();
    const int32_t trackTarget = TrackMediator::trackTarget(track->trackNumber());
    // The track starts at mode 0, so the check further down can tell whether the master's change
    // to mode 2 spread to it.
    automator.setMode(0, trackTarget);
    output->readWriteBtnTouched(true);
    EXPECT_EQ(automator.getModeForTarget(OutputChannelView::kMasterTarget), 2);
    EXPECT_EQ(automator.getModeForTarget(trackTarget), 0) << "the tracks keep their modes";
    // Asserted before savesNow()[0] is read, since indexing an empty list would be undefined.
    ASSERT_EQ(savesNow().size(), 1u);
    EXPECT_EQ(savesNow()[0], std::make_pair(ChannelView::kUndoAutomationMode, uint16_t(0)));

    const auto second = AudioController::sharedInstance().getOutputBusNumber(2);
    // The skip ends the test here, after the checks on the master have already run; only the part
    // for a second output is dropped.
    if (!second) GTEST_SKIP() << "the engine has a single output";
    output->setBus(second);
    EXPECT_FALSE(output->btnRead()->visible());
    EXPECT_FALSE(output->btnWrite()->visible());
    EXPECT_FALSE(output->btnEffect()->visible());
    // The strip now holds bus 2, so the touch must add nothing: the one save still counted is the
    // master's from above.
    output->readWriteBtnTouched(false);
    EXPECT_EQ(savesNow().size(), 1u);
}

TEST_F(MixerStrips, MetronomeButtonRoutesTheClickToTheOutputAndBack) {
    output->setBus(master());
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    const auto routed = Sonnery::sharedInstance().router().getOutputBusNumber(1);
    ASSERT_TRUE(routed);
    // Compares pointers, so it finds this very bus and not one that merely looks like it. A
    // metronome without a bus list counts as not routed.
    const auto has = [&] {
        const auto buses = metronome.getBuses();
        return buses && std::find(buses->begin(), buses->end(), routed) != buses->end();
    };
    // The start state is read, not assumed: the first touch must flip it and the second must bring
    // it back, which also leaves the shared metronome as it was found.
    const bool before = has();
    output->metronomeBtnTouched();
    EXPECT_NE(has(), before);
    EXPECT_EQ(output->btnMetronome()->state(), has() ? 1 : 0);
    output->metronomeBtnTouched();
    EXPECT_EQ(has(), before);
}

TEST_F(MixerStrips, MasterDoubleTapSavesOnceWithTrackNumberZeroAndNothingAtUnity) {
    output->setBus(master());
    // With the gain already at 1 the double tap has nothing to reset, so it must not leave an undo
    // step that changes nothing.
    master()->setGain(1.0f);
    output->volumeSliderDoubleTapped();
    EXPECT_TRUE(savesNow().empty());
    // Moves the gain off unity so that the next double tap has something to bring back and one
    // save to make.
    AudioController::sharedInstance().setOutputBusGainWriteOnlyIfChanged(1, 0.5f, false, false);
    output->volumeSliderDoubleTapped();
    EXPECT_FLOAT_EQ(master()->gain(), 1.0f);
    ASSERT_EQ(savesNow().size(), 1u);
    EXPECT_EQ(savesNow()[0], std::make_pair(ChannelView::kUndoVolume, uint16_t(0)));
}

TEST_F(MixerStrips, AnOutputStripNeverSelectsATrack) {
    output->setBus(master());
    const platform::CGRect f = output->bg()->frame();
    const platform::CGPoint p{f.origin.x + 60, f.origin.y + 20};
    // The finger goes down before touchBegan() and lifts before touchEnded(), so the strip sees
    // the touch in the order of a real tap.
    const auto touch = fingers.down(p);
    output->touchBegan(*touch);
    fingers.lift(touch, p);
    output->touchEnded(*touch);
    EXPECT_FALSE(output->allowSelection());
}

TEST_F(MixerStrips, GlobalButtonsCountFrozenTracksAsSatisfied) {
    const auto a = addAudioTrack(), b = addAudioTrack();
    const auto c = addMidiTrack();
    a->setArmed(true);
    b->setArmed(true);
    global->setFrame({{0, 0}, GuiConstants::sharedInstance().getSize(962)});
    global->update();
    EXPECT_EQ(global->btnArm()->state(), 0) << "the MIDI track is not armed";
    c->setFrozenByTrack(b);
    global->update();
    EXPECT_EQ(global->btnArm()->state(), 1) << "a frozen track satisfies every test";
    EXPECT_TRUE(global->btnMonitor()->visible());
    // The button is lit, so this touch disarms a and b. With neither armed, the next touch arms
    // both. The frozen c is passed over in both directions, although it counted as armed for the
    // button's state.
    global->armBtnTouched();
    EXPECT_FALSE(a->armed());
    EXPECT_FALSE(b->armed());
    EXPECT_FALSE(c->armed()) << "a frozen track is left alone";
    a->setArmed(false);
    global->armBtnTouched();
    EXPECT_TRUE(a->armed() && b->armed());
    EXPECT_FALSE(c->armed());
}

TEST_F(MixerStrips, ButtonEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    const auto a = addAudioTrack();
    const auto b = addMidiTrack();
    global->setFrame({{0, 0}, GuiConstants::sharedInstance().getSize(962)});
    global->update();
    output->setBus(master());
    struct Edit {
        const char* what;
        std::function<void()> touch;
    };
    const Edit edits[] = {
        {"the global mute", [&] { global->muteBtnTouched(); }},
        {"the global solo", [&] { global->soloBtnTouched(); }},
        {"the global arm", [&] { global->armBtnTouched(); }},
        {"the global monitor", [&] { global->monitorBtnTouched(); }},
        {"the output's mute", [&] { output->muteBtnTouched(); }},
    };
    // Writes the state of both tracks and the master as text, so one comparison catches a change
    // made by any of the edits. With only the audio track armed it gives "--a --- ". Monitoring is
    // read from the audio track alone.
    const auto shown = [&] {
        std::string text;
        for (const auto& t :
             {std::static_pointer_cast<TrackTemplate>(a), std::static_pointer_cast<TrackTemplate>(b)})
            text +=
                std::string(t->mute() ? "m" : "-") + (t->solo() ? "s" : "-") + (t->armed() ? "a" : "-") + " ";
        return text + (a->isMonitoring() ? "monitoring " : "") + (master()->mute() ? "master muted" : "");
    };
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            const std::string before = shown();
            // Both counts grow from edit to edit, so each round compares with the values it
            // started from.
            const long warnings = warningsShown();
            const int plain = plainSaves;
            std::string during;
            {
                // The rebuild lasts until the end of this block, so both the touch and the reading
                // of the state have to happen inside it.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.touch();
                during = shown(); // the rebuild's end may arm the selected track
            }
            EXPECT_EQ(during, before) << "the song being replaced took the edit";
            EXPECT_EQ(plainSaves, plain);
            EXPECT_EQ(warningsShown(), warnings + 1) << "the refused edit is told once";
        }
    }
}

TEST_F(MixerStrips, AnEmptySongShowsEveryGlobalButtonOff) {
    global->setFrame({{0, 0}, GuiConstants::sharedInstance().getSize(962)});
    global->update();
    // With no tracks, "every track is armed" would hold by default and light the button; an empty
    // song has to be a case of its own.
    for (PWNode* button : {global->btnArm(), global->btnMute(), global->btnSolo()})
        EXPECT_EQ(button->state(), 0);
    EXPECT_FALSE(global->btnMonitor()->visible());
}

TEST_F(MixerStrips, TheGlobalModeIsTakenOverAllTargets) {
    const auto a = addMidiTrack();
    addMidiTrack();
    Automator& automator = Automator::sharedInstance();
    // Taken after both tracks were added, because the loops below set and check exactly the
    // targets in this set.
    const std::set<int32_t> targets = GlobalChannelView::getAllAutomationTargets();
    EXPECT_TRUE(targets.count(OutputChannelView::kMasterTarget));
    EXPECT_TRUE(targets.count(100) && targets.count(200));
    for (int32_t t : targets)
        automator.setMode(2, t);
    EXPECT_EQ(GlobalChannelView::getGlobalAutomationMode(), 2);
    global->readWriteBtnTouched(true);
    EXPECT_EQ(GlobalChannelView::getGlobalAutomationMode(), 1) << "write from all-write goes to read";
    // One target at 0 is enough to make the global mode 0 while the others stay at 1. Read then
    // sets all of them to 1, and a second read, now from all at 1, sets all of them to 0.
    automator.setMode(0, TrackMediator::trackTarget(a->trackNumber()));
    EXPECT_EQ(GlobalChannelView::getGlobalAutomationMode(), 0);
    global->readWriteBtnTouched(false);
    for (int32_t t : targets)
        EXPECT_EQ(automator.getModeForTarget(t), 1) << "read from mixed modes with one off";
    global->readWriteBtnTouched(false);
    for (int32_t t : targets)
        EXPECT_EQ(automator.getModeForTarget(t), 0);
    // Several touches have saved by now, so only the last save is looked at.
    EXPECT_EQ(savesNow().back(), std::make_pair(ChannelView::kUndoAutomationMode, uint16_t(0)));
}

} // namespace
} // namespace tonaro
