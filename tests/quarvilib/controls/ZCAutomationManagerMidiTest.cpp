// MIDI through the automation manager: learning, driving attached controls, the gesture sent to
// the host, groups, clearing, attachments in presets, the processing-thread queue and the lock.
#include "quarvilib/controls/ZCAutomationManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/sPresetData.h"
#include "tests/quarvilib/controls/AutomationTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::AutomationFixture;
using Call = tonaro::testing::AutomationRecorder::Call;

namespace {

// Event type numbers, used both for the attachment of a control and for the events sent to it; the
// two must match for an event to drive the control.
constexpr int kNoteOn = 2;
constexpr int kCC = 4;
constexpr int kPitch = 7;

// The number goes into the second byte and the value into the third. The first byte stays 0
// because type and channel are passed as arguments of their own. For the pitch wheel the two bytes
// together form the position.
qrMIDI::QuarviMidiEvent Event(int type, int first, int second, int channel = 0) {
    const uint8_t bytes[4] = {0, uint8_t(first), uint8_t(second), 0};
    return qrMIDI::QuarviMidiEvent(1, 0, uint32_t(type), channel, bytes, nullptr);
}

class ZCAutomationManagerMidiTest : public ::testing::Test, protected AutomationFixture {
protected:
    // The manager needs the algorithm before any MIDI call, since events end up as changes of its
    // parameter states.
    void SetUp() override {
        host.Install(algorithm);
        manager().Init(&algorithm);
    }
    ZCAutomationManager& manager() { return algorithm.AutomationManager(); }
    // Adds a control to the manager and attaches it to an event type and number. The channel keeps
    // its initial value. The manager owns the control, so the returned reference must not be used
    // after the control is deleted from the list.
    ZCAutomationControl& attached(const char* name, unsigned long param, int type, int number) {
        ZCAutomationControl& control = addControl(name, {param});
        control.SetMIDIEventType(type);
        control.SetMIDIControlID(number);
        return control;
    }
    // Goes through the direct, non-real-time path, which applies the event before it returns; the
    // queue for the processing thread is tested separately.
    int send(int type, int first, int second, int channel = 0) {
        return manager().MidiProcessControlChange(Event(type, first, second, channel));
    }
};

TEST_F(ZCAutomationManagerMidiTest, LearnAttachesTheNextLearnableEventOnChannelZeroAndEnds) {
    // Drives the same gain as the learning control, so a moved gain shows that an event was
    // applied even where it was not learned.
    ZCAutomationControl& high = attached("High", kGain, kCC, 121);
    ZCAutomationControl& learning = addControl("Learning", {kGain});
    learning.SetMIDILearn(true);
    // Channel 9 is set beforehand and the learned event arrives on channel 3. The 0 expected
    // afterwards therefore shows that learning resets the channel and neither keeps the old one
    // nor takes the one of the event.
    learning.SetMIDIChannel(9);
    // The result is the index in the list: High is 0, Learning is 1. With no control learning it
    // is ~0u.
    EXPECT_EQ(manager().WhichControlInMIDILearn(), 1u);

    send(kCC, 121, 127);
    EXPECT_EQ(learning.GetMIDIControlID(), -1) << "controllers above 119 are never learned";
    EXPECT_TRUE(learning.GetMIDILearn());
    EXPECT_DOUBLE_EQ(state(kGain), 1000) << "but still drive their controls";
    (void)high;

    // The gain is continuous, so the note is passed over and learning goes on waiting for a
    // suitable event.
    send(kNoteOn, 60, 100);
    EXPECT_TRUE(learning.GetMIDILearn()) << "a note attaches only to a discrete parameter";

    send(kCC, 20, 5, 3);
    EXPECT_EQ(learning.GetMIDIControlID(), 20);
    EXPECT_EQ(learning.GetMIDIEventType(), kCC);
    EXPECT_EQ(learning.GetMIDIChannel(), 0);
    EXPECT_FALSE(learning.GetMIDILearn());
    EXPECT_EQ(manager().WhichControlInMIDILearn(), ~0u);

    // The control still holds number 20. To learn another number it would first have to be
    // detached; until then learning stays on without effect.
    learning.SetMIDILearn(true);
    send(kCC, 30, 5);
    EXPECT_EQ(learning.GetMIDIControlID(), 20) << "an attached control is not learned again";
    EXPECT_TRUE(learning.GetMIDILearn());

    ZCAutomationControl& mode = addControl("Mode", {kMode});
    // Learning is still switched on from the step before. It is ended here so that Mode is the
    // only control waiting for the note.
    learning.SetMIDILearn(false);
    mode.SetMIDILearn(true);
    send(kNoteOn, 61, 100);
    EXPECT_EQ(mode.GetMIDIControlID(), 61) << "a note attaches to a discrete parameter";
    EXPECT_EQ(mode.GetMIDIEventType(), kNoteOn);
}

// A table of single events: the state before, one event, the state after. Where both states are
// equal, the event must have no effect.
TEST_F(ZCAutomationManagerMidiTest, EventsDriveTheStatesOfTheirControls) {
    struct Case {
        const char* what;
        unsigned long param;
        int type, number;
        int first, second;
        double before, after;
    };
    // Continuous parameters drop the fraction: 64 * 1000 / 127 is 503.9 and gives 503. Discrete
    // ones round: 64 * 3 / 127 is 1.51 and gives 2. Notes and the switch controllers 64 and 69 do
    // not set a state but step to the next one, and after the last state, 3, comes 0. A note with
    // velocity 0 does not step, and neither does a sustain value below 64.
    const Case cases[] = {
        {"CC 7 full on a continuous parameter", kGain, kCC, 7, 7, 127, 0, 1000},
        {"CC 7 half way", kGain, kCC, 7, 7, 64, 0, 503},
        {"pitch wheel at the top", kGain, kPitch, 0, 127, 127, 0, 999},
        {"pitch wheel at the bottom", kGain, kPitch, 0, 0, 0, 500, 0},
        {"CC 7 full on four states", kMode, kCC, 7, 7, 127, 0, 3},
        {"CC 7 at 64 on four states (1.51 rounds to 2)", kMode, kCC, 7, 7, 64, 0, 2},
        {"note on velocity 0", kMode, kNoteOn, 60, 60, 0, 1, 1},
        {"note on advances", kMode, kNoteOn, 60, 60, 100, 1, 2},
        {"note on wraps", kMode, kNoteOn, 60, 60, 100, 3, 0},
        {"sustain below the middle", kMode, kCC, 64, 64, 63, 1, 1},
        {"sustain from the middle toggles", kMode, kCC, 64, 64, 64, 1, 2},
        {"CC 69 toggles too", kMode, kCC, 69, 69, 127, 2, 3},
        {"another number", kMode, kCC, 7, 8, 127, 1, 1},
        {"another type", kMode, kCC, 7, 7, 127, 1, 1},
    };
    for (const Case& c : cases) {
        // The controls of the earlier rows must go first. Several rows share an attachment, and
        // two controls on one note would step the state twice.
        ZCAutomationManager& list = manager();
        while (list.GetNumControls() > 0) list.DeleteAutomationControl(list.GetAutomationControl(0));
        // For this row alone the control is attached as a note while the event is still sent as a
        // controller, so only the type differs.
        const int type = std::string(c.what) == "another type" ? kNoteOn : c.type;
        attached(c.what, c.param, type, c.number);
        algorithm.Params()[c.param].dState[0] = c.before;
        // Sent on channel 5 although the controls were left on their initial channel, so a
        // differing channel does not keep an event from driving them.
        send(c.type, c.first, c.second, 5);
        EXPECT_DOUBLE_EQ(state(c.param), c.after) << c.what;
    }
}

// Touch (17), value (16) and release (18) must arrive in this order, or the host would get a value
// outside the gesture. All three carry the second reference value, 42.
TEST_F(ZCAutomationManagerMidiTest, AnAppliedEventIsOneGestureForTheHost) {
    ZCAutomationControl& gain = attached("Gain", kGain, kCC, 7);
    gain.SetAutomationRefCons(1, 42);
    send(kCC, 7, 127);
    EXPECT_EQ(host.calls, (std::vector<Call>{{17, 42, 0}, {16, 42, 1000}, {18, 42, 0}}));
}

TEST_F(ZCAutomationManagerMidiTest, EveryControlOnAControllerFollowsItHoweverManyThereAre) {
    // The large count makes sure that no fixed limit cuts off the list of driven controls. With 3
    // controls the host gets 3 * 3 * 3 = 27 calls, with 40 it gets 4800.
    for (const int count : {3, 40}) {
        ZCAutomationManager& list = manager();
        while (list.GetNumControls() > 0) list.DeleteAutomationControl(list.GetAutomationControl(0));
        // Recorded calls add up across the rounds, so the second count would otherwise include the
        // 27 of the first.
        host.calls.clear();
        for (int n = 0; n < count; ++n)
            attached(("Gain " + std::to_string(n)).c_str(), kGain, kCC, 7).SetAutomationRefCons(1, 42);
        // Listens to another number and has no reference value, so it must neither move nor add a
        // call to the count.
        attached("Mode", kMode, kCC, 8);
        algorithm.Params()[kGain].dState[0] = 0;
        send(kCC, 7, 127);
        // One gesture per driven control, each told through every control of the gain.
        EXPECT_EQ(host.calls.size(), std::size_t(3 * count * count)) << count << " controls";
        EXPECT_DOUBLE_EQ(state(kGain), 1000) << count;
    }
}

TEST_F(ZCAutomationManagerMidiTest, DerivedControlsReinterpretRawValues) {
    // Returning true makes the manager take the supplied value in place of its own conversion. Raw
    // 5 becomes 2.5 and then state 2; the normal conversion for four states would give 5 * 3 /
    // 127, about 0.1, and so state 0.
    struct Halving final : ZCAutomationControl {
        using ZCAutomationControl::ZCAutomationControl;
        bool ReinterpretMidiValue(int, int raw, double& value) override {
            value = raw / 2.0;
            return true;
        }
    };
    auto own = std::make_unique<Halving>(&algorithm, "Own");
    own->AddRegistration(ZCParamRegistrationData(kMode));
    own->SetMIDIEventType(kCC);
    own->SetMIDIControlID(7);
    // The manager takes ownership and leaves own empty, so registration, type and number have to
    // be set before this line.
    manager().AddNewAutomationControl(std::move(own));
    send(kCC, 7, 5);
    EXPECT_DOUBLE_EQ(state(kMode), 2) << "2.5 truncated, whatever the parameter's kind";
}

TEST_F(ZCAutomationManagerMidiTest, QueriesGroupsAndClearingChangeOnlyWhatTheyName) {
    ZCAutomationControl& gain = attached("Gain", kGain, kCC, 7);
    ZCAutomationControl& mode = attached("Mode", kMode, kCC, 7);
    std::vector<unsigned> indexes;
    double value = -1;
    bool apply = true;
    const qrMIDI::QuarviMidiEvent event = Event(kCC, 7, 127);
    // Only asks which controls the event would reach. Both controls share the one value variable:
    // the gain's result is replaced by the mode's 3 because the mode comes later in the list.
    EXPECT_EQ(manager().GetMIDIEventControls(&event, indexes, value, apply), 0);
    EXPECT_EQ(indexes, (std::vector<unsigned>{0, 1}));
    EXPECT_DOUBLE_EQ(value, 3) << "the discrete control's value comes last";
    EXPECT_DOUBLE_EQ(state(kGain), 500) << "nothing changes";
    // Emptied by hand, so that an empty result for the next event comes from the query itself.
    indexes.clear();
    const qrMIDI::QuarviMidiEvent top = Event(kCC, 127, 127);
    attached("Top", kGain, kCC, 127);
    manager().GetMIDIEventControls(&top, indexes, value, apply);
    EXPECT_TRUE(indexes.empty()) << "number 127 yields nothing";

    gain.SetMIDIGroup(2);
    mode.SetMIDIGroup(3);
    // Passes learn state, number and channel to the members of group 2 only. Mode is in group 3
    // and keeps number 7.
    manager().SyncronizeMidiGroup(true, 2, 33, 4);
    EXPECT_TRUE(gain.GetMIDILearn());
    EXPECT_EQ(gain.GetMIDIControlID(), 33);
    EXPECT_EQ(gain.GetMIDIChannel(), 4);
    EXPECT_FALSE(mode.GetMIDILearn());
    EXPECT_EQ(mode.GetMIDIControlID(), 7);

    // Clearing resets the number alone. The type remains but has no effect without a number.
    manager().ClearMidiControlsAttachment();
    EXPECT_EQ(gain.GetMIDIControlID(), -1);
    EXPECT_EQ(mode.GetMIDIControlID(), -1);
    EXPECT_EQ(mode.GetMIDIEventType(), kCC) << "types stay";

    struct Case {
        int states, value, next;
    };
    // The 128 MIDI values are split evenly over the states: with four states each covers 32
    // values, so 31 gives 0, 32 gives 1 and 127 gives 3. With one state or none the result is 0.
    for (const Case& c : {Case{4, 127, 3}, Case{4, 31, 0}, Case{4, 32, 1}, Case{1, 127, 0}, Case{0, 100, 0}}) {
        int states = c.states, unused = 0, midi = c.value;
        EXPECT_EQ(ZCAutomationManager::CalculateNextState(states, unused, midi), c.next) << c.states << " " << c.value;
    }
}

TEST_F(ZCAutomationManagerMidiTest, AttachmentsGoIntoPresetsOnlyWhenSavedAndComeBackByName) {
    // Three controls that differ in one point each: Saved may be attached and is, Unsaved is
    // attached but lacks the flag, Detached has the flag but no number. Only the first may leave a
    // record.
    ZCAutomationControl& saved = attached("Saved", kGain, kCC, 7);
    saved.ControlFlags().set(ZCBaseControl::CanAttachToMIDI);
    saved.SetMIDIChannel(3);
    ZCAutomationControl& unsaved = attached("Unsaved", kMode, kCC, 8);
    ZCAutomationControl& detached = addControl("Detached", {kPhase});
    detached.ControlFlags().set(ZCBaseControl::SaveMIDIAttachment);
    // Has to run before saving: it turns CanAttachToMIDI into SaveMIDIAttachment for Saved, and
    // without that flag nothing would be stored.
    manager().FinishCreate();

    Preset::sPresetData data;
    EXPECT_EQ(manager().SaveControlsToPreset(data, 0, 0), 0);
    ASSERT_EQ(data.controls.size(), 1u);
    EXPECT_STREQ(data.controls[0].name.c_str(), "Saved");
    EXPECT_EQ(data.controls[0].midiChannel, 3);
    EXPECT_EQ(data.controls[0].midiEventType, kCC);
    EXPECT_EQ(data.controls[0].midiControlID, 7);
    EXPECT_EQ(data.controls[0].leadParam, -1);

    // Clears the numbers so that the 7 found later can only come from the preset.
    manager().ClearMidiControlsAttachment();
    // Set after the clearing, so this control holds a number that is not in the preset and that
    // loading must leave alone.
    unsaved.SetMIDIControlID(9);
    Preset::sPresetControlData unknown;
    // A record whose name matches no control is skipped, and loading still returns 0.
    unknown.name = "Nobody";
    unknown.midiControlID = 5;
    data.controls.push_back(unknown);
    EXPECT_EQ(manager().LoadControlsFromPreset(&data, 0, 0), 0);
    EXPECT_EQ(saved.GetMIDIControlID(), 7);
    EXPECT_EQ(saved.GetMIDIChannel(), 3);
    EXPECT_EQ(unsaved.GetMIDIControlID(), 9) << "a control without a record keeps its attachment";
    EXPECT_EQ(detached.GetMIDIControlID(), -1);
}

TEST_F(ZCAutomationManagerMidiTest, TheAlgorithmsPresetsCarryTheSavedAttachments) {
    ZCAutomationControl& saved = attached("Saved", kGain, kCC, 7);
    // The flag is set directly here, so this test does not need FinishCreate().
    saved.ControlFlags().set(ZCBaseControl::SaveMIDIAttachment);
    attached("Unsaved", kMode, kCC, 8);
    Preset::CPresetInfo preset;
    algorithm.SaveToPreset(preset, false, false, false, false, false);
    ASSERT_EQ(preset.presetData.size(), 1u);
    ASSERT_EQ(preset.presetData[0]->controls.size(), 1u);
    EXPECT_STREQ(preset.presetData[0]->controls[0].name.c_str(), "Saved");
    manager().ClearMidiControlsAttachment();
    algorithm.LoadFromPreset(preset, false);
    EXPECT_EQ(saved.GetMIDIControlID(), 7) << "back on load";
}

// A host's preset chunk replaces every attachment; any other preset keeps those it does not hold.
TEST_F(ZCAutomationManagerMidiTest, OnlyAPresetFromTheHostClearsTheAttachmentsItDoesNotHold) {
    // Only this control is written to the preset. Unsaved, below, is the one whose number tells
    // the two kinds of loading apart.
    attached("Saved", kGain, kCC, 7).ControlFlags().set(ZCBaseControl::SaveMIDIAttachment);
    ZCAutomationControl& unsaved = attached("Unsaved", kMode, kCC, 8);
    Preset::CPresetInfo preset;
    algorithm.SaveToPreset(preset, false, false, false, false, false);
    algorithm.LoadFromPreset(preset, false);
    EXPECT_EQ(unsaved.GetMIDIControlID(), 8) << "a user preset";
    // The very same preset is loaded again with only its section changed, so the different outcome
    // depends on the section alone.
    preset.section = Preset::eHostPresetChunkSection;
    algorithm.LoadFromPreset(preset, false);
    EXPECT_EQ(unsaved.GetMIDIControlID(), -1) << "the host's chunk";
}

TEST_F(ZCAutomationManagerMidiTest, ProcessingThreadEventsWaitInABoundedQueue) {
    attached("Gain", kGain, kCC, 7);
    EXPECT_TRUE(manager().QueueMidiFromProcessing(Event(kCC, 7, 127)));
    EXPECT_DOUBLE_EQ(state(kGain), 500) << "nothing applied on the processing thread";
    // Returns the number of events applied, here the single one waiting.
    EXPECT_EQ(manager().ApplyQueuedMidi(), 1);
    EXPECT_DOUBLE_EQ(state(kGain), 1000);
    // Fills the queue exactly to its capacity, so the next event is the first that finds no room.
    // It is refused at once and counted, because the processing thread must not block.
    for (std::size_t i = 0; i < ZCMidiEventQueue::kCapacity; ++i) EXPECT_TRUE(manager().QueueMidiFromProcessing(Event(kCC, 7, 0)));
    EXPECT_FALSE(manager().QueueMidiFromProcessing(Event(kCC, 7, 0))) << "full: dropped, not waited for";
    EXPECT_EQ(manager().MidiQueue().Dropped(), 1u);
    // No control listens to number 9, so the gain's change from 1000 to 0 can only come from the
    // events that were waiting.
    send(kCC, 9, 0); // a non-real-time MIDI call applies what waits first
    EXPECT_TRUE(manager().MidiQueue().Empty());
    EXPECT_DOUBLE_EQ(state(kGain), 0);
}

TEST_F(ZCAutomationManagerMidiTest, HostMidiAndDrawingThreadsAreSerialised) {
    // Added first and so at index 0, the index the host thread writes to. It has no MIDI
    // attachment, so only the host thread changes the gain and its final value can be predicted.
    ZCAutomationControl& gain = addControl("Gain", {kGain});
    attached("Phase", kPhase, kCC, 7);
    gain.SetAutomationRefCons(1, 1);
    constexpr int kRounds = 2000;
    std::atomic<bool> stop{false};
    std::thread hostThread([&] {
        for (int i = 0; i < kRounds; ++i) manager().SetControllerValue(0, i % 1000);
    });
    std::thread midiThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            send(kCC, 7, i % 128);
            // The result is ignored on purpose: a full queue drops the event, which is allowed
            // here. What does wait is applied by the next send().
            manager().QueueMidiFromProcessing(Event(kCC, 7, (i + 1) % 128));
        }
    });
    // A plain int is enough: only the drawing thread touches it while it runs, and the main thread
    // reads it after the join.
    int draws = 0;
    std::thread guiThread([&] {
        while (!stop.load()) {
            ControllerAutomationInfoVer11 info;
            // Switches between the gain and the phase, so each record is read while one of the
            // other threads may be writing that very state.
            info.controlIndex = unsigned(draws % 2);
            EXPECT_EQ(manager().GetControlAutomationInfo(&info), 0);
            EXPECT_GE(info.currentState, 0);
            EXPECT_LE(info.currentState, 1000);
            ++draws;
        }
    });
    hostThread.join();
    midiThread.join();
    // Set only after both writers have finished, so drawing overlaps with all of their work. It
    // must come before the join, or the drawing loop would never end.
    stop = true;
    guiThread.join();
    // The last round queues one more event after its send(), so something may still be waiting
    // here.
    manager().ApplyQueuedMidi();
    // The last value written is 1999 % 1000, that is 999. A lost or reordered host write at the
    // end would show here.
    EXPECT_DOUBLE_EQ(state(kGain), (kRounds - 1) % 1000);
    EXPECT_GT(draws, 0);
}

} // namespace
