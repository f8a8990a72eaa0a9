// Real-time MIDI control of parameters: event values, controller lookup, applying events,
// learning (parameter 0 included) and clearing.
#include "quarvilib/controls/MidiParamController.h"

#include <gtest/gtest.h>

using namespace qrQuarviV12_6_0_140;

namespace {

using T = MidiChannelControllers;

// Builds the event with the number or low byte at index 1 and the value or high byte at index 2.
// Byte 0 stays zero because type and channel travel as separate arguments. The constant 7 is what
// the tests later expect as the time stamp.
qrMIDI::QuarviMidiEvent Event(uint32_t type, int first, int second, int channel = 0) {
    const uint8_t bytes[4] = {0, uint8_t(first), uint8_t(second), 0};
    return qrMIDI::QuarviMidiEvent(1, 7, type, channel, bytes, nullptr);
}

TEST(MidiParamControllerTest, EventValuesFollowTheirTypes) {
    struct Case {
        uint32_t type;
        uint8_t first, second;
        int value;
    };
    // The pitch wheel joins two 7-bit halves, high byte second, and centres them: 64 * 128 + 0 -
    // 8192 = 0, and 127 * 128 + 127 - 8192 = 8191. A note-on velocity of 1 already gives 127 and
    // velocity 0 gives 0, so notes act as switches. Controller 64 does the same, while 65 passes
    // its value through.
    const Case cases[] = {
        {T::ePitchWheelChange, 0, 64, 0},    {T::ePitchWheelChange, 127, 127, 8191}, {T::ePitchWheelChange, 0, 0, -8192},
        {T::eNoteOff, 60, 100, 0},           {T::eNoteOn, 60, 1, 127},               {T::eNoteOn, 60, 0, 0},
        {T::eControlChange, 64, 1, 127},     {T::eControlChange, 64, 0, 0},          {T::eControlChange, 65, 1, 1},
        {T::eChannelPressure, 0, 33, 33},
    };
    for (const Case& c : cases) {
        const uint8_t data[4] = {0, c.first, c.second, 0};
        EXPECT_EQ(MidiParamController::GetValToSend(data, c.type), c.value) << c.type << " " << int(c.first);
    }
}

TEST(MidiParamControllerTest, LookupsRefuseChannelsNumbersAndUnusableTypes) {
    // Channels end at 15 and numbers run from 0 to 127. Anything outside, or a type that has no
    // controllers, yields null, so callers must test the pointer.
    MidiParamController controller;
    EXPECT_EQ(controller.GetController(16, T::eControlChange, 1), nullptr);
    EXPECT_EQ(controller.GetController(0, T::eControlChange, -1), nullptr);
    EXPECT_EQ(controller.GetController(0, T::eControlChange, 128), nullptr);
    for (int number = 0; number < 128; ++number) EXPECT_EQ(controller.GetController(0, T::eProgramChange, number), nullptr);
    EXPECT_EQ(controller.GetController(0, T::ePitchWheelChange, 1), nullptr);
    EXPECT_NE(controller.GetController(15, T::ePitchWheelChange, 0), nullptr);
    EXPECT_EQ(controller.GetController(Event(T::eNoteOff, 60, 0)), controller.GetController(Event(T::eNoteOn, 60, 9)))
        << "a note's off and on reach one controller";
    // The two data bytes of a pitch wheel event are a bend amount and not a number, so the lookup
    // by event has to land on number 0, the one the pitch wheel accepts here.
    EXPECT_EQ(controller.GetController(Event(T::ePitchWheelChange, 5, 5)), controller.GetController(0, T::ePitchWheelChange, 0));
    EXPECT_NE(controller.GetParam(699), nullptr);
    // Valid parameter indices are 0 to 699, and each parameter found by index must report that
    // same index.
    EXPECT_EQ(controller.GetParam(699)->GetIndex(), 699);
    EXPECT_EQ(controller.GetParam(700), nullptr);
    EXPECT_EQ(controller.GetParam(-1), nullptr);
}

TEST(MidiParamControllerTest, AnEventSetsItsParametersAndRecordsTheSlots) {
    MidiParamController controller;
    // The mapping is made through channel 0, yet the event sent below on channel 2 still drives
    // it.
    MidiController* cc = controller.GetController(0, T::eControlChange, 7);
    cc->AddParam(3);
    cc->AddParam(0);
    EXPECT_TRUE(controller.SendMidiController(Event(T::eControlChange, 7, 127, 2)));
    EXPECT_DOUBLE_EQ(controller.GetParam(3)->GetStateNormalized(), 1.0);
    EXPECT_DOUBLE_EQ(controller.GetParam(0)->GetStateNormalized(), 1.0);
    MidiParamController::ChangedParams expected;
    // Unused slots hold -1, since 0 is a valid parameter index. The filled slots follow the order
    // of the AddParam calls, so 3 comes before 0.
    expected.fill(-1);
    expected[0] = 3;
    expected[1] = 0;
    EXPECT_EQ(controller.GetChangedParams(), expected);
    EXPECT_EQ(controller.GetChangedMidi().m_Channel, 2);
    EXPECT_EQ(controller.GetChangedMidi().m_TimeStamp, 7u);
    // A control change sets parameters but leaves the MIDI-changed flag down; the note with a
    // different output number raises it further on.
    EXPECT_FALSE(controller.HasMidiChanged());

    MidiController* note = controller.GetController(0, T::eNoteOn, 60);
    note->AddParam(4);
    // Note 60 is to leave as 48, so the event kept by the controller must carry 48 in data byte 1,
    // although 60 was sent.
    note->SetOutNoteNum(48);
    EXPECT_TRUE(controller.NoteHasMappedParams(60, 0));
    EXPECT_TRUE(controller.SendMidiController(Event(T::eNoteOn, 60, 90)));
    EXPECT_TRUE(controller.HasMidiChanged());
    EXPECT_EQ(controller.GetChangedMidi().GetEventData()[1], 48) << "the transposed note";
    EXPECT_FALSE(controller.SendMidiController(Event(T::eControlChange, 8, 127))) << "no parameters there";
    // Program changes have no controller at all, so this is refused earlier than the control
    // change above, whose controller exists but is empty.
    EXPECT_FALSE(controller.SendMidiController(Event(T::eProgramChange, 8, 127)));
}

TEST(MidiParamControllerTest, LearningAttachesToTheNextControllerEvenForParameterZero) {
    // Parameter 0 is tried as well because -1 means "none"; a check written as "greater than 0"
    // would pass for 5 and fail for 0.
    for (const int param : {5, 0}) {
        MidiParamController controller;
        // The old mapping and the lowered flag give StartMidiLearn something to undo: it must drop
        // the mapping and raise the flag again.
        controller.GetController(0, T::eControlChange, 1)->AddParam(param);
        controller.SetShouldSendToProcess(false);
        controller.StartMidiLearn(param);
        EXPECT_FALSE(controller.GetController(0, T::eControlChange, 1)->ControlsParam(param)) << "removed first";
        // Passing -1 asks whether any parameter is being learned, while an index asks about that
        // one.
        EXPECT_TRUE(controller.IsLearning(-1)) << param;
        EXPECT_TRUE(controller.IsLearning(param));
        EXPECT_TRUE(controller.GetShouldSendToProcess());
        EXPECT_FALSE(controller.SendMidiController(Event(T::eControlChange, 20, 127))) << "nothing applied while learning";

        // A note leaves learning active, so the control change that follows can still be taken.
        // That one attaches the parameter to controller 20 and ends learning.
        controller.SendMidiForLearning(Event(T::eNoteOn, 60, 100));
        EXPECT_TRUE(controller.IsLearning(param)) << "notes are not learned";
        controller.SendMidiForLearning(Event(T::eControlChange, 20, 127));
        EXPECT_FALSE(controller.IsLearning(-1));
        EXPECT_EQ(controller.GetLearnedParam(), -1);
        EXPECT_TRUE(controller.GetController(0, T::eControlChange, 20)->ControlsParam(param));
        EXPECT_TRUE(controller.SendMidiController(Event(T::eControlChange, 20, 0)));
        EXPECT_DOUBLE_EQ(controller.GetParam(param)->GetStateNormalized(), 0.0);

        const std::vector<ControllerInfo> list = controller.GetControllerList(param);
        // Exactly one entry is left: controller 1 was dropped when learning started, and
        // controller 20 took its place.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_Number, 20);
        EXPECT_EQ(list[0].m_EventType, uint32_t(T::eControlChange));
        EXPECT_TRUE(controller.GetNoteControllerList(param).empty());
    }
    MidiParamController controller;
    // Stopping without having received an event must end the learning state too.
    controller.StartMidiLearn(3);
    controller.StopMidiLearn();
    EXPECT_FALSE(controller.IsLearning(-1));
}

TEST(MidiParamControllerTest, ClearingRemovesWhatItNames) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // can stay a simple array.
        void (*clear)(MidiParamController&);
        bool noteLeft, controlLeft, otherParamLeft;
    };
    const Case cases[] = {
        {"all", [](MidiParamController& c) { c.RemoveAllMappedParams(); }, false, false, false},
        {"notes", [](MidiParamController& c) { c.RemoveAllMappedNotes(); }, false, true, true},
        {"all but notes", [](MidiParamController& c) { c.RemoveAllMappedParamsExceptNotes(); }, true, false, false},
        {"one parameter", [](MidiParamController& c) { c.RemoveParamFromAllControls(1); }, false, false, true},
        {"one parameter but notes", [](MidiParamController& c) { c.RemoveParamFromAllControlsExceptNotes(1); }, true, false, true},
        {"reset", [](MidiParamController& c) { c.ResetAllMappings(); }, false, false, false},
    };
    for (const Case& c : cases) {
        MidiParamController controller;
        // Parameter 1 sits on a note and on a control change, parameter 2 on the pitch wheel. That
        // separates clearing by kind of controller from clearing by parameter.
        controller.GetController(0, T::eNoteOn, 60)->AddParam(1);
        controller.GetController(0, T::eControlChange, 7)->AddParam(1);
        controller.GetController(0, T::ePitchWheelChange, 0)->AddParam(2);
        controller.SetShouldSendToProcess(false);
        c.clear(controller);
        EXPECT_EQ(controller.GetController(0, T::eNoteOn, 60)->ControlsParam(1), c.noteLeft) << c.what;
        EXPECT_EQ(controller.GetController(0, T::eControlChange, 7)->ControlsParam(1), c.controlLeft) << c.what;
        EXPECT_EQ(controller.GetController(0, T::ePitchWheelChange, 0)->ControlsParam(2), c.otherParamLeft) << c.what;
        // The flag was lowered before clearing, so it shows which operations raise it: all in the
        // table but the reset. The std::string makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(controller.GetShouldSendToProcess(), std::string(c.what) != "reset") << c.what;
    }
}

} // namespace
