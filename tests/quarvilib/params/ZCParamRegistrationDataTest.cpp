// A control's registration of a parameter: gestures, state arithmetic through the algorithm,
// drag-and-drop merging, windows and the "Param" element.
#include "quarvilib/params/ZCParamRegistrationData.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "tests/quarvilib/params/ParamsTestSupport.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::ERegisterType;
using qr::ZCParamRegistrationData;
using qr::ZEModifier;
using tonaro::testing::ParseXML;
using tonaro::testing::TestAlgorithm;

namespace {

// The slots stand for modifiers by position: these constants put Alt in the last slot and Shift in
// the one before it. Registrations and queries take the same four-slot layout, so a reordered slot
// here would change which key a test presses.
constexpr bool kNonePressed[4] = {false, false, false, false};
constexpr bool kAltPressed[4] = {false, false, false, true};
constexpr bool kAltShiftPressed[4] = {false, false, true, true};

// Tests get registrations from two helpers. One names a single gesture directly in the
// constructor, the other parses XML, which is the only way here to attach windows, images, drag
// records or a fixed state. The algorithm maker, the container and the home directory come from
// the base fixture.
class ZCParamRegistrationDataTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    /** The fixture's parameters (Gain first), finished. */
    TestAlgorithm& finished() {
        // The parameters are created before FinishCreate runs, and the tests touch a parameter
        // only after it. Table tests call this again for each row and count on getting a Gain that
        // earlier rows have not changed.
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        return algorithm;
    }
    /** Gain made discrete with `states` states at `state`. */
    static void makeDiscrete(TestAlgorithm& algorithm, int states, double state) {
        // Writes the fields directly and skips the scale setup. With a step of 1 the state is
        // simply the index of the choice, 0 to states - 1. Only slot 0 of dState is filled.
        qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
        gain.ParamType = qr::eParamTypeDiscrete;
        gain.m_nStatesNum = states;
        gain.m_dStateStep = 1;
        gain.dState[0] = state;
    }
    // The argument is a bit number, not a mask. The set passed on holds just that one bit, so a
    // test that calls this repeatedly tries its flags one at a time.
    static void setFlag(TestAlgorithm& algorithm, int flag) {
        algorithm.GetParam(0).SetFlags(qr::ZTParamFlags(1u << flag));
    }
    // Parameter 0 is Gain. The null pointer stands where a modifier array could be given, so the
    // registration asks for no particular keys beyond what its type itself demands.
    static ZCParamRegistrationData registration(TestAlgorithm& algorithm, ERegisterType type) {
        return ZCParamRegistrationData(&algorithm, 0, true, qr::ZCRegisterInfo(type, nullptr));
    }
    /** A registration read from the children of a "Param" element, on Gain. */
    ZCParamRegistrationData readParam(TestAlgorithm& algorithm, const std::string& children,
                                      qr::ZURect<short> control = {100, 10, 140, 90}) {
        // The registration starts without any type, so the flags a test finds afterwards come from
        // the XML. The parsed tree dies when this helper returns; whatever is needed later must
        // have been taken out of it during the read. The default control rectangle lists top,
        // left, bottom, right: 40 high and 80 wide.
        ZCParamRegistrationData result(&algorithm, 0, false, qr::ZCRegisterInfo(false));
        const qr::XML::CXMLElement root = ParseXML("<Param>" + children + "</Param>");
        result.ReadFromXMLForGUI(&root, container_, control);
        return result;
    }
};

// Gestures and modifiers.

TEST_F(ZCParamRegistrationDataTest, ModifiersMustMatchExactly) {
    // Modifiers are compared as a whole set, so Alt with Shift does not satisfy a registration for
    // Alt alone. A query that passes no modifiers compares the type only, which is why the first
    // check succeeds.
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg(&algorithm, 0, true,
                                qr::ZCRegisterInfo(ERegisterType::MouseVertical, kAltPressed));
    EXPECT_TRUE(reg.IsRegisteredToType(ERegisterType::MouseVertical));
    EXPECT_TRUE(reg.IsRegisteredToType(ERegisterType::MouseVertical, kAltPressed));
    EXPECT_FALSE(reg.IsRegisteredToType(ERegisterType::MouseVertical, kAltShiftPressed));
    EXPECT_FALSE(reg.IsRegisteredToType(ERegisterType::MouseHorizontal));
    // With no key held the registered Alt is missing. The offset is turned down with a null result
    // before the algorithm is asked to update anything, as the call count confirms.
    EXPECT_EQ(reg.OffsetParamValue(10, ERegisterType::MouseVertical, kNonePressed), nullptr);
    EXPECT_EQ(algorithm.updateParamCalls, 0) << "other modifiers send nothing";
}

TEST_F(ZCParamRegistrationDataTest, OptionResetNeedsExactlyAlt) {
    // Two conditions have to hold together: the type must be OptionReset and the keys must be Alt
    // and nothing else. The last check presses the right key on a plain Reset registration and is
    // still refused.
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg = registration(algorithm, ERegisterType::OptionReset);
    EXPECT_TRUE(reg.IsOptionReset(kAltPressed));
    EXPECT_FALSE(reg.IsOptionReset(kAltShiftPressed));
    EXPECT_FALSE(registration(algorithm, ERegisterType::Reset).IsOptionReset(kAltPressed));
}

// Value operations.

TEST_F(ZCParamRegistrationDataTest, OffsetsStepWrapOrBoundByRegisterType) {
    // A row with states above 0 turns Gain into a discrete parameter starting at from; otherwise
    // from is a position on the continuous 0 to 1000 range. The type serves both as the registered
    // and as the offset type, so no row is dropped for a mismatch.
    struct Case {
        const char* what;
        int states; // 0: continuous
        int flag;   // -1: none
        ERegisterType type;
        double from, offset, expected;
    };
    // Button types step and wrap on a discrete parameter: with 5 states, 4 + 1 = 5 leaves
    // remainder 0, while 0 - 1 stays negative and is raised to 0. An offset of 1.9 counts as 1.
    // Relative types stop at the ends instead: 8 + 3.7 passes the last of 10 states and gives 9.
    // With the cyclic flag 990 + 20 = 1010 becomes 10, and 5 - 10 = -5 becomes 995.
    const Case cases[] = {
        {"stepping wraps past the last state", 5, -1, ERegisterType::MouseDown, 4, 1, 0},
        {"a negative remainder clamps to 0", 5, -1, ERegisterType::MouseDown, 0, -1, 0},
        {"stepping truncates", 5, -1, ERegisterType::MouseUp, 1, 1.9, 2},
        {"relative discrete bounds at n-1", 10, -1, ERegisterType::MouseVertical, 8, 3.7, 9},
        {"relative continuous adds", 0, -1, ERegisterType::ZoomX, 300, 25.5, 325.5},
        {"pinch is relative", 0, -1, ERegisterType::TouchPinchVertical, 300, -100, 200},
        {"relative clamps at 1000", 0, -1, ERegisterType::MouseVertical, 990, 20, 1000},
        {"cyclic continuous wraps up", 0, qr::eFlagCyclicContinuous, ERegisterType::MouseVertical, 990, 20,
         10},
        {"cyclic continuous wraps down", 0, qr::eFlagCyclicContinuous, ERegisterType::MouseVertical, 5, -10,
         995},
    };
    for (const Case& c : cases) {
        // Rows alter the type, step and flags of Gain, so each one needs its own algorithm. A
        // continuous row run on a Gain left discrete by an earlier row would follow the wrong
        // arithmetic.
        TestAlgorithm& algorithm = finished();
        if (c.states > 0)
            makeDiscrete(algorithm, c.states, c.from);
        else
            algorithm.GetParam(0).dState[0] = c.from;
        if (c.flag >= 0) setFlag(algorithm, c.flag);
        ZCParamRegistrationData reg = registration(algorithm, c.type);
        reg.OffsetParamValue(c.offset, c.type);
        // The result is read twice, through the registration and from the algorithm itself, so a
        // value computed but not passed on would fail the second check.
        EXPECT_DOUBLE_EQ(reg.GetCurrentState(), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), c.expected) << c.what << ": reached the parameter";
    }
}

TEST_F(ZCParamRegistrationDataTest, AnUnregisteredOffsetIsDroppedUnlessTheParameterIsDragged) {
    // The same mismatched gesture is tried without and with the drag flag. Without it the offset
    // yields null and no update. With it an update goes through, but the 50 is left out: the state
    // stays 400 and does not become 450.
    TestAlgorithm& algorithm = finished();
    algorithm.GetParam(0).dState[0] = 400;
    ZCParamRegistrationData reg = registration(algorithm, ERegisterType::MouseVertical);
    EXPECT_EQ(reg.OffsetParamValue(50, ERegisterType::MouseHorizontal), nullptr);
    EXPECT_EQ(algorithm.updateParamCalls, 0);
    setFlag(algorithm, qr::eFlagDontUpdateWhileDrag);
    reg.OffsetParamValue(50, ERegisterType::MouseHorizontal);
    EXPECT_DOUBLE_EQ(reg.GetCurrentState(), 400) << "the parameter's own state is sent again";
    // Now the type matches, so the offset counts as part of a drag. The recorded start is 400, the
    // state where the drag began, and not a state with the 50 already added.
    reg.OffsetParamValue(50, ERegisterType::MouseVertical);
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).m_dDragStartState, 400) << "a drag-flagged parameter is dragged";
}

TEST_F(ZCParamRegistrationDataTest, SetParamValueChecksTheTypeUnlessNone) {
    // The registration holds no type at all, so None can only get through because it skips the
    // type check. The states run 300, then still 300 after the refused MouseDown, then 1000
    // because 1500 lies beyond the top of the range.
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData empty(&algorithm, 0, true, qr::ZCRegisterInfo(false));
    empty.SetParamValue(300, ERegisterType::None);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 300);
    empty.SetParamValue(700, ERegisterType::MouseDown);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 300) << "not registered to MouseDown";
    empty.SetParamValue(1500, ERegisterType::None);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 1000) << "clamped";
}

TEST_F(ZCParamRegistrationDataTest, AFixedStateRegistrationAlwaysSendsItsState) {
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg =
        readParam(algorithm, R"(<RegisterType State="250">FixedState</RegisterType>)");
    // The State attribute is kept with the registration and replaces any value a caller supplies:
    // the 900 below is ignored, and so is the offset of 30.
    EXPECT_DOUBLE_EQ(reg.GetFixedState(), 250);
    reg.SetParamValue(900, ERegisterType::FixedState);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 250);
    // The parameter is moved away by hand before the next call. Without this a leftover 250 from
    // the previous call could pass for a newly sent one. The same is done again before Reset,
    // which also sends 250 here and not the parameter's own reset state.
    algorithm.GetParam(0).dState[0] = 600;
    reg.OffsetParamValue(30, ERegisterType::FixedState);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 250);
    algorithm.GetParam(0).dState[0] = 600;
    reg.Reset();
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 250);
    // A units window read later drops the fixed state: the registration then sends 0.
    ZCParamRegistrationData withUnits =
        readParam(algorithm, R"(<RegisterType State="250">FixedState</RegisterType><TextWin Type="Units"/>)");
    // The parameter still holds 250 from the steps above, so reading 0 afterwards shows that this
    // call really sent something.
    withUnits.UpdateParamValue();
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 0);
}

TEST_F(ZCParamRegistrationDataTest, ResetAndNextDifferentValueReachTheParameter) {
    TestAlgorithm& algorithm = finished();
    // The reset state belongs to the parameter, not to the registration, so it can be changed
    // before the registration is built and is picked up by Reset.
    algorithm.GetParam(0).dResetState = 720;
    ZCParamRegistrationData reg = registration(algorithm, ERegisterType::MouseDown);
    reg.Reset();
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 720);
    // The step of 1 and state of 1 set here are overwritten by the next two lines. Three states
    // 500 apart lie at 0, 500 and 1000; starting from 500, one move upwards must land on 1000. The
    // closing MouseUp call has no registration behind it and returns null.
    makeDiscrete(algorithm, 3, 1);
    algorithm.GetParam(0).m_dStateStep = 500;
    algorithm.GetParam(0).dState[0] = 500;
    reg.OffsetParamValueToNextDifferentValue(1, ERegisterType::MouseDown);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 1000);
    EXPECT_EQ(reg.OffsetParamValueToNextDifferentValue(1, ERegisterType::MouseUp), nullptr);
}

TEST_F(ZCParamRegistrationDataTest, UpdatesTakeTheParameterLock) {
    TestAlgorithm& algorithm = finished();
    bool lockedElsewhere = true;
    // The hook runs while the update is in progress, which is the moment at which the lock has to
    // be held. The probe uses a second thread because a lock that its owner may enter again would
    // be granted on the updating thread and prove nothing.
    algorithm.onUpdateParam = [&](unsigned long) {
        std::thread other([&] {
            lockedElsewhere = !algorithm.ParamLock().tryobtain();
            // If the probe does get the lock it must give it back on the same thread, or the ended
            // thread would leave it held for good.
            if (!lockedElsewhere) algorithm.ParamLock().release();
        });
        // Joining here keeps the update waiting until the probe has finished. It also makes the
        // result visible to this thread and ends the use of the captured references before the
        // hook returns.
        other.join();
    };
    registration(algorithm, ERegisterType::MouseVertical).OffsetParamValue(100, ERegisterType::MouseVertical);
    EXPECT_EQ(algorithm.updateParamCalls, 1);
    EXPECT_TRUE(lockedElsewhere);
}

TEST_F(ZCParamRegistrationDataTest, NewStateChangesRealWorldOnlyForRegisteredRelativeTypes) {
    TestAlgorithm& algorithm = finished();
    // Sets state and real-world value together. Other tests write dState alone, but here the two
    // must agree at the start, because the question compares the real-world value before and after
    // a move.
    qr::cALGORITHM::SetStateAndRealWorld(algorithm.GetParam(0), 0, 500);
    ZCParamRegistrationData reg = registration(algorithm, ERegisterType::MouseVertical);
    // Three cases are told apart: a registered type with a real move, an unregistered type, and a
    // move of 0, which can change nothing. The answer is worked out without sending an update, so
    // it may be asked before a gesture is carried out.
    EXPECT_TRUE(reg.DoesNewStateChangeRealWorld(100, ERegisterType::MouseVertical));
    EXPECT_FALSE(reg.DoesNewStateChangeRealWorld(100, ERegisterType::MouseHorizontal));
    EXPECT_FALSE(reg.DoesNewStateChangeRealWorld(0, ERegisterType::MouseVertical));
    EXPECT_EQ(algorithm.updateParamCalls, 0) << "a question changes nothing";
}

TEST_F(ZCParamRegistrationDataTest, TouchReleaseAndUndoQueriesForwardToTheAlgorithm) {
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg = registration(algorithm, ERegisterType::MouseDown);
    reg.Touch(); // what the host hears of gestures is tested with the automation controls
    reg.Release();
    EXPECT_TRUE(reg.ShouldSendTouch(kAltPressed)) << "the base algorithm always answers true";
    EXPECT_TRUE(reg.IsParamSavableToUndo());
    // Any one of these flags is enough to keep the parameter out of undo. They are set singly, so
    // a failure names the flag responsible by its number.
    for (int flag : {qr::eFlagDontSaveToPreset, qr::eFlagDontRecordUndo, qr::eFlagDisplayOnlyParam}) {
        setFlag(algorithm, flag);
        EXPECT_FALSE(reg.IsParamSavableToUndo()) << flag;
    }
    // Gain still carries the last flag of the loop, the display-only one, and that does not stop
    // it from being marked for update.
    reg.SetParamToUpdateFlag();
    EXPECT_EQ(algorithm.GetParam(0).ToUpdate, 3);
    EXPECT_STREQ(reg.GetRegisteredParamName().c_str(), "Gain");
}

// Drag and drop.

TEST_F(ZCParamRegistrationDataTest, DragAndDropRegistersMerge) {
    TestAlgorithm& algorithm = finished();
    // Both records fill one shared set of values, in document order. Images add up, because each
    // record names a different one. Group and identifier are replaced by the later Drop, even
    // where it gives none: group 3 becomes 0 and the identifier falls back to -1. The Drop has no
    // hotspot, so the Drag's point stays.
    ZCParamRegistrationData reg = readParam(algorithm, R"(
        <Register Type="Drag"><Group>3</Group><ID>-7</ID><Image ResID="12" Type="Handle"/>
          <Hotspot h="3" v="4"/></Register>
        <Register Type="Drop"><Group>-2</Group><Image ResID="20" Type="Highlight"/>
          <Flags><SetOnHover Delay="250"/></Flags></Register>)");
    const qr::sDragDropValues& values = reg.GetRegisterInfo().dragDropValues;
    EXPECT_TRUE(reg.GetRegisterFlag(ERegisterType::Drag));
    EXPECT_TRUE(reg.GetRegisterFlag(ERegisterType::Drop));
    EXPECT_EQ(values.hotspot, (qr::ZCPoint2D<short>{3, 4})) << "a hotspot once set stays";
    EXPECT_EQ(values.handleImage, 12);
    EXPECT_EQ(values.highlightImage, 20);
    EXPECT_EQ(values.group, 0) << "the Drop's group, negative read as 0";
    EXPECT_EQ(values.dragID, -1) << "the Drop's record has no identifier";
    EXPECT_TRUE(values.setOnHover);
    EXPECT_EQ(values.hoverDelay, 250);
}

// Reading.

TEST_F(ZCParamRegistrationDataTest, RegisterTypesAndModifiersAreReadAsTheTableSays) {
    TestAlgorithm& algorithm = finished();
    // One text may stand for two flags: MouseDownLeftButtonOnly sets both MouseDown and
    // LeftButtonOnly, and the vertical one without the wheel works the same way. The role is
    // longer than its 63-character capacity even without the surrounding blanks, so it is
    // shortened, not refused.
    ZCParamRegistrationData reg = readParam(algorithm, R"(
        <RegisterType Modifiers="Alt, Shift">MouseDownLeftButtonOnly</RegisterType>
        <RegisterType>MouseVerticalNoMouseWheel</RegisterType>
        <RegisterType>User10</RegisterType><RegisterType>mousedown</RegisterType>
        <Role>  a role that is much longer than sixty-three characters and so it is cut here  </Role>)");
    for (ERegisterType type :
         {ERegisterType::MouseDown, ERegisterType::LeftButtonOnly, ERegisterType::MouseVertical,
          ERegisterType::NoMouseWheelVertical, ERegisterType::User10})
        EXPECT_TRUE(reg.GetRegisterFlag(type)) << int(type);
    EXPECT_FALSE(reg.GetRegisterFlag(ERegisterType::MouseUp));
    EXPECT_TRUE(reg.GetRegisterModifier(ZEModifier::Alt));
    EXPECT_FALSE(reg.GetRegisterModifier(ZEModifier::Shift)) << "only the first match counts";
    EXPECT_EQ(std::string(reg.GetRegisterInfo().role.c_str()).size(), 63u);

    // The second element names no known type, yet its modifier is still collected. Modifiers
    // therefore belong to the registration as a whole and not to the single type they were written
    // beside.
    ZCParamRegistrationData both =
        readParam(algorithm, R"(<RegisterType Modifiers="Shift">MouseUp</RegisterType>
        <RegisterType Modifiers="Primary">Nonsense</RegisterType>)");
    EXPECT_TRUE(both.GetRegisterModifier(ZEModifier::Shift));
    EXPECT_TRUE(both.GetRegisterModifier(ZEModifier::Primary)) << "modifiers of several elements accumulate";
}

TEST_F(ZCParamRegistrationDataTest, TextWindowsArePlacedByType) {
    TestAlgorithm& algorithm = finished();
    // Rectangles list top, left, bottom, right. The label gives no position, so it is the
    // control's rectangle moved up by its height of 40: 100 to 140 becomes 60 to 100. The value
    // window's own position is taken as written, without adding the control's corner: top 6 and
    // left 5 with size 10 give {6, 5, 16, 15}. An unknown window type is passed over.
    ZCParamRegistrationData reg = readParam(algorithm, R"(
        <TextWin Type="Label"/><TextWin Type="Value"><PositionRect left="5" top="6" width="10" height="10"/></TextWin>
        <TextWin Type="Mystery"/>)");
    ASSERT_NE(reg.GetLabelWin(), nullptr);
    EXPECT_EQ(reg.GetLabelWin()->GetDrawableRect(), (qr::ZURect<short>{60, 10, 100, 90}))
        << "moved above the control";
    ASSERT_NE(reg.GetValueWin(), nullptr);
    EXPECT_EQ(reg.GetValueWin()->GetDrawableRect(), (qr::ZURect<short>{6, 5, 16, 15}));
    EXPECT_EQ(reg.GetUnitsWin(), nullptr);
    // The window does not follow the parameter by itself; the new label shows up in it after
    // UpdateLabel has copied the text across.
    algorithm.GetParam(0).mLabelString = "Gain label";
    reg.UpdateLabel();
    qr::ZCFixedString<127> text;
    reg.GetLabelWin()->GetText(text);
    EXPECT_STREQ(text.c_str(), "Gain label");
}

TEST_F(ZCParamRegistrationDataTest, ABitmapWindowTakesAnImageListAndItsRectangle) {
    TestAlgorithm& algorithm = finished();
    // Only the AlgBitmap element counts. The Other element comes later in the document, so if its
    // rectangle were taken it would overwrite the first; {2, 1, 6, 4} shows it was not.
    ZCParamRegistrationData reg = readParam(algorithm, R"(
        <BitmapWin Type="AlgBitmap"><ImageList ParamArraySkip="2"><Image ResID="40"/><Image ResID="41"/></ImageList>
          <PositionRect left="1" top="2" width="3" height="4"/></BitmapWin>
        <BitmapWin Type="Other"><PositionRect left="9" top="9" width="9" height="9"/></BitmapWin>)");
    auto* images = dynamic_cast<qr::ZCParamExtensionImage*>(reg.GetSpecificData());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetParamArraySkip(), 2);
    EXPECT_EQ(reg.GetBitmapWin(), (qr::ZURect<short>{2, 1, 6, 4}));
    makeDiscrete(algorithm, 2, 1);
    // The picture is chosen by the index in slot 0. Index 1 in the list 40, 41 is resource 41;
    // using slot 1 by mistake would give 40.
    algorithm.GetParam(0).m_CurrentImageIndex[0] = 1;
    algorithm.GetParam(0).m_CurrentImageIndex[1] = 0;
    EXPECT_EQ(reg.GetParamCurrentImageResID(), 41);

    // The copy has its own image data. Dropping the original's attributes must leave it usable, as
    // the last check does by asking the copy for its picture again. Shared data would be gone by
    // then.
    ZCParamRegistrationData copy = reg;
    EXPECT_NE(copy.GetSpecificData(), reg.GetSpecificData()) << "copies are deep";
    reg.RemoveDrawAttributes();
    EXPECT_EQ(reg.GetSpecificData(), nullptr);
    EXPECT_EQ(copy.GetParamCurrentImageResID(), 41);
}

// Writing.

TEST_F(ZCParamRegistrationDataTest, WritingAndReadingBackKeepsTheRegistration) {
    TestAlgorithm& algorithm = finished();
    const qr::ZURect<short> control{100, 10, 140, 90};
    // The sample mixes a combined type text, a type with its own attribute, a numbered user type
    // and two drag records, so that the round trip covers the different ways in which a
    // registration is written.
    ZCParamRegistrationData reg = readParam(algorithm, R"(
        <RegisterType Modifiers="Secondary">MouseDownLeftButtonOnly</RegisterType>
        <RegisterType State="250">FixedState</RegisterType><RegisterType>Cyclic</RegisterType>
        <RegisterType>User3</RegisterType><RegisterType>DisplayOnly</RegisterType>
        <Register Type="Drag"><Group>3</Group><ID>5</ID><Hotspot h="3" v="4"/></Register>
        <Register Type="Drop"><Image ResID="20" Type="Hover"/><Flags><SetOnHover Delay="250"/></Flags></Register>
        <Role>knob</Role><TextWin Type="Value"/>)",
                                            control);
    qr::XML::CXMLElement written("Param", "");
    reg.WriteToXML(&written, control);
    EXPECT_EQ(written.GetAttribString("Name"), qr::ZCFixedString<63>("Gain"));
    EXPECT_EQ(written.GetAttribString("UpdateGraphics"), qr::ZCFixedString<63>("false"));
    // The element is searched by its text because several children share the name RegisterType.
    // Secondary was given on the MouseDown element only, but it appears on this one as well, since
    // modifiers are kept once for the whole registration.
    const qr::XML::CXMLElement* fixed = nullptr;
    for (const qr::XML::CXMLElement* child : written.GetSubElements())
        if (child->GetText() == "FixedState") fixed = child;
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetAttribString("State"), qr::ZCFixedString<63>("250.0000000000"));
    EXPECT_EQ(fixed->GetAttribString("Modifiers"), qr::ZCFixedString<63>("Secondary"));
    const qr::XML::CXMLElement* link = written.SubElement("LinkGroups");
    ASSERT_NE(link, nullptr) << "the fixture's Gain is in link group 1";
    EXPECT_EQ(link->GetText(), "  1  ");

    // Reading back starts from a registration without types, so a flag found in it must have come
    // from the written element. The control rectangle is the same as in writing, because window
    // positions depend on it.
    ZCParamRegistrationData back(&algorithm, 0, false, qr::ZCRegisterInfo(false));
    back.ReadFromXMLForGUI(&written, container_, control);
    qr::ZTRegisterTypes expected = reg.GetRegisterInfo().registerTypes;
    // Cyclic is understood when read but is not written out, so it is taken out of the expected
    // set before the comparison.
    expected.reset(std::size_t(ERegisterType::Cyclic));
    EXPECT_EQ(back.GetRegisterInfo().registerTypes, expected) << "all but Cyclic";
    EXPECT_TRUE(back.GetRegisterModifier(ZEModifier::Secondary));
    EXPECT_DOUBLE_EQ(back.GetFixedState(), 250);
    EXPECT_STREQ(back.GetRegisterInfo().role.c_str(), "knob");
    const qr::sDragDropValues& values = back.GetRegisterInfo().dragDropValues;
    EXPECT_EQ(values.hotspot, (qr::ZCPoint2D<short>{3, 4}));
    // Compared with the first registration and not with 5: the Drop had already replaced the
    // Drag's identifier there, before anything was written.
    EXPECT_EQ(values.dragID, reg.GetRegisterInfo().dragDropValues.dragID) << "the Drop's record came last";
    EXPECT_EQ(values.hoverImage, 20);
    EXPECT_TRUE(values.setOnHover);
    EXPECT_EQ(values.hoverDelay, qr::sDragDropValues::kDefaultHoverDelay) << "the delay is not written";
    ASSERT_NE(back.GetValueWin(), nullptr);
    EXPECT_EQ(back.GetValueWin()->GetDrawableRect(), control);
}

TEST_F(ZCParamRegistrationDataTest, ACopyKeepsTheGraphWindowMark) {
    TestAlgorithm& algorithm = finished();
    std::vector<ZCParamRegistrationData> registrations;
    registrations.push_back(registration(algorithm, ERegisterType::MouseDown));
    // This registration is for parameter 2, which has graph data, unlike a bare mark that only
    // says a graph window was declared.
    ZCParamRegistrationData withGraph(&algorithm, 2, false, qr::ZCRegisterInfo(false));
    const qr::XML::CXMLElement graphWin = ParseXML("<ParamDependantGraphWin/>");
    withGraph.ReadFromXMLParamDependantGraphWin(graphWin);
    ASSERT_TRUE(withGraph.HasParamDependantGraphWin());
    registrations.push_back(withGraph);
    // Erasing the first element assigns the second over it. Together with the push_back above,
    // this takes the mark through construction from another object and through assignment too.
    registrations.erase(registrations.begin());
    EXPECT_TRUE(registrations.front().HasParamDependantGraphWin());
    EXPECT_NE(registrations.front().GetGraphDataFromParam(), nullptr) << "Mix has graph data";
    // Without an algorithm behind it there is no parameter for a graph to depend on, and the
    // element leaves the registration unmarked.
    ZCParamRegistrationData unbound;
    unbound.ReadFromXMLParamDependantGraphWin(graphWin);
    EXPECT_FALSE(unbound.HasParamDependantGraphWin());
}

TEST_F(ZCParamRegistrationDataTest, ABrowseWithoutAViewChoosesNothing) {
    qr::FM::ZCStPath chosen;
    // The null last argument is the missing view; the call reports this with -2.
    EXPECT_EQ(qr::CustomBrowseIRFile(qr::ZCFixedString<63>(""), qr::FM::ZCStPath(home_.path().c_str()),
                                     chosen, nullptr),
              -2);
}

} // namespace

namespace {

TEST_F(ZCParamRegistrationDataTest, ASkinChangeTakesOnlyTheFreshAttachments) {
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg = readParam(algorithm, R"(<RegisterType>MouseVertical</RegisterType>
        <TextWin Type="Label"/><TextWin Type="Units"/>
        <Register Type="Drag"><ID>4</ID><Hotspot h="1" v="2"/></Register>)");
    // The fresh registration uses a different control rectangle, so its label ends up elsewhere
    // than the old one. Equal label rectangles after the change therefore mean that the new
    // position was taken over.
    ZCParamRegistrationData fresh = readParam(algorithm, R"(<TextWin Type="Label"/>
        <BitmapWin Type="AlgBitmap"><ImageList><Image ResID="8"/></ImageList></BitmapWin>
        <Register Type="Drop"><Group>6</Group><Image ResID="30" Type="Highlight"/></Register>)",
                                              {0, 0, 20, 20});
    // The address is kept so that the check after the change can tell the same window object from
    // a newly made one with equal content.
    const qr::ZCStaticText* oldUnits = reg.GetUnitsWin();
    reg.UpdateDataForSkinChange(fresh);
    EXPECT_TRUE(reg.GetRegisterFlag(ERegisterType::MouseVertical)) << "the binding stays";
    EXPECT_EQ(reg.GetLabelWin()->GetDrawableRect(), fresh.GetLabelWin()->GetDrawableRect());
    EXPECT_NE(reg.GetLabelWin(), fresh.GetLabelWin()) << "a copy";
    EXPECT_EQ(reg.GetUnitsWin(), oldUnits) << "windows the fresh one lacks are kept";
    EXPECT_NE(dynamic_cast<qr::ZCParamExtensionImage*>(reg.GetSpecificData()), nullptr);
    EXPECT_EQ(reg.GetBitmapWin(), fresh.GetBitmapWin());
    // Defaults are merged before the fresh values. That resets the identifier from 4 to -1, while
    // the fresh Drop then supplies group 6 and image 30. A hotspot already set is not replaced in
    // such a merge, so {1, 2} remains.
    const qr::sDragDropValues& values = reg.GetRegisterInfo().dragDropValues;
    EXPECT_EQ(values.highlightImage, 30);
    EXPECT_EQ(values.group, 6);
    EXPECT_EQ(values.dragID, -1) << "reset by the defaults merged first";
    EXPECT_EQ(values.hotspot, (qr::ZCPoint2D<short>{1, 2})) << "the hotspot survives";
}

} // namespace

namespace {

TEST_F(ZCParamRegistrationDataTest, RegisterTypesAreWrittenInTheirFixedOrder) {
    TestAlgorithm& algorithm = finished();
    ZCParamRegistrationData reg(&algorithm, 0, true, qr::ZCRegisterInfo(false));
    // The flags are set in a scrambled order on purpose, so the order of the output cannot come
    // from the order of the calls. Ten flags give nine texts, because MouseHorizontal and its
    // wheel exclusion are written as one.
    for (ERegisterType type : {ERegisterType::DisplayOnly, ERegisterType::User1, ERegisterType::Reset,
                               ERegisterType::OptionReset, ERegisterType::MouseUp, ERegisterType::None,
                               ERegisterType::LoopStart, ERegisterType::ZoomX, ERegisterType::MouseHorizontal,
                               ERegisterType::NoMouseWheelHorizontal})
        reg.SetRegisterFlag(type, true);
    qr::XML::CXMLElement written("Param", "");
    // An empty rectangle is enough, as this registration has no windows to be placed relative to a
    // control.
    reg.WriteToXML(&written, {});
    std::vector<std::string> texts;
    // Other children are skipped: Gain also writes its link group, which would otherwise turn up
    // among the texts.
    for (const qr::XML::CXMLElement* child : written.GetSubElements())
        if (child->GetName() == "RegisterType") texts.push_back(child->GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"None", "MouseUp", "MouseHorizontalNoMouseWheel", "OptionReset", "Reset",
                                               "ZoomX", "User1", "LoopStart", "DisplayOnly"}));
}

} // namespace
