// Automation controls: the host's record, host values moving the registrations, the three
// notifications, MIDI attachment limits and the control-surface description.
#include "quarvilib/controls/ZCAutomationControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "quarvilib/params/ERegisterType.h"
#include "tests/quarvilib/controls/AutomationTestSupport.h"
#include "tests/quarvilib/gui/GuiTestXML.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::AutomationFixture;
using tonaro::testing::AutomationRecorder;
using Call = AutomationRecorder::Call;

namespace {

// The record is shared with the host as raw memory, so every field has to stay at the byte offset
// the host reads. These checks run at compile time: widening or inserting a field ahead of another
// shifts the later offsets, and the build stops instead of a test failing. For example, units at
// 72 and valueText at 104 leave exactly 32 bytes between them.
static_assert(offsetof(ControllerAutomationInfoVer11, numSteps) == 8);
static_assert(offsetof(ControllerAutomationInfoVer11, numStates) == 16);
static_assert(offsetof(ControllerAutomationInfoVer11, controlSurfaceFlags) == 20);
static_assert(offsetof(ControllerAutomationInfoVer11, refCon1) == 24);
static_assert(offsetof(ControllerAutomationInfoVer11, refCon2) == 32);
static_assert(offsetof(ControllerAutomationInfoVer11, units) == 72);
static_assert(offsetof(ControllerAutomationInfoVer11, valueText) == 104);
static_assert(offsetof(ControllerAutomationInfoVer11, reserved) == 137);
static_assert(offsetof(ControllerAutomationInfoVer11, stickyTouch) == 138);
static_assert(offsetof(ControllerAutomationInfoVer11, currentState) == 152);
static_assert(offsetof(ControllerAutomationInfoVer11, realWorld) == 160);
static_assert(offsetof(ControllerAutomationInfoVer11, paramIndex) == 168);
static_assert(offsetof(ControllerAutomationInfoVer11, hostByte) == 176);

// The base fixture supplies the algorithm, the recording host, addControl() and state().
// GoogleTest builds a new fixture object for each test, so states, controls and recorded calls
// never carry over from one test to the next; within a test they do.
class ZCAutomationControlTest : public ::testing::Test, protected AutomationFixture {
protected:
    // Without this step host.calls would stay empty, and the tests that expect no call would pass
    // without proving anything.
    void SetUp() override { host.Install(algorithm); }
};

TEST_F(ZCAutomationControlTest, TheHostRecordIsFilledFieldByField) {
    // The text depends on the state: only state 1 gives "second". The valueText check further down
    // therefore shows that the function ran with the current state, which the currentState check
    // confirms to be 1.
    algorithm.Params()[kMode].mUnitsString = "steps";
    algorithm.Params()[kMode].SetDisplayFunc([](double state, double, ZCFixedStringBase& text) {
        text = state == 1 ? "second" : "other";
    });
    // The name has 40 characters. The short name field of the record keeps the first 31 and its
    // terminator, while longName holds it whole.
    ZCAutomationControl& control = addControl("A name longer than thirty-one characters", {kMode});
    control.ControlFlags().set(ZCBaseControl::Automatable);
    control.ControlFlags().set(ZCBaseControl::StickyTouch);
    control.SetControlSurfaceFlags(24);
    control.SetAutomationRefCons(11, 22);
    ControllerAutomationInfoVer11 info;
    // Both fields start with values that are not zero, so the checks can tell a written field from
    // an untouched one: reserved must be overwritten with 0, hostByte must come back as 7.
    info.hostByte = 7;
    info.reserved = 9;
    ASSERT_EQ(control.GetControlAutomationInfo(&info), 0);
    EXPECT_EQ(info.numSteps, 1001);
    EXPECT_EQ(info.numStates, 4) << "a discrete lead tells its states";
    EXPECT_EQ(info.controlSurfaceFlags, 24);
    EXPECT_EQ(info.refCon1, 11);
    EXPECT_EQ(info.refCon2, 22);
    EXPECT_STREQ(info.name, "A name longer than thirty-one c");
    EXPECT_STREQ(info.longName, "A name longer than thirty-one characters");
    EXPECT_STREQ(info.units, "steps");
    EXPECT_STREQ(info.valueText, "second") << "the value text is refreshed first";
    EXPECT_EQ(info.automatable, 1);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.stickyTouch, 1);
    EXPECT_EQ(info.currentState, 1.0);
    EXPECT_EQ(info.paramIndex, int64_t(kMode));
    EXPECT_EQ(info.hostByte, 7) << "the host's byte stays";

    ZCAutomationControl& gain = addControl("Gain", {kGain});
    // The same record is used again on purpose. It still holds 4 states and automatable 1 from the
    // call before, so the zeros expected here must be written by this call and cannot be left
    // over.
    ASSERT_EQ(gain.GetControlAutomationInfo(&info), 0);
    EXPECT_EQ(info.numStates, 0) << "a continuous lead has none";
    EXPECT_EQ(info.automatable, 0);
    EXPECT_DOUBLE_EQ(info.realWorld, 0.0);
}

TEST_F(ZCAutomationControlTest, TheRecordAnswersForVersionAndLead) {
    // One row per way the call can end: the return code, and what currentState holds afterwards.
    struct Case {
        const char* what;
        int version;
        std::vector<unsigned long> params;
        int code;
        double currentState; // -3: untouched
    };
    // The two refusals leave the marker -3 in place. A control without registrations is no error:
    // it returns 0 and reports state 0. The last row reads the gain's initial state, 500.
    const Case cases[] = {
        {"version 10", 10, {kGain}, ZCAutomationControl::kUnsupportedInfoVersion, -3},
        {"a lead that is no parameter", 11, {99}, -1, -3},
        {"no registration", 11, {}, 0, 0},
        {"a parameter", 11, {kGain}, 0, 500},
    };
    for (const Case& c : cases) {
        ZCAutomationControl& control = addControl(c.what, c.params);
        ControllerAutomationInfoVer11 info;
        info.version = c.version;
        // -3 serves as a marker because no successful row expects it. It has to be set before the
        // call, or "untouched" could not be told from a state that was written.
        info.currentState = -3;
        EXPECT_EQ(control.GetControlAutomationInfo(&info), c.code) << c.what;
        EXPECT_EQ(info.currentState, c.currentState) << c.what;
        // This relies on a fresh record starting with numSteps 0; a record that was filled in
        // would hold a step count such as the 1001 seen in the test above.
        if (c.version != 11) EXPECT_EQ(info.numSteps, 0) << "nothing written";
    }
}

// The host's value is meant for the lead alone. The other plain registrations move by the distance
// the lead really travelled, each held within its own range.
TEST_F(ZCAutomationControlTest, AHostValueMovesPlainRegistrationsByTheLeadsOffset) {
    struct Case {
        const char* what;
        double hostValue;
        double lead, plain, displayOnly, withModifier;
    };
    // Traced from lead 300 and plain 600: 500 moves the lead by +200, so the plain one reaches
    // 800. 1500 is held at 1000, and the plain one stops at 1000 as well. A value that is not a
    // number counts as 0, so the lead moves by -300 and the plain one falls to 300.
    const Case cases[] = {
        {"inside the range", 500, 500, 800, 600, 600},
        {"above it", 1500, 1000, 1000, 600, 600},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, 300, 600, 600},
    };
    for (const Case& c : cases) {
        // The states outlive each pass of the loop, so they are put back here; otherwise the
        // second case would start from the results of the first.
        algorithm.Params()[kGain].dState[0] = 300;
        algorithm.Params()[kMode].dState[0] = 600; // states here only for the arithmetic
        algorithm.Params()[kPhase].dState[0] = 600;
        // The mode normally has four states, where 600 and 800 would be out of range. The wider
        // scale gives it the same 0 to 1000 range as the gain.
        algorithm.Params()[kMode].SetScaleLin(0, 1000, 1);
        ZCAutomationControl control(&algorithm, "Multi");
        // Order matters here: the registration added first is the lead, so the gain takes the
        // host's value itself and the mode only follows.
        control.AddRegistration(ZCParamRegistrationData(kGain));
        control.AddRegistration(ZCParamRegistrationData(kMode));
        // The phase is registered twice, once for display only and once under Shift. Both share
        // one state, so a single check covers both: if either followed the lead, 600 would turn
        // into 800 in the first case.
        ZCParamRegistrationData displayOnly(kPhase);
        displayOnly.SetRegisterFlag(ERegisterType::DisplayOnly, true);
        control.AddRegistration(displayOnly);
        ZCParamRegistrationData modified(kPhase);
        modified.SetRegisterModifier(ZEModifier::Shift, true);
        control.AddRegistration(modified);
        ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = control.SetControllerValue(c.hostValue);
        EXPECT_EQ(chain, nullptr) << "the test algorithm sends nothing";
        EXPECT_DOUBLE_EQ(state(kGain), c.lead) << c.what;
        EXPECT_DOUBLE_EQ(state(kMode), c.plain) << c.what;
        EXPECT_DOUBLE_EQ(state(kPhase), 600) << c.what << ": display-only and modified registrations stay";
    }
    EXPECT_TRUE(host.calls.empty()) << "host values are not echoed";
    // With no registration there is no lead to move, and the call must still return quietly with a
    // null chain.
    ZCAutomationControl none(&algorithm, "None");
    EXPECT_EQ(none.SetControllerValue(100), nullptr);
}

TEST_F(ZCAutomationControlTest, NotificationsReachTheHostWithTheReferenceValueOnlyOnceItIsSet) {
    ZCAutomationControl& control = addControl("Gain", {kPhase, kGain});
    // Makes the second registration, the gain, the lead. The 1 in the expected touch and release
    // calls matches this index.
    control.SetLeadRegistrationIndex(1);
    // A touch refused for want of a reference value must not count as an open touch: the first
    // NotifyTouch() after the reference values are set has to succeed.
    EXPECT_FALSE(control.NotifyTouch()) << "no reference value yet";
    control.NotifySetControlValue(10);
    EXPECT_FALSE(control.NotifyRelease());
    EXPECT_TRUE(host.calls.empty());

    // The two values differ so that the recorded calls show which one is passed on: the second,
    // 77.
    control.SetAutomationRefCons(5, 77);
    EXPECT_TRUE(control.NotifyTouch());
    EXPECT_FALSE(control.NotifyTouch()) << "a second touch without a release";
    control.NotifySetControlValue(250);
    EXPECT_TRUE(control.NotifyRelease());
    EXPECT_FALSE(control.NotifyRelease()) << "a release without a touch";
    control.NotifySetControlValue(300); // regardless of the touch
    // Each entry is the notification code, the second reference value and an argument. Code 17 is
    // the touch, 16 the value and 18 the release. The refused second touch and second release
    // leave no entry, and the value 300 arrives although no touch is open.
    EXPECT_EQ(host.calls, (std::vector<Call>{{17, 77, 1}, {16, 77, 250}, {18, 77, 1}, {16, 77, 300}}));
}

// A new control has number, type and group at -1 but channel 0. Once a channel out of range is
// set, the channel reads -1 too, which is not the same as its initial value.
TEST_F(ZCAutomationControlTest, MidiAttachmentValuesOutsideTheirRangesBecomeMinusOne) {
    ZCAutomationControl control;
    EXPECT_EQ(control.GetMIDIControlID(), -1);
    EXPECT_EQ(control.GetMIDIEventType(), -1);
    EXPECT_EQ(control.GetMIDIChannel(), 0);
    EXPECT_EQ(control.GetMIDIGroup(), -1);
    struct Case {
        int value, id, channel, type;
    };
    // Number and type accept 0 to 127, the channel only 0 to 16. So 17 is kept as number and type
    // but gives channel -1, and 128 is refused by all three. Values out of range are replaced by
    // -1, not moved to the nearest limit.
    for (const Case& c : {Case{127, 127, -1, 127}, Case{128, -1, -1, -1}, Case{-5, -1, -1, -1}, Case{16, 16, 16, 16},
                          Case{17, 17, -1, 17}, Case{0, 0, 0, 0}}) {
        control.SetMIDIControlID(c.value);
        control.SetMIDIChannel(c.value);
        control.SetMIDIEventType(c.value);
        EXPECT_EQ(control.GetMIDIControlID(), c.id) << c.value;
        EXPECT_EQ(control.GetMIDIChannel(), c.channel) << c.value;
        EXPECT_EQ(control.GetMIDIEventType(), c.type) << c.value;
    }
    double value = 0;
    // False tells the caller to use the normal conversion. A derived control can override this
    // method, return true and supply a value of its own.
    EXPECT_FALSE(control.ReinterpretMidiValue(4, 64, value)) << "the base has no own reading";
}

TEST_F(ZCAutomationControlTest, FinishCreateSavesTheAttachmentOfAttachableControlsAndClonesCopyEverything) {
    ZCAutomationControl control(&algorithm, "Knob");
    // The flag depends on CanAttachToMIDI at the moment of this call. The first call finds it
    // missing and leaves SaveMIDIAttachment off; the second call, after the flag is set, turns it
    // on.
    control.FinishCreate();
    EXPECT_FALSE(control.ControlFlags().test(ZCBaseControl::SaveMIDIAttachment));
    control.ControlFlags().set(ZCBaseControl::CanAttachToMIDI);
    control.FinishCreate();
    EXPECT_TRUE(control.ControlFlags().test(ZCBaseControl::SaveMIDIAttachment));

    control.SetMIDIControlID(20);
    control.SetMIDIGroup(3);
    control.SetAutomationRefCons(1, 2);
    // A switch description fills the map of LED values, here value 1 to Notch. That gives the
    // control content beyond plain numbers, which the clone must carry as well.
    const XML::CXMLElement element = guitest::ParseXML(
        "<cCONTROLLER Name=\"Knob\"><ControlSurface Type=\"Switch\"><LedsPosition Value=\"1\" Name=\"Notch\"/>"
        "</ControlSurface></cCONTROLLER>");
    control.ReadFromXMLWithAlg(&element, &algorithm, false);
    // Clone() hands a raw pointer to the caller, who owns it, so it goes straight into a
    // unique_ptr. The cast below only borrows it, and also proves that the clone has the derived
    // type and is not cut down to the base.
    std::unique_ptr<ZCBaseControl> copy(control.Clone());
    auto* clone = dynamic_cast<ZCAutomationControl*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMIDIControlID(), 20);
    EXPECT_EQ(clone->GetMIDIGroup(), 3);
    EXPECT_EQ(clone->GetRefCon2(), 2);
    EXPECT_EQ(clone->GetLedValueFromMap(1), ZCAutomationControl::Notch);
}

// Each description is read, checked, written to an empty element and read again by a new control,
// so reading and writing must agree.
TEST_F(ZCAutomationControlTest, ControlSurfaceDescriptionsReadAndWriteBack) {
    struct Case {
        const char* what;
        const char* surface;
        int32_t flags;
        std::map<int32_t, int32_t> leds;
    };
    // In the fourth case value 2 keeps Notch (5), and the later LowPass for the same value is
    // dropped. Bright is unknown, so value 4 takes the number of the last known name, LowPass (4),
    // even though that entry itself was dropped. The HighPass entry has no value and adds nothing.
    // The second case names its child element X and is still read, so a rotary does not depend on
    // that name.
    const Case cases[] = {
        {"rotary, reversed, wrapping",
         "<ControlSurface Type=\"Rotary\"><LedsPosition Orientation=\"MinRightMaxLeft\" Display=\"Wrap\"/></ControlSurface>",
         24, {}},
        {"rotary, spread", "<ControlSurface Type=\"Rotary\"><X Orientation=\"MinLeftMaxRight\" Display=\"Spread\"/></ControlSurface>",
         12, {}},
        {"rotary without display: flags stay",
         "<ControlSurface Type=\"Rotary\"><LedsPosition Orientation=\"MinRightMaxLeft\"/></ControlSurface>", 4, {}},
        {"switch: the first entry of a value stays, an unknown name takes the last known one",
         "<ControlSurface Type=\"Switch\"><LedsPosition Value=\"2\" Name=\"Notch\"/><LedsPosition Value=\"2\" "
         "Name=\"LowPass\"/><LedsPosition Value=\"4\" Name=\"Bright\"/><LedsPosition Name=\"HighPass\"/></ControlSurface>",
         4, {{2, 5}, {4, 4}}},
        {"switch: an unknown first name is 0",
         "<ControlSurface Type=\"Switch\"><LedsPosition Value=\"9\" Name=\"Bright\"/></ControlSurface>", 4, {{9, 0}}},
    };
    for (const Case& c : cases) {
        ZCAutomationControl control(&algorithm, "Knob");
        // The flags start at 4, so a case that expects 4 shows that reading left them alone, while
        // 24 and 12 can only come from the description.
        control.SetControlSurfaceFlags(4);
        const XML::CXMLElement element =
            guitest::ParseXML(std::string("<cCONTROLLER Name=\"Knob\"><MIDIGroup>7</MIDIGroup>") + c.surface + "</cCONTROLLER>");
        control.ReadFromXMLWithAlg(&element, &algorithm, false);
        EXPECT_EQ(control.GetControlSurfaceFlags(), c.flags) << c.what;
        EXPECT_EQ(control.GetLedPositions(), c.leds) << c.what;
        EXPECT_EQ(control.GetMIDIGroup(), 7);

        // Starts empty, so whatever the second control reads must have been put there by the
        // write.
        XML::CXMLElement written("cCONTROLLER", "");
        control.WriteToXMLWithAlg(&written, &algorithm);
        ZCAutomationControl reread(&algorithm, "Knob");
        reread.SetControlSurfaceFlags(4); // a switch carries no flags
        reread.ReadFromXMLWithAlg(&written, &algorithm, false);
        EXPECT_EQ(reread.GetControlSurfaceFlags(), c.flags) << c.what << ": written back";
        EXPECT_EQ(reread.GetLedPositions(), c.leds) << c.what << ": written back";
        EXPECT_EQ(reread.GetMIDIGroup(), 7);
    }
    ZCAutomationControl control(&algorithm, "Knob");
    // This control has read no description, so its map is empty; a value without an entry gives
    // -1.
    EXPECT_EQ(control.GetLedValueFromMap(3), -1);
}

} // namespace
