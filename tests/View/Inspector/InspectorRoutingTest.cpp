/*
 * Checks the routing section in two layers. The plain tests call static functions that turn port
 * codes, channels and system facts into label texts and button states, with no section needed. The
 * fixture tests open a section on a MIDI or audio track, make choices through its popups and read
 * the track's ports, channels and output buses. The last test makes choices while the song is
 * being rebuilt, when they must be refused with one warning.
 */
#include "View/Inspector/InspectorRouting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupListView.h"
#include "tests/View/Inspector/InspectorTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using R = InspectorRouting;

TEST(InspectorRoutingTexts, PortLabelsByCodeConnectionAndName) {
    struct Case {
        uint32_t port;
        bool input;
        bool connected;
        // An empty optional means that the track has stored no name for its port, which is
        // different from a port whose name was not found.
        std::optional<std::string> stored;
        std::string lookedUp;
        std::string text;
    };
    // With MIDI connected, the special codes give fixed texts. For other ports the stored name
    // wins over the looked-up one, and "Not connected" remains when both are missing: port 3 with
    // "Keystation" and "Other" shows "Keystation". Without a connection only the virtual port
    // keeps its text, and a stored name is ignored.
    const Case cases[] = {
        {R::kAllPorts, true, true, {}, "", "All MIDI ports"},
        {R::kVirtualPort, false, true, {}, "", "Virtual MIDI"},
        {R::kNoPort, true, true, {}, "", "No MIDI input"},
        {R::kNoPort, false, true, {}, "", "No MIDI output"},
        {R::kRoutingMidiPort, false, true, {}, "", "Audiobus MIDI"},
        {3, true, true, std::string("Keystation"), "Other", "Keystation"},
        {3, true, true, {}, "USB Keys", "USB Keys"},
        {3, false, true, {}, "", "Not connected"},
        {R::kVirtualPort, true, false, {}, "", "Virtual MIDI"},
        {R::kAllPorts, true, false, {}, "", "No MIDI input"},
        {3, false, false, std::string("Keystation"), "", "No MIDI output"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::midiPortText(c.port, c.input, c.connected, c.stored, c.lookedUp), c.text)
            << "port " << c.port << (c.input ? " in" : " out") << (c.connected ? "" : " without MIDI");
}

TEST(InspectorRoutingTexts, ChannelsOutputsAndInterAppNames) {
    EXPECT_EQ(R::midiChannelText(R::kAllChannels), "All");
    EXPECT_EQ(R::midiChannelText(R::kChannelOff), "Off");
    EXPECT_EQ(R::midiChannelText(10), "Ch 10");
    EXPECT_EQ(R::audioOutText({}), "Off");
    // Output n stands for channels 2n - 1 and 2n, so 1 is "1/2" and 2 is "3/4". More than one
    // output shows the first pair followed by dots.
    EXPECT_EQ(R::audioOutText({1}), "1/2");
    EXPECT_EQ(R::audioOutText({2, 3}), "3/4...");
    // The kind in brackets at the end is cut off; a name without brackets stays whole.
    EXPECT_EQ(R::interAppSourceName("Drum Box (Generator)"), "Drum Box");
    EXPECT_EQ(R::interAppSourceName("Generator"), "Generator");
}

TEST(InspectorRoutingAudioChoices, TheKindPopupEnablesWhatTheSystemHas) {
    // Button 0 is on because it matches the current hardware input, and the others are disabled,
    // not just off, as the system lacks what they need.
    const R::InputKindFacts mono{R::kHardwareInput, false, 1, false, false};
    EXPECT_EQ(R::inputKindButtonState(0, mono), R::kBtnOn);
    EXPECT_EQ(R::inputKindButtonState(1, mono), R::kBtnDisabled) << "one input channel: no stereo";
    EXPECT_EQ(R::inputKindButtonState(2, mono), R::kBtnDisabled);
    EXPECT_EQ(R::inputKindButtonState(3, mono), R::kBtnDisabled);
    // With two channels and apps present nothing is disabled: button 3 is on for the inter-app
    // input and the others are merely off.
    const R::InputKindFacts app{R::kInterAppInput, true, 2, true, true};
    EXPECT_EQ(R::inputKindButtonState(1, app), R::kBtnOff);
    EXPECT_EQ(R::inputKindButtonState(2, app), R::kBtnOff);
    EXPECT_EQ(R::inputKindButtonState(3, app), R::kBtnOn);
}

TEST(InspectorRoutingAudioChoices, AStereoPairIsOfferedOnlyWhenBothOfItsChannelsExist) {
    struct Case {
        uint16_t button;
        bool stereo;
        uint32_t channels;
        int32_t state;
    };
    // A stereo button b needs channels 2b + 1 and 2b + 2, so button 1 needs four channels and
    // three are not enough. A mono button b needs b + 1. The last case shows that a missing
    // channel beats the current choice: button 0 is the current input, yet disabled.
    const Case cases[] = {
        {0, true, 3, R::kBtnOn},        // 1/2, the current input
        {1, true, 3, R::kBtnDisabled},  // 3/4 with channel 4 missing
        {1, true, 4, R::kBtnOff},
        {2, false, 3, R::kBtnOff},      // mono 3
        {3, false, 3, R::kBtnDisabled},
        {0, true, 1, R::kBtnDisabled},  // one channel: every pair off
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::inputChannelButtonState(c.button, c.stereo, 0, c.channels), c.state)
            << "button " << c.button << (c.stereo ? " stereo" : " mono") << " of " << c.channels << " channels";
}

TEST(InspectorRoutingAudioChoices, TheOutputButtonsFollowTheBuses) {
    // ALL has the index just after the pair buttons. With a single bus it has nothing to add and
    // is disabled.
    EXPECT_EQ(R::outputButtonState(R::kOutputPairButtons, 1, {1}), R::kBtnDisabled) << "ALL with one bus";
    EXPECT_EQ(R::outputButtonState(R::kOutputPairButtons, 4, {1}), R::kBtnOff);
    // Buttons count from 0 and buses from 1, so button 0 stands for bus 1, which is in the list,
    // and button 1 for bus 2, which is not.
    EXPECT_EQ(R::outputButtonState(0, 4, {1, 3}), R::kBtnOn);
    EXPECT_EQ(R::outputButtonState(1, 4, {1, 3}), R::kBtnOff);
    for (uint16_t i = 4; i < R::kOutputPairButtons; ++i)
        EXPECT_EQ(R::outputButtonState(i, 4, {1}), R::kBtnDisabled) << "button " << i;
}

class InspectorRoutingSection : public test::InspectorFixture {
protected:
    // Each call builds a new section that replaces the one before, so a test can move between
    // tracks without carrying over the old section's state.
    void open(std::shared_ptr<TrackTemplate> track) {
        section = std::make_unique<InspectorRouting>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        section->setTrack(std::move(track));
        section->setFrame({{0, 0}, {202, 300}});
        section->setExtended(true);
        section->update();
    }
    /** A tap on a button of a matrix popup. */
    void press(PopupBtnMatrixView& popup, uint16_t i) {
        // A button's frame is relative to the popup's root group, so the root's origin is added to
        // reach the coordinates that touches use.
        const platform::CGRect root = popup.rootGroup()->frame(), f = popup.buttons()[i]->frame();
        const platform::CGPoint p{root.origin.x + f.origin.x + f.size.width / 2,
                                  root.origin.y + f.origin.y + f.size.height / 2};
        const auto touch = fingers.down(p);
        popup.touchBegan(*touch);
        fingers.lift(touch, p);
        popup.touchEnded(*touch);
        // The touch is released last, after the popup has been given both its beginning and its
        // end.
        fingers.release(touch);
    }
    std::unique_ptr<InspectorRouting> section;
};

TEST_F(InspectorRoutingSection, AClosedSectionStillSwitchesItsHeaderIconWithTheTracksKind) {
    const auto midi = addMidiTrack();
    const auto audio = addAudioTrack();
    open(midi);
    EXPECT_EQ(section->headerIcon()->state(), 1);
    section->setExtended(false);
    // No update() follows, so setTrack() itself has to switch the icon, even though the section is
    // closed.
    section->setTrack(audio);
    EXPECT_EQ(section->headerIcon()->state(), 0);
}

TEST_F(InspectorRoutingSection, RowsAndLabelsByTrackKind) {
    const auto audio = addAudioTrack();
    // The input is counted from zero: 2 with stereo on means the third and fourth channels, shown
    // as "3 + 4".
    audio->setInputType(R::kHardwareInput, 2, true, false, false);
    open(audio);
    EXPECT_TRUE(section->groupAudioIn()->visible());
    EXPECT_FALSE(section->groupMidiIn()->visible());
    EXPECT_EQ(section->audioInSourceLabel()->getText(), "Stereo input");
    EXPECT_EQ(section->audioInChannelLabel()->getText(), "3 + 4");
    const auto midi = addMidiTrack();
    // Without an output port the channel has no meaning, so its label must read "Off" whatever
    // channel the track holds.
    midi->setMidiOutPort(R::kNoPort);
    section->setTrack(midi);
    EXPECT_TRUE(section->groupMidiIn()->visible());
    EXPECT_FALSE(section->groupAudioIn()->visible());
    EXPECT_EQ(section->midiOutChannelLabel()->getText(), "Off");
}

TEST_F(InspectorRoutingSection, AnInterAppSourcesNameIsShownOnTheMainThread) {
    const auto audio = addAudioTrack();
    audio->setInputType(R::kHardwareInput, 2, true, false, false);
    open(audio);
    // This text serves as a mark: as long as it stays in the label, the name of the new source has
    // not been shown yet.
    ASSERT_EQ(section->audioInChannelLabel()->getText(), "3 + 4");
    audio->setInputType(R::kInterAppInput, 7, true, false, true);
    ASSERT_EQ(audio->inputType(), R::kInterAppInput);
    section->update();
    EXPECT_EQ(section->audioInSourceLabel()->getText(), "Inter-App Audio");
    // The lookup of the name runs in the background here, but the label must not change until the
    // main thread's work is delivered.
    ASSERT_TRUE(test::runGlobalQueuesAlone());
    EXPECT_EQ(section->audioInChannelLabel()->getText(), "3 + 4") << "set off the main thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    // Which name appears depends on the apps of the system the test runs on, so only the change is
    // checked.
    EXPECT_NE(section->audioInChannelLabel()->getText(), "3 + 4") << "the source's name, or None";
}

TEST_F(InspectorRoutingSection, TheChannelPopupNeedsAPortAndThePortPopupListsNoneFirstAndVirtualLast) {
    const auto midi = addMidiTrack();
    midi->setMidiOutPort(R::kNoPort);
    open(midi);
    // The output port was set to none above, so this touch must not open a channel popup. The
    // input port was left as the track came, and its popup opens.
    section->midiOutChannelTouched();
    EXPECT_FALSE(lastPopup<PopupBtnMatrixView>()) << "no channel popup without an output port";
    section->midiInChannelTouched();
    EXPECT_TRUE(lastPopup<PopupBtnMatrixView>());
    section->midiInPortTouched();
    auto list = lastPopup<PopupListView>();
    ASSERT_TRUE(list);
    list->rebuildList();
    PWList& rows = *list->list();
    // None and the virtual port are listed even with no device attached; real ports may stand
    // between them, so the last row is found by the count.
    ASSERT_GE(rows.getRowCount(), 2u);
    EXPECT_EQ(rows.getRowAtIndex(0)->rowId(), PWListRow::Id(int64_t(R::kNoPort)));
    const auto last = rows.getRowAtIndex(rows.getRowCount() - 1);
    EXPECT_EQ(last->rowId(), PWListRow::Id(int64_t(R::kVirtualPort)));
    list->selectListRow(last);
    EXPECT_EQ(midi->midiInPort(), R::kVirtualPort);
    // The choice stores the port's name along with its number, and midiPortText() can then show
    // the name later without a lookup.
    EXPECT_EQ(midi->midiInPortName().value_or(""), "Virtual MIDI");
    EXPECT_EQ(plainSaves, 1);
}

TEST_F(InspectorRoutingSection, TheOutputPopupTogglesBusesAndAllNeverRemovesOne) {
    // Four buses leave the later pair buttons disabled and give ALL something to add.
    Sonnery::sharedInstance().router().setOutputBusCount(4);
    const auto audio = addAudioTrack();
    open(audio);
    section->audioOutChannelLabelTouched();
    auto popup = lastPopup<PopupBtnMatrixView>();
    ASSERT_TRUE(popup);
    popup->update();
    const auto press = [&](uint16_t i) { this->press(*popup, i); };
    // The following presses count on the track starting with bus 1 alone.
    ASSERT_EQ(audio->getOutputBusNumbers(), std::vector<uint8_t>{1});
    // Button 2 is bus 3, which joins bus 1 instead of replacing it.
    press(2);
    EXPECT_EQ(audio->getOutputBusNumbers(), (std::vector<uint8_t>{1, 3}));
    press(R::kOutputPairButtons);
    EXPECT_EQ(audio->getOutputBusNumbers().size(), 4u) << "ALL adds the missing buses";
    // Pressing button 0 toggles bus 1 out of the four, and ALL puts the missing one back, so the
    // count is 4 again. Were ALL a toggle as well, it could take buses away.
    press(0);
    press(R::kOutputPairButtons);
    EXPECT_EQ(audio->getOutputBusNumbers().size(), 4u) << "ALL never removes one";
    press(5);
    EXPECT_EQ(audio->getOutputBusNumbers().size(), 4u) << "a pair beyond the buses is disabled";
    EXPECT_TRUE(savesNow().empty());
    EXPECT_EQ(plainSaves, 0) << "the output popup saves nothing";
}

TEST_F(InspectorRoutingSection, ChoicesMadeWhileTheSongIsRebuiltAreRefusedAndTold) {
    Sonnery::sharedInstance().router().setOutputBusCount(4);
    Project& project = Project::sharedInstance();
    const auto midi = addMidiTrack();
    const auto audio = addAudioTrack();
    // The first row is None, which differs from the virtual port that each round sets, so an
    // accepted choice is visible in the track.
    const auto pickFirstRow = [&] {
        auto list = lastPopup<PopupListView>();
        ASSERT_TRUE(list);
        list->rebuildList();
        list->selectListRow(list->list()->getRowAtIndex(0)); // None
    };
    const auto pressSecond = [&] {
        auto matrix = lastPopup<PopupBtnMatrixView>();
        ASSERT_TRUE(matrix);
        matrix->update();
        // Index 2 is not the button of the starting channel, and for the outputs it adds bus 3.
        press(*matrix, 2);
    };
    struct Choice {
        const char* what;
        std::shared_ptr<TrackTemplate> track;
        // The popup is opened before the rebuild begins and the choice made during it, as when a
        // list is still on the screen. MIDI thru has no popup, so its first step does nothing.
        std::function<void()> open, choose;
    };
    const Choice choices[] = {
        {"the MIDI input port", midi, [&] { section->midiInPortTouched(); }, pickFirstRow},
        {"the MIDI output port", midi, [&] { section->midiOutPortTouched(); }, pickFirstRow},
        {"the MIDI input channel", midi, [&] { section->midiInChannelTouched(); }, pressSecond},
        {"the MIDI output channel", midi, [&] { section->midiOutChannelTouched(); }, pressSecond},
        {"MIDI thru", midi, [] {}, [&] { section->midiThruBtnTouched(); }},
        {"an output pair", audio, [&] { section->audioOutChannelLabelTouched(); }, pressSecond},
    };
    // All the values that a choice could touch go into one text, so a change in the wrong field is
    // noticed too.
    const auto shown = [&] {
        std::string text = std::to_string(midi->midiInPort()) + " " + std::to_string(midi->midiOutPort()) +
                           " " + std::to_string(midi->midiInChannel()) + " " +
                           std::to_string(midi->midiOutChannel()) + (midi->midiThru() ? " thru" : "") +
                           " outputs";
        for (const uint8_t bus : audio->getOutputBusNumbers())
            text += " " + std::to_string(bus);
        return text;
    };
    // The second pass makes the same choices with no rebuild and expects each to change the track.
    // Without it, a choice that never reached the track would pass as refused.
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            // Compares addresses, so the pass without a rebuild runs for the first state only.
            if (!rebuilt && &c != testing::kRebuildStates) break; // once after
            for (const Choice& choice : choices) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + choice.what);
                // Resets what earlier rounds changed. The virtual ports matter twice: None is a
                // real change from them, and the output channel popup opens only when there is an
                // output port.
                midi->setMidiInPort(R::kVirtualPort);
                // The setter is given a byte, so only the low eight bits of the port code are
                // passed.
                midi->setMidiOutPort(uint8_t(R::kVirtualPort & 0xFF));
                midi->setMidiInChannel(1);
                midi->setMidiOutChannel(1);
                midi->setMidiThru(false);
                // Removes buses from the back until one is left, which undoes the bus added by the
                // output choice of an earlier round.
                while (audio->getOutputBusNumbers().size() > 1)
                    audio->removeOutputBusNumber(audio->getOutputBusNumbers().back());
                open(choice.track);
                choice.open();
                const std::string before = shown();
                // Neither counter is reset between rounds, so the checks below use the difference.
                const long warnings = warningsShown();
                const int plain = plainSaves;
                {
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    // The choice runs inside the block, and the rebuild ends with it, before the
                    // track is compared.
                    choice.choose();
                }
                if (!rebuilt) {
                    EXPECT_NE(shown(), before) << "the choice is made";
                    continue;
                }
                EXPECT_EQ(shown(), before) << "the song being replaced took the choice";
                EXPECT_EQ(plainSaves, plain);
                EXPECT_EQ(warningsShown(), warnings + 1) << "the refused choice is told once";
            }
        }
    }
}

} // namespace
} // namespace tonaro
