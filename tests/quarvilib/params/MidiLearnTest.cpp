/*
 * Checks how incoming MIDI values are mapped to parameters, from the single controller up to the
 * table of a whole channel. A MidiController keeps a sorted list of parameter indices, scales
 * input to output and may carry a replacement note number. MidiChannelControllers holds such
 * controllers by event type and number, and resets or clears them in groups. The last test covers
 * ControlledParam, which turns an input into a state, either latching or momentary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/params/ControlledParam.h"
#include "quarvilib/params/MidiChannelControllers.h"
#include "quarvilib/params/MidiController.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Copies the first `count` raw slots, free ones included, which read -1. `count` must not exceed
// the 32 slots there are.
std::vector<int32_t> Slots(const MidiController& controller, int count) {
    const auto& slots = controller.GetControlledParams();
    return std::vector<int32_t>(slots.begin(), slots.begin() + count);
}

using Types = MidiChannelControllers;

} // namespace

TEST(MidiLearnTest, SlotsStaySortedDescendingWithFreeOnesLast) {
    MidiController controller;
    EXPECT_TRUE(controller.AddParam(5));
    EXPECT_TRUE(controller.AddParam(9));
    EXPECT_TRUE(controller.AddParam(7));
    EXPECT_EQ(Slots(controller, 4), (std::vector<int32_t>{9, 7, 5, -1}));
    EXPECT_FALSE(controller.AddParam(7)) << "a repeated index";
    EXPECT_FALSE(controller.AddParam(-3)) << "a negative index is no parameter";
    EXPECT_EQ(controller.GetNumMappedParams(), 3);
    EXPECT_TRUE(controller.ControlsParam(9));
    // The gap closes at once: 9, 7, 5 becomes 9, 5, with the free slots still last. Removing an
    // index that is not there, such as 42 below, changes nothing.
    controller.RemoveParam(7);
    EXPECT_EQ(Slots(controller, 3), (std::vector<int32_t>{9, 5, -1}));
    controller.RemoveParam(42);
    EXPECT_EQ(controller.GetNumMappedParams(), 2);

    MidiController full;
    // Indices 100 to 131 fill exactly 32 slots. The refused 5 must not push out another entry, so
    // the count stays at 32.
    for (int32_t index = 100; index < 132; ++index)
        ASSERT_TRUE(full.AddParam(index));
    EXPECT_FALSE(full.AddParam(5)) << "all 32 slots taken";
    EXPECT_FALSE(full.ControlsParam(5));
    EXPECT_EQ(full.GetNumMappedParams(), 32);
    full.SetOutNoteNum(60);
    // Clears the replacement note along with the parameters.
    full.RemoveAllParams();
    EXPECT_EQ(full.GetNumMappedParams(), 0);
    EXPECT_FALSE(full.HasTransposedNote());
}

TEST(MidiLearnTest, ParameterZeroIsMappedLikeAnyOther) {
    MidiController controller;
    // Index 0 is the edge between real parameters and the -1 of a free slot, so a test for
    // "greater than 0" would miss it.
    controller.AddParam(0);
    EXPECT_TRUE(controller.HasMappedParams());
    EXPECT_EQ(controller.GetNumMappedParams(), 1);
    controller.RemoveParam(0);
    EXPECT_FALSE(controller.HasMappedParams());
}

TEST(MidiLearnTest, MappingsScaleTheirRanges) {
    struct Case {
        bool momentary;
        int32_t inMin, inMax;
        double outMin, outMax;
        int32_t value;
        double result;
    };
    // Input 0 tells the two modes apart: momentary gives the lower output 0.0, the other mode
    // gives -1.0, which lies outside the output range. In between the mapping is linear, 64 giving
    // 64/127. An output range may run backwards, so 127 on 1 to 0 gives 0. The empty input range
    // 10 to 10 gives the output minimum 0.3 where a plain division would be by zero.
    const Case cases[] = {
        {false, 0, 127, 0, 1, 127, 1.0},
        {false, 0, 127, 0, 1, 64, 64.0 / 127},
        {false, 0, 127, 0, 1, 0, -1.0},
        {true, 0, 127, 0, 1, 0, 0.0},
        {true, 0, 127, 0.2, 0.6, 127, 0.6},
        {true, 0, 127, 1, 0, 127, 0.0},
        {true, 10, 10, 0.3, 1, 10, 0.3},
    };
    for (const Case& c : cases) {
        MidiController controller;
        controller.SetMomentary(c.momentary);
        controller.SetScale(c.inMin, c.inMax);
        controller.SetOutputScale(c.outMin, c.outMax);
        EXPECT_DOUBLE_EQ(controller.GetScaledVal(c.value), c.result) << c.momentary << " " << c.value;
    }
}

TEST(MidiLearnTest, TransposedNoteReplacesTheNoteNumber) {
    MidiController controller;
    const uint8_t data[4] = {0x90, 60, 100, 0};
    qrMIDI::QuarviMidiEvent event(1, 5, 2, 3, data, nullptr);
    // With no replacement note set, the call reports false. Once 72 is set, only the note byte
    // changes, from 60 to 72; status, velocity, time stamp and channel stay.
    EXPECT_FALSE(controller.SetMidiEventWithTransposedNote(event));
    controller.SetOutNoteNum(72);
    EXPECT_TRUE(controller.SetMidiEventWithTransposedNote(event));
    EXPECT_EQ(event.m_EventData[1], 72);
    EXPECT_EQ(event.m_EventData[0], 0x90);
    EXPECT_EQ(event.m_EventData[2], 100);
    EXPECT_EQ(event.m_TimeStamp, 5u);
    EXPECT_EQ(event.m_Channel, 3);
}

TEST(MidiLearnTest, ChannelTableKeepsItsSpecialRangesThroughAReset) {
    MidiChannelControllers table;
    EXPECT_EQ(table.GetChannel(), -1);
    table.InitControllerInfo(3);
    const MidiController* wheel = table.GetController(Types::ePitchWheelChange, 0);
    EXPECT_DOUBLE_EQ(wheel->GetScaledVal(-8192), 0.0);
    EXPECT_DOUBLE_EQ(wheel->GetScaledVal(8192), 1.0);
    EXPECT_DOUBLE_EQ(table.GetController(Types::eChannelPressure, 0)->GetScaledVal(16129), 1.0);
    EXPECT_EQ(table.GetController(Types::eControlChange, 7)->GetInfo().m_Channel, 3);
    EXPECT_EQ(table.GetController(Types::eControlChange, 7)->GetInfo().m_Number, 7);
    EXPECT_EQ(table.GetController(Types::eControlChange, 7)->GetInfo().m_EventType, 4u);

    struct Count {
        uint32_t type;
        int count;
    };
    // Types 1 to 4 have 128 controls, numbered 0 to 127, and types 6 and 7 have one, reached as
    // number 0. Other types, even one as far out as 99, count 0.
    const Count counts[] = {{0, 0}, {1, 128}, {2, 128}, {3, 128}, {4, 128}, {5, 0}, {6, 1}, {7, 1}, {8, 0}, {99, 0}};
    for (const Count& c : counts)
        EXPECT_EQ(MidiChannelControllers::GetNumOfStatControls(c.type), c.count) << c.type;

    // Spoils the wheel's range and maps a parameter, so that the reset has something to undo. It
    // must bring back the wheel's own range and drop the mapping, but keep channel 3.
    table.GetController(Types::ePitchWheelChange, 0)->SetScale(0, 1);
    table.GetController(Types::eControlChange, 1)->AddParam(4);
    table.ResetAllControllers();
    EXPECT_EQ(table.GetChannel(), 3);
    EXPECT_DOUBLE_EQ(table.GetController(Types::ePitchWheelChange, 0)->GetScaledVal(8192), 1.0);
    EXPECT_FALSE(table.GetController(Types::eControlChange, 1)->HasMappedParams());
    EXPECT_EQ(table.GetController(Types::eControlChange, 128), nullptr);
    EXPECT_EQ(table.GetController(16, 0), nullptr);
}

TEST(MidiLearnTest, RemovalsSpareTheNotesWhereAsked) {
    MidiChannelControllers table;
    table.InitControllerInfo(0);
    // Gives the controllers of types 1 to 4 at number 60 a parameter index equal to their type. It
    // is run again before each group of checks because the removals empty part of the table; an
    // index that is still mapped is simply refused.
    auto mapAll = [&] {
        for (uint32_t type : {1u, 2u, 3u, 4u})
            table.GetController(type, 60)->AddParam(int32_t(type));
        table.GetController(Types::eChannelPressure, 0)->AddParam(6);
        table.GetController(Types::ePitchWheelChange, 0)->AddParam(7);
        table.GetController(Types::eNoteOn, 60)->SetOutNoteNum(64);
    };
    auto mapped = [&](uint32_t type, int32_t number = 60) {
        return table.GetController(type, number)->HasMappedParams();
    };
    mapAll();
    table.RemoveAllParamsExceptNotes();
    EXPECT_TRUE(mapped(1));
    EXPECT_TRUE(mapped(2));
    EXPECT_TRUE(table.GetController(Types::eNoteOn, 60)->HasTransposedNote());
    EXPECT_FALSE(mapped(3));
    EXPECT_FALSE(mapped(4));
    EXPECT_FALSE(mapped(6, 0));
    EXPECT_FALSE(mapped(7, 0));

    mapAll();
    table.RemoveAllParamsFromNotes();
    EXPECT_FALSE(mapped(1));
    EXPECT_FALSE(mapped(2));
    EXPECT_TRUE(mapped(3));

    mapAll();
    // Parameter 4 now sits on a note as well as on the type 4 controller. The first removal takes
    // it from the latter alone, the second from the note too.
    table.GetController(Types::eNoteOn, 61)->AddParam(4);
    table.RemoveParamFromAllControllersExceptNotes(4);
    EXPECT_FALSE(mapped(4));
    EXPECT_TRUE(mapped(2, 61));
    table.RemoveParamFromAllControllers(4);
    EXPECT_FALSE(mapped(2, 61));
    table.RemoveAllParams();
    for (uint32_t type : {1u, 2u, 3u})
        EXPECT_FALSE(mapped(type));
}

TEST(MidiLearnTest, ControlledParamLatchesAndReverses) {
    ControlledParam latching(12);
    latching.SetLatching(true);
    struct Step {
        double x;
        double state;
    };
    // The calls change the latch, so their order counts: an x of 1 flips the state and an x of 0
    // holds it, giving 1, 1, 0, 0.
    const Step presses[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const Step& step : presses)
        EXPECT_EQ(latching.GetState(step.x), step.state) << step.x;

    ControlledParam momentary;
    momentary.SetState(0.3);
    EXPECT_EQ(momentary.GetState(1), 0.3) << "a momentary slot ignores x";

    ControlledParam reversed;
    reversed.SetReversed();
    // Reversal is applied on the way in and undone on the way out: 0.25 is stored as 1 - 0.25 =
    // 0.75 and read back normalized as 0.25.
    reversed.SetStateFromNormalized(0.25);
    EXPECT_DOUBLE_EQ(reversed.GetState(0), 0.75);
    EXPECT_DOUBLE_EQ(reversed.GetStateNormalized(), 0.25);

    ControlledParam ranged(3);
    ranged.SetStateScale(200, 600);
    // Halfway between 200 and 600: 200 + 0.5 * 400 = 400.
    EXPECT_DOUBLE_EQ(ranged.ScaleVal(0.5), 400);
    EXPECT_DOUBLE_EQ(ranged.GetMiddleValue(), 400);
    ranged.SetMaxState(1000);
    ranged.SetStateStep(2);
    ranged.SetLatching(true);
    // Range, step and latching return to their defaults, but the index 3 stays, so the slot still
    // points at its parameter.
    ranged.Reset();
    EXPECT_EQ(ranged.GetIndex(), 3);
    EXPECT_EQ(ranged.GetMaxState(), 1.0);
    EXPECT_EQ(ranged.GetStateStep(), 0.0);
    EXPECT_FALSE(ranged.GetIsLatching());
}
