// The MIDI-effect rack: slot toggling, the height caps, full screen left for the input panel,
// the menu bar's switches and their undo types (nothing saved without a MIDI effect, nothing
// changed while the song is rebuilt), the undo step on hiding only after a parameter changed,
// the engine's idle permission, popups hiding the panel only over a shown view, and an unload
// that does not run twice at once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/MidiEffectServices.h"
#include "View/Effects/MidiEffectView.h"
#include "tests/View/Effects/EffectTestSupport.h"
#include "tests/View/Effects/MidiEffectTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::Calls;
using test::MidiEffectRig;

TEST(MidiEffectView, OneSlotTogglesAnotherSwitches) {
    MidiEffectRig rig;
    rig.addEffects(2);
    rig.toggle(0);
    EXPECT_TRUE(rig.view->visible());
    EXPECT_EQ(rig.view->slot(), 0);
    // The test reports the attached view itself, so the switch to slot 1 that follows happens over
    // a shown view.
    rig.view->viewAttached();
    rig.toggle(1);
    EXPECT_TRUE(rig.view->visible());
    EXPECT_EQ(rig.view->slot(), 1);
    // Toggling the slot already on show closes the panel, while toggling another slot above kept
    // it open and only changed the slot.
    rig.toggle(1);
    EXPECT_FALSE(rig.view->visible());
}

TEST(MidiEffectView, TheHeightIsCappedAndFullScreenLeftForTheInputPanel) {
    MidiEffectRig rig;
    const GuiConstants& c = GuiConstants::sharedInstance();
    // The panel may be at most entry 739's height plus the menu bar's, and its top edge must stay
    // below the strip of height bar at the top of the screen.
    const double menu = c.getSize(296).height, normal = c.getSize(739).height + menu, bar = c.getSize(151).height;
    const double screen = rig.scene.root().screenSize().height;
    rig.toggle(0);
    rig.view->rootGroup()->finishAnimations();
    // The last case leaves little room: the rack sits on an input panel reaching screen - bar -
    // 100, so its own height has to shrink to 100 or less to stay under the bar. The first two
    // cases check the rack at the bottom edge and on a panel 200 high.
    const struct {
        bool inputShown;
        double inputTop;
    } cases[] = {{false, 0}, {true, 200}, {true, screen - bar - 100}};
    for (const auto& k : cases) {
        rig.input.setVisible(k.inputShown);
        // With the input panel at the origin, its height is also its top edge, which is the y the
        // rack must take.
        rig.input.rootGroup()->setPosition({0, 0});
        rig.input.rootGroup()->setSize({1024, k.inputTop});
        rig.view->autoUpdateFrame();
        const double height = rig.view->rootGroup()->size().height;
        EXPECT_LE(height, normal) << k.inputTop;
        EXPECT_LE(rig.view->rootGroup()->position().y + height, screen - bar + 1e-6) << k.inputTop;
        EXPECT_DOUBLE_EQ(rig.view->rootGroup()->position().y, k.inputShown ? k.inputTop : 0);
    }
    // Full screen with the input panel shown asks it to close; its return leaves full screen.
    rig.input.setVisible(true);
    // Nothing in the rig answers the request, so the input panel is still shown when
    // autoUpdateFrame runs, and that ends full screen.
    std::vector<std::string> posted;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
        "toggleInputView", nullptr, [&](const platform::Notification& n) { posted.push_back(n.name); });
    rig.view->fullscreenTrackBtnTouched();
    EXPECT_EQ(posted, (std::vector<std::string>{"toggleInputView"}));
    rig.view->autoUpdateFrame();
    EXPECT_FALSE(rig.view->fullscreen());
}

TEST(MidiEffectView, SwitchesSaveTheirUndoTypesOnlyWithAMidiEffect) {
    MidiEffectRig rig;
    rig.view->recToTrackBtnTouched();
    rig.view->midiThruBtnTouched();
    EXPECT_EQ(rig.services.take(), Calls{});
    // These are the values a new track holds: neither touch got through. The touches further down
    // flip both.
    EXPECT_TRUE(rig.services.track->midiEffectRecordsToTrack());
    EXPECT_FALSE(rig.services.track->midiEffectThru());
    rig.view->update();
    EXPECT_EQ(rig.view->btnPower()->state(), 0);
    // The button shows 0 although the track's own record flag is true, because there is no MIDI
    // effect for the flag to apply to.
    EXPECT_EQ(rig.view->btnRecToTrack()->state(), 0);

    rig.addEffects(1);
    // Power has undo type 10 to itself, while record and thru share 14. The trailing 3 is the
    // track number the rig sets.
    const struct {
        void (MidiEffectView::*touch)();
        const char* undo;
    } cases[] = {{&MidiEffectView::powerBtnTouched, "undo 10 3"},
                 {&MidiEffectView::recToTrackBtnTouched, "undo 14 3"},
                 {&MidiEffectView::midiThruBtnTouched, "undo 14 3"}};
    for (const auto& k : cases) {
        (rig.view.get()->*k.touch)();
        // take() empties the record, so each comparison sees the calls of its own touch and would
        // also fail on a second save.
        EXPECT_EQ(rig.services.take(), Calls{k.undo});
    }
    EXPECT_FALSE(rig.services.track->isMidiEffectEnabled(0));
    EXPECT_FALSE(rig.services.track->midiEffectRecordsToTrack());
    EXPECT_TRUE(rig.services.track->midiEffectThru());
    rig.view->update();
    EXPECT_EQ(rig.view->btnPower()->state(), 0);
    EXPECT_EQ(rig.view->btnMidiThru()->state(), 1);
}

TEST(MidiEffectView, SwitchesWhileTheSongIsRebuiltAreRefusedAndTold) {
    MidiEffectRig rig;
    rig.addEffects(1);
    MidiTrack& track = *rig.services.track;
    // The three flags as digits: "110" at the start stands for effect enabled, recording to the
    // track on and thru off. One comparison then shows whether a touch changed any of them.
    const auto shown = [&] {
        return std::to_string(track.isMidiEffectEnabled(0)) +
               std::to_string(track.midiEffectRecordsToTrack()) + std::to_string(track.midiEffectThru());
    };
    const struct {
        const char* what;
        void (MidiEffectView::*touch)();
    } switches[] = {{"power", &MidiEffectView::powerBtnTouched},
                    {"record to track", &MidiEffectView::recToTrackBtnTouched},
                    {"MIDI thru", &MidiEffectView::midiThruBtnTouched}};
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const auto& k : switches) {
            SCOPED_TRACE(std::string(c.what) + ": " + k.what);
            const std::string before = shown();
            rig.services.take();
            (c.undoTapped ? rig.services.undoRedo : rig.services.loading) = true;
            (rig.view.get()->*k.touch)();
            // Both flags are cleared, whichever was set, so the next switch does not meet a
            // rebuild left over from this one.
            rig.services.undoRedo = rig.services.loading = false;
            EXPECT_EQ(shown(), before) << "the song being replaced took the switch";
            EXPECT_EQ(rig.services.take(), Calls{"popup Please Wait"}) << "told once, nothing saved";
        }
    }
}

TEST(MidiEffectView, HidingSavesOneStepOnlyAfterAParameterChanged) {
    MidiEffectRig rig;
    rig.addEffects(1);
    rig.toggle(0);
    // Never shown: nothing saved.
    rig.view->hide();
    // Hiding may record other calls, such as an idle change, so only those that begin with "undo"
    // are ruled out.
    for (const std::string& call : rig.services.take()) EXPECT_NE(call.rfind("undo", 0), 0u) << call;
    for (const bool changed : {false, true}) {
        rig.view->show();
        rig.view->viewAttached();
        // Drops what showing and attaching recorded, so the count below covers the hide alone.
        rig.services.take();
        if (changed) rig.services.track->setMidiEffectParamChangeFlag(0, true);
        rig.view->hide();
        const Calls calls = rig.services.take();
        size_t undos = 0;
        // Each comparison adds 0 or 1, which counts the undo steps and passes over other calls.
        for (const std::string& call : calls) undos += call == "undo 16 3";
        EXPECT_EQ(undos, changed ? 1u : 0u) << changed;
        // The flag must be down after hiding, or the next hide would save a step for a change
        // already saved.
        EXPECT_FALSE(rig.services.track->isMidiEffectParamChangeFlag(0));
    }
}

TEST(MidiEffectView, TheEngineStaysAwakeWhileAViewShowsAndIdlesOnlyWhenNotPlaying) {
    MidiEffectRig rig;
    rig.addEffects(1);
    rig.toggle(0);
    rig.services.take();
    rig.view->viewAttached();
    EXPECT_EQ(rig.services.take(), Calls{"idle off"});
    // While the sequencer plays, hiding the view must not let the engine idle, so no call at all
    // is expected.
    rig.services.playing = true;
    rig.view->hideView();
    EXPECT_EQ(rig.services.take(), Calls{});
    rig.services.playing = false;
    rig.view->viewAttached();
    rig.view->hideView();
    // The second attach withdraws the permission again, and the hide grants it now that playing is
    // false. The order matters: the last call decides whether the engine may idle.
    EXPECT_EQ(rig.services.take(), (Calls{"idle off", "idle on"}));
}

TEST(MidiEffectView, PopupsHideThePanelOnlyWhileAViewShows) {
    MidiEffectRig rig;
    rig.addEffects(1);
    rig.toggle(0);
    // The panel is open, but no unit's view has been attached yet.
    rig.view->hideViewAndRack();
    EXPECT_TRUE(rig.view->visible()) << "no view shown: the popup leaves the panel";
    EXPECT_FALSE(rig.view->closedByPopup());
    rig.view->viewAttached();
    rig.view->hideViewAndRack();
    EXPECT_FALSE(rig.view->visible());
    EXPECT_TRUE(rig.view->closedByPopup());
    // closedByPopup() remembers that a popup, not the user, hid the panel. popupClosed() uses that
    // to bring the panel back and then clears it, so a later popup starts from a clean state.
    rig.view->popupClosed();
    EXPECT_TRUE(rig.view->visible());
    EXPECT_FALSE(rig.view->closedByPopup());
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST(MidiEffectView, AnUnloadArrivingDuringAnUnloadDoesNothing) {
    MidiEffectRig rig;
    // The hook runs inside setEngineIdleAllowed, in the middle of the first unload. The services
    // take it out before calling it, so it runs once even if the inner unload reached the same
    // call.
    rig.services.whileIdling = [&] { rig.view->unloadView(); };
    rig.view->unloadView();
    // An inner unload that ran would have recorded a second "idle on".
    EXPECT_EQ(rig.services.take(), Calls{"idle on"});
    // Once done, the next unload runs again.
    rig.view->unloadView();
    EXPECT_EQ(rig.services.take(), Calls{"idle on"});
}

} // namespace
} // namespace tonaro
