/*
 * Checks how a control turns names and XML into flags and parameter registrations, and how those
 * registrations connect it to an algorithm. Most tests fill a control from an element or by
 * registering directly, then look at both sides: the control's registration list and the
 * controllers held by the algorithm's parameters. The position in that list is the key a parameter
 * uses to call the control back, so both sides have to change together. The rest covers resets,
 * parameter offsets, graph data written as a stream and name copies of limited length.
 */
#include "quarvilib/controls/ZCBaseControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/controls/gs/GraphicStreamTags.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;

namespace {

/** A drawn control that records the keys the parameter records update it with. */
class KeyRecordingControl final : public ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    // Looks the key up in the registration list at the moment of the call and stores the parameter
    // found there. A key left over from before a removal would show as a wrong pair, or make at()
    // throw if it lies past the end.
    void UpdatePointer(int64_t key) override {
        updated.emplace_back(key, GetRegistrations().at(std::size_t(key)).GetParamIndex());
    }
    std::vector<std::pair<int64_t, unsigned long>> updated;
};

class ZCBaseControlBindingTest : public ::testing::Test, protected ControlFixture {
protected:
    // Writes into a fresh element, so the text holds this control's output alone and can be parsed
    // again by another control.
    std::string written(ZCBaseControl& control) {
        XML::CXMLElement element("Control", "");
        control.WriteToXMLWithAlg(&element, &algorithm);
        std::ostringstream out;
        XML::CXMLElement::WriteXMLToStream(out, element, false, false, 0);
        return out.str();
    }
};

} // namespace

// Goes from number to name and back for the whole table. Flags 35 and 36 have no name. Flag 42 has
// one that is written but not understood when read, so looking it up gives -1.
TEST(ZCBaseControlFlagsTest, EveryNamedFlagReadsBackAndTheTableIsAsymmetricWhereItSays) {
    for (int flag = 0; flag < ZCBaseControl::kNumControlFlags; ++flag) {
        // The preset text shows whether a name was written at all: for a flag without a name it
        // must stay as it is.
        ZCFixedString<63> name("unchanged");
        ZCBaseControl::ControlFlag2String(flag, name);
        if (flag == 35 || flag == 36) {
            EXPECT_STREQ(name.c_str(), "unchanged") << flag;
            continue;
        }
        EXPECT_EQ(ZCBaseControl::String2ControlFlag(name.c_str()), flag == 42 ? -1 : flag) << name.c_str();
        ZCBaseControl control;
        // Setting by name returns the flag's number, or -1 for a name that is not read. In that
        // case nothing is set, which is why flag 42 stays off below.
        EXPECT_EQ(control.SetControlFlag(name.c_str(), true), flag == 42 ? -1 : flag);
        EXPECT_EQ(control.GetControlFlag(flag), flag != 42);
    }
    struct Case {
        const char* name;
        int flag;
    };
    // Flag 42 is read under ClippingRect and not under ShouldClip. Names are case-sensitive, so
    // hidden in small letters is unknown, as is an empty name.
    for (const Case& c : {Case{"SliderCopyFromBackground", 7}, Case{"ClippingRect", 42}, Case{"ShouldClip", -1},
                          Case{"NoMultipleSelection", -1}, Case{"hidden", -1}, Case{"", -1}})
        EXPECT_EQ(ZCBaseControl::String2ControlFlag(c.name), c.flag) << c.name;
}

TEST_F(ZCBaseControlBindingTest, FlagsElementSwitchesOffOnlyForOffInAnyCase) {
    // A flag element without a value switches on, and so does any value here other than off:
    // Momentary says false and is still set. Hidden comes twice to show that order counts. The
    // unknown element is skipped without harm to those after it.
    const XML::CXMLElement element = guitest::ParseXML(
        "<Control Name=\"Knob\"><Flags><Automatable/><Hidden Value=\"on\"/><Hidden Value=\"OFF\"/>"
        "<Momentary Value=\"false\"/><Unknown/><ClippingRect/></Flags><Other/></Control>");
    ZCBaseControl control;
    control.ReadFromXMLWithAlg(&element, &algorithm, true);
    EXPECT_STREQ(control.GetName().c_str(), "Knob");
    EXPECT_TRUE(control.GetControlFlag(ZCBaseControl::Automatable));
    EXPECT_FALSE(control.GetControlFlag(ZCBaseControl::Hidden)) << "a later element overrides an earlier one";
    EXPECT_TRUE(control.GetControlFlag(ZCBaseControl::Momentary));
    EXPECT_TRUE(control.GetControlFlag(ZCBaseControl::ShouldClip));

    ZCBaseControl clipped;
    // Set directly by number, since its written name could not be used to set it.
    clipped.ControlFlags().set(ZCBaseControl::ShouldClip);
    const std::string text = written(clipped);
    EXPECT_NE(text.find("<ShouldClip"), std::string::npos) << text;
    // Reading the written text back loses this one flag: the writer uses ShouldClip, while the
    // reader accepts ClippingRect.
    const XML::CXMLElement back = guitest::ParseXML(text);
    ZCBaseControl reread;
    reread.ReadFromXMLWithAlg(&back, &algorithm, true);
    EXPECT_FALSE(reread.GetControlFlag(ZCBaseControl::ShouldClip)) << "the written name is not read";
}

// Only parameters the algorithm knows become registrations, and a parameter array is kept by its
// name. Positions count the registrations that were kept, not the Param elements.
TEST_F(ZCBaseControlBindingTest, ParameterListBindsKnownParametersAndPicksTheLead) {
    // Gain is taken first. The second turns mode into MODE, which matches nothing. Mode is kept
    // and marked as lead, Nothing is unknown, and Bands is kept as an array. That leaves Gain,
    // Mode and Bands at positions 0, 1 and 2.
    const XML::CXMLElement element = guitest::ParseXML(
        "<Control Name=\"Knob\"><ParameterList>"
        "<Param Name=\"Gain\" UpdateGraphics=\"true\"><RegisterType>MouseVertical</RegisterType></Param>"
        "<Param Name=\"mode\" ToUpperCase=\"true\"/>"
        "<Param Name=\"Mode\" LeadParam=\"true\"/>"
        "<Param Name=\"Nothing\" LeadParam=\"true\"/>"
        "<Param Name=\"Bands\" ParamArray=\"true\" UpdateGraphics=\"true\"/>"
        "<Other/></ParameterList></Control>");
    ZCBaseControl control;
    control.ReadFromXMLWithAlg(&element, &algorithm, true);
    ASSERT_EQ(control.GetRegistrations().size(), 3u) << "MODE and Nothing are no parameters";
    EXPECT_EQ(control.GetRegistrations()[0].GetParamIndex(), kGain);
    EXPECT_TRUE(control.GetRegistrations()[0].GetRegisterFlag(ERegisterType::MouseVertical));
    // Mode is the third Param element but the second registration, hence lead index 1.
    EXPECT_EQ(control.GetLeadRegistrationIndex(), 1) << "the unknown lead changes nothing";
    EXPECT_EQ(control.GetLeadParamID(), int32_t(kMode));
    EXPECT_TRUE(control.GetRegistrations()[2].IsParamArrayRegData());
    EXPECT_EQ(algorithm.GetParam(kGain).GetControllers().size(), 0u) << "a base control is no controller";

    const std::string text = written(control);
    EXPECT_NE(text.find("LeadParam=\"true\""), std::string::npos) << text;
    // Position 0 is the lead a control has without being told, so leaving the attribute out loses
    // nothing when the text is read again.
    control.SetLeadRegistrationIndex(0);
    EXPECT_EQ(written(control).find("LeadParam"), std::string::npos) << "lead 0 is not written";
    EXPECT_EQ(written(control).find("<Flags"), std::string::npos) << "no flag, no Flags element";

    ZCBaseControl empty;
    EXPECT_EQ(empty.GetLeadParamID(), -1);
}

// Removing a registration moves the later ones down, and their parameters must then call back with
// the new keys.
TEST_F(ZCBaseControlBindingTest, RegistrationsAreKeyedByPositionAlsoAfterARemoval) {
    {
        // The control lives in its own block, because the checks after it need it destroyed.
        KeyRecordingControl control;
        for (const unsigned long param : {kGain, kMode, kPhase})
            ASSERT_EQ(control.Register(registration(param, {ERegisterType::MouseVertical})), 0);
        // Gain, Mode and Phase had keys 0, 1 and 2. Without the first, Mode moves to 0 and Phase
        // to 1.
        control.UnRegister(0);
        control.UnRegister(7); // outside: nothing
        ASSERT_EQ(control.GetRegistrations().size(), 2u);

        // Phase is updated before Mode, so the expected pairs come in that order, each with its
        // new key.
        algorithm.GetParam(kPhase).UpdateControllers();
        algorithm.GetParam(kMode).UpdateControllers();
        const std::vector<std::pair<int64_t, unsigned long>> expected = {{1, kPhase}, {0, kMode}};
        EXPECT_EQ(control.updated, expected);
        EXPECT_TRUE(algorithm.GetParam(kGain).GetControllers().empty());
    }
    // Destruction has to take the control out of each parameter; a controller left behind would
    // refer to an object that is gone.
    for (const unsigned long param : {kGain, kMode, kPhase})
        EXPECT_TRUE(algorithm.GetParam(param).GetControllers().empty()) << "destruction unregisters " << param;

    KeyRecordingControl control;
    // The refusals return -1: a registration without a parameter, an ordinary registration offered
    // as an array, and an array name that was never added.
    EXPECT_EQ(control.Register(ZCParamRegistrationData()), -1) << "no parameter";
    EXPECT_EQ(control.AddParamArrayRegData(registration(kGain, {})), -1);
    EXPECT_EQ(control.AddParamArrayRegData(ZCParamRegistrationData::ForParamArray("Bands")), 0);
    EXPECT_EQ(control.RegisterFromParamArrayRegData("Other", 1), -1);
    // Set while the entry is still an array, to see that the flag survives when a parameter is
    // filled in.
    control.GetRegistrations()[0].SetRegisterFlag(ERegisterType::MouseUp, true);
    // Turns the array entry at position 0 into an ordinary registration for Mode, in place and
    // without adding a second one.
    EXPECT_EQ(control.RegisterFromParamArrayRegData("Bands", int32_t(kMode)), 0);
    EXPECT_FALSE(control.GetRegistrations()[0].IsParamArrayRegData());
    EXPECT_TRUE(control.GetRegistrations()[0].GetRegisterFlag(ERegisterType::MouseUp)) << "register info kept";

    control.Register(registration(kGain, {ERegisterType::MouseVertical}));
    // Gain was registered behind the former array entry, at position 1. The change puts Phase
    // there and keeps the register flags. Gain loses its controller and Phase gets one with the
    // same key, 1.
    control.ChgRegister(&algorithm, kGain, kPhase, 1);
    EXPECT_EQ(control.GetRegistrations()[1].GetParamIndex(), kPhase);
    EXPECT_TRUE(control.GetRegistrations()[1].GetRegisterFlag(ERegisterType::MouseVertical));
    EXPECT_TRUE(algorithm.GetParam(kGain).GetControllers().empty());
    ASSERT_EQ(algorithm.GetParam(kPhase).GetControllers().size(), 1u);
    EXPECT_EQ(algorithm.GetParam(kPhase).GetControllers()[0].m_Key, 1);
    control.UnRegisterParam(kPhase);
    EXPECT_TRUE(algorithm.GetParam(kPhase).GetControllers().empty());
}

TEST_F(ZCBaseControlBindingTest, ResetNeedsItsModifiersAndOffsetsStepRoundedUp) {
    struct Case {
        ERegisterType type;
        bool modifiers[4];
        bool reset;
    };
    // For OptionReset the last modifier must be down and the first and third must be up. A plain
    // Reset is refused as soon as the last one is down.
    const Case cases[] = {
        {ERegisterType::OptionReset, {false, false, false, true}, true},
        {ERegisterType::OptionReset, {false, true, false, true}, true}, // Secondary does not matter
        {ERegisterType::OptionReset, {true, false, false, true}, false},
        {ERegisterType::OptionReset, {false, false, true, true}, false},
        {ERegisterType::Reset, {false, false, false, false}, true},
        {ERegisterType::Reset, {false, false, false, true}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZCBaseControl::NeedToResetParam(c.modifiers, registration(kGain, {c.type})), c.reset)
            << int(c.type) << " " << c.modifiers[0] << c.modifiers[1] << c.modifiers[2] << c.modifiers[3];

    ZCBaseControl control;
    control.Register(registration(kMode, {ERegisterType::MouseUp}, false));
    // The control passes the state on to the parameter it has registered, so it must be switched
    // off again in the same way.
    control.SetNeedToResetParams(true);
    EXPECT_TRUE(algorithm.GetParam(kMode).m_bResetInProgress);
    control.SetNeedToResetParams(false);
    EXPECT_FALSE(algorithm.GetParam(kMode).m_bResetInProgress);

    // An offset of zero moves nothing and returns null; Mode keeps its value 1.
    EXPECT_EQ(control.OffsetParamIter(0, 0.0), nullptr);
    EXPECT_EQ(state(kMode), 1);
    // A fraction counts as a whole step: 1.5 becomes 2, and 1 + 2 gives 3.
    control.OffsetParamIter(0, 1.5); // two steps
    EXPECT_EQ(state(kMode), 3);
    EXPECT_TRUE(control.AreRegisteredParamsSavableToUndo());
    // The register type None takes the parameter out of undo. A control without any registration
    // has nothing to save either.
    control.GetRegistrations()[0].SetRegisterFlag(ERegisterType::None, true);
    EXPECT_FALSE(control.AreRegisteredParamsSavableToUndo());
    EXPECT_FALSE(ZCBaseControl().AreRegisteredParamsSavableToUndo());
}

// Three parameters cover the cases: points, plain numbers and no graph data at all.
TEST_F(ZCBaseControlBindingTest, OnlyPointGraphDataIsFollowedByTheVerticesThatDrawIt) {
    ZCGraphData<ZCPoint2D<short>> points(container);
    points.GetElements() = {{1, 2}, {3, 4}};
    algorithm.GetParam(kGain).SetGraphDataObject(&points);
    ZCGraphData<int> numbers(container);
    numbers.GetElements() = {1};
    algorithm.GetParam(kMode).SetGraphDataObject(&numbers);
    ZCBaseControl control;
    control.SetAlgorithm(&algorithm);
    control.AddRegistration(ZCParamRegistrationData(kGain));
    control.AddRegistration(ZCParamRegistrationData(kMode));
    control.AddRegistration(ZCParamRegistrationData(kPhase)); // no graph data
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    ASSERT_EQ(control.GetGraphDataAsGraphicStream(writer, -1), 0);
    const auto& memory = writer.GetStreamMemObj();
    // The length is passed explicitly because the binary stream may contain zero bytes, which
    // would cut the string short.
    const std::string bytes(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
    // Counts a tag by stepping through the stream in 4-byte words, so it finds tags only at
    // multiples of 4. The loop condition keeps it from reading past a shorter rest at the end.
    auto count = [&](uint32_t tag) {
        int found = 0;
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) found += std::memcmp(bytes.data() + at, &tag, 4) == 0;
        return found;
    };
    // Just Gain has points, so one vertex command is expected although two parameters are
    // announced.
    EXPECT_EQ(count(qrGS::Tag::kDrawVertices), 1);
    EXPECT_NE(bytes.find("ParamID: 0"), std::string::npos);
    EXPECT_NE(bytes.find("ParamID: 1"), std::string::npos) << "announced, but drawn without vertices";
    EXPECT_EQ(bytes.find("ParamID: 2"), std::string::npos);
}

// The length includes the terminator: 4 gives Thr, 10 holds the nine letters of Threshold exactly,
// and 1 leaves room for nothing but the terminator.
TEST(ZCBaseControlNameTest, NameCopiesWriteAtMostTheGivenLength) {
    ZCBaseControl control;
    control.SetName("Threshold");
    struct Case {
        int length;
        const char* expected;
    };
    for (const Case& c : {Case{1, ""}, Case{4, "Thr"}, Case{10, "Threshold"}, Case{64, "Threshold"}}) {
        // One character longer than the length passed on, so a write one past the end hits the
        // mark checked below and not foreign memory.
        std::vector<char> buffer(std::size_t(c.length) + 1, '#');
        control.GetControlNameOfLength(c.length, buffer.data());
        EXPECT_STREQ(buffer.data(), c.expected) << c.length;
        EXPECT_EQ(buffer[std::size_t(c.length)], '#') << "nothing written at position " << c.length;
    }
    // A length of 0 has no room even for a terminator, and 256 is refused as too long, while 64 is
    // accepted above. In both cases the buffer stays as it was.
    char untouched[4] = {'#', '#', '#', '\0'};
    control.GetControlNameOfLength(0, untouched);
    control.GetControlNameOfLength(256, untouched);
    EXPECT_STREQ(untouched, "###");
}

// The lead goes by position and not by the smaller ID: 4 was added before 0 and stays the lead. No
// algorithm is needed for this.
TEST(ZCBaseControlTest, LeadParameterIsTheFirstRegistration) {
    ZCBaseControl control;
    EXPECT_EQ(control.GetLeadParamID(), -1) << "no registration, no lead";
    control.AddRegistration(ZCParamRegistrationData(4));
    control.AddRegistration(ZCParamRegistrationData(0));
    EXPECT_EQ(control.GetLeadParamID(), 4);
    EXPECT_EQ(control.GetRegistrations().size(), 2u);
}
