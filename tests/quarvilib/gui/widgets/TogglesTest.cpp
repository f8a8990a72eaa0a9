// Toggles, text knobs, the fixed-state toggle and the auto-trim button.
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/gui/widgets/CToolReset_X.h"

#include <gtest/gtest.h>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using PluginViewManager::ZCEventData;
using tonaro::testing::ControlFixture;
using T = ERegisterType;

namespace {

// Fixture for the buttons that step a parameter. Controls made here are finished and ready to
// click: at sets the pointer, and press, drag and release pass the shared event straight to the
// control without going through the GUI. The tests then compare the parameter's state.
class TogglesTest : public ::testing::Test, protected ControlFixture {
protected:
    // Index of the parameter that the constructor appends. It holds only while ControlFixture
    // supplies exactly three parameters, at 0 to 2.
    static constexpr unsigned long kThree = 3;

    TogglesTest() {
        sCONTROL_PARAM& three = algorithm.Params().emplace_back();
        three.m_sName = "Three";
        // Three states, numbered 0 to 2.
        three.SetScaleToggle(3);
    }

    // The control is 20 high and 40 wide, so x = 39, y = 19 is its last pixel inside. The flag and
    // the registrations are set before FinishCreate, and owned keeps the control alive until the
    // test ends.
    template <typename Control> Control& make(std::vector<ZCParamRegistrationData> registrations, bool momentary = false) {
        auto control = std::make_unique<Control>(&gui);
        control->SetDrawableRect({0, 0, 20, 40});
        control->ControlFlags().set(ZCBaseControl::Momentary, momentary);
        for (const auto& registration : registrations) control->Register(registration);
        control->FinishCreate();
        Control& made = *control;
        owned.push_back(std::move(control));
        return made;
    }
    void at(short x, short y) { event.SetMouseLocation({x, y}); }
    void press(ZCGUIControl& control, PluginViewManager::ZEMouseButton button = PluginViewManager::ePrimaryButton) {
        // The event is reused, so buttons from an earlier press are cleared first. Otherwise a
        // secondary press could still carry the primary button.
        event.ResetMouseButtonState();
        event.SetMouseButtonPressed(button, true);
        control.MouseDown(event, range, track);
    }
    void drag(ZCGUIControl& control, short x, short y) {
        at(x, y);
        // The movement passed is always 0, which leaves the event's location as the only thing a
        // toggle can react to.
        control.MouseDrag(event, 0, 0, range);
    }
    void release(ZCGUIControl& control) {
        // MouseUp still sees the button that was pressed, and only afterwards is it cleared for
        // the next gesture.
        control.MouseUp(event);
        event.ResetMouseButtonState();
    }

    ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

} // namespace

// Starting from 0, the four clicks give 1, 2, then back to 0 after the last state, then 1.
TEST_F(TogglesTest, APressStepsATogglesStatesAndWraps) {
    CToggle_X& toggle = make<CToggle_X>({registration(kThree, {T::MouseDown})});
    std::vector<double> states;
    for (int i = 0; i < 4; ++i) {
        at(5, 5);
        press(toggle);
        release(toggle);
        states.push_back(state(kThree));
    }
    EXPECT_EQ(states, (std::vector<double>{1, 2, 0, 1}));
}

// While the button is held, the state is 1 with the pointer inside and 0 outside. The steps share
// one toggle and build on each other, so their order matters: "back inside" only works because the
// press of the first step is still held.
TEST_F(TogglesTest, AMomentaryToggleFollowsThePointerInAndOut) {
    CToggle_X& toggle = make<CToggle_X>({registration(kMode, {T::MouseDown})}, true);
    algorithm.Params()[kMode].dState[0] = 0;
    struct Step {
        const char* what;
        std::function<void()> act;
        double state;
        bool pushed;
    };
    const Step steps[] = {
        {"press inside", [&] { at(5, 5), press(toggle); }, 1, true},
        {"drag outside", [&] { drag(toggle, 40, 5); }, 0, false},
        {"drag to the right edge", [&] { drag(toggle, 40, 19); }, 0, false},
        {"back inside", [&] { drag(toggle, 39, 19); }, 1, true},
        {"release", [&] { release(toggle); }, 0, false},
        {"release outside after a press", [&] { at(5, 5), press(toggle), drag(toggle, 100, 100), release(toggle); }, 0, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(state(kMode), step.state) << step.what;
        EXPECT_EQ(toggle.IsPushed(), step.pushed) << step.what;
    }
}

// A press of the secondary button leaves the state at 1 only when a PopUpRightButton registration
// exists to take it. Without one it steps the toggle from 1 to 2 just like the primary button.
TEST_F(TogglesTest, TheSecondaryButtonBelongsToTheTogglesPopup) {
    struct Case {
        PluginViewManager::ZEMouseButton button;
        bool popupRegistration;
        double expected;
    };
    const Case cases[] = {
        {PluginViewManager::eSecondaryButton, true, 1},
        {PluginViewManager::ePrimaryButton, true, 2},
        {PluginViewManager::eSecondaryButton, false, 2},
    };
    for (const Case& c : cases) {
        algorithm.Params()[kMode].dState[0] = 1;
        std::vector<ZCParamRegistrationData> registrations{registration(kMode, {T::MouseDown})};
        if (c.popupRegistration) registrations.push_back(registration(kGain, {T::PopUpRightButton}));
        CToggle_X& toggle = make<CToggle_X>(registrations);
        at(5, 5);
        press(toggle, c.button);
        release(toggle);
        EXPECT_EQ(state(kMode), c.expected) << c.button << " " << c.popupRegistration;
    }
}

TEST_F(TogglesTest, AToggleWithoutRegistrationsChangesNothing) {
    CToggle_X& toggle = make<CToggle_X>({});
    at(5, 5);
    press(toggle);
    // There is no parameter to compare, so the test looks at what the GUI recorded: either
    // nothing, or a last entry whose first part is null.
    EXPECT_TRUE(gui.joined.empty() || gui.joined.back().first == nullptr);
}

// One touch can arrive both as a touch and as a mouse-down, and it must step the toggle once. The
// touch steps 0 to 1, the following mouse-down is swallowed, and the one after that steps to 2, so
// the toggle ignores a single event and not all later ones.
TEST_F(TogglesTest, ATouchDownIgnoresTheNextMouseDownOnce) {
    CToggle_X& toggle = make<CToggle_X>({registration(kThree, {T::MouseDown})});
    at(5, 5);
    event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    toggle.TouchDown(event, range, track);
    EXPECT_EQ(state(kThree), 1);
    press(toggle);
    EXPECT_EQ(state(kThree), 1) << "the mouse-down of the same touch";
    press(toggle);
    EXPECT_EQ(state(kThree), 2);
}

TEST_F(TogglesTest, PushedImagesShowWhilePressedAndAreWrittenBack) {
    CToggle_X& toggle = make<CToggle_X>({registration(kMode, {T::MouseDown})});
    // This flag makes the toggle pushable. Its images are drawn only while it is set, as the end
    // of the drawing checks shows.
    toggle.ControlFlags().set(ZCBaseControl::TextTempTouch);
    XML::CXMLElement type = guitest::ParseXML("<Class Type=\"Toggle\"><Image Type=\"Released\" ResID=\"10\"/>"
                                              "<Image Type=\"Pushed\" ResID=\"11\"/><Image Type=\"Other\" ResID=\"12\"/></Class>");
    toggle.ReadFromXMLWithAlgSelf(&type, &algorithm);
    // Draws the toggle into a new stream and reduces the result to one word. If neither image is
    // found it returns the whole YAML text, so a failed comparison shows what was drawn.
    auto drawn = [&] {
        qrGS::ZCGraphicStreamBinaryWriter writer(0);
        {
            // Lives in a scope of its own so that its destructor has run before the bytes are read
            // below.
            qrGS::ZCStGSStreamStructWriter stream(writer, qrGS::MakeStreamHeader({0, 0, 40, 20}, "t"));
            toggle.DrawPushedImage(writer);
        }
        // A stream of this size contains no drawing instruction, so it is reported without being
        // parsed.
        if (writer.GetStreamMemObj().GetPtrSize() == sizeof(qrGS::SGSStream) + 8) return std::string("nothing");
        qrGS::ZCGraphicStreamToYAML yaml;
        yaml.ExecStream(static_cast<const char*>(writer.GetStreamMemObj().GetPtr()), writer.GetStreamMemObj().GetPtrSize());
        const std::string text = yaml.GetYamlStr();
        return std::string(text.find("ResID: 11") != std::string::npos ? "pushed" : text.find("ResID: 10") != std::string::npos ? "released" : text);
    };
    EXPECT_EQ(drawn(), "released");
    at(5, 5);
    press(toggle);
    EXPECT_EQ(drawn(), "pushed");
    EXPECT_EQ(state(kMode), 2) << "TextTempTouch still steps";
    release(toggle);
    EXPECT_EQ(drawn(), "released");
    // Disabling suppresses even the released image. It is cleared again before the flag is tested,
    // so that the second "nothing" has the flag as its only cause.
    toggle.SetDisabled();
    EXPECT_EQ(drawn(), "nothing");
    toggle.ClearDisabled();
    toggle.ControlFlags().set(ZCBaseControl::TextTempTouch, false);
    EXPECT_EQ(drawn(), "nothing") << "not pushable";

    XML::CXMLElement written("Class", "");
    toggle.WriteToXMLWithAlgSelf(&written, &algorithm);
    // The image of type Other is not kept. The two known ones are written with Released first,
    // even though the flag is off by now.
    EXPECT_EQ(guitest::ChildNames(written), "Image Image");
    EXPECT_EQ(written.GetSubElements()[0]->GetAttribString("Type"), "Released");
    EXPECT_EQ(written.GetSubElements()[1]->GetAttribString("Type"), "Pushed");

    // Clone returns a raw pointer that the caller has to delete, hence the unique_ptr. The copy
    // must hold its own image object with the same resource ID, 11 for the pushed one.
    std::unique_ptr<ZCBaseControl> copy(toggle.Clone());
    auto* clone = dynamic_cast<CToggle_X*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->PushedImages().GetImagePtr(1, 0), toggle.PushedImages().GetImagePtr(1, 0)) << "images are copied";
    EXPECT_EQ(clone->PushedImages().GetImagePtr(1, 0)->GetOwnResID(), 11);
}

// By default a click leaves the knob's state alone even with a MouseDown registration. With the
// SupportMouseDown element it steps like a toggle, here from the last state 3 round to 0. The
// element is written back only if it was read.
TEST_F(TogglesTest, ATextKnobStepsOnAClickOnlyWithSupportMouseDown) {
    for (bool support : {false, true}) {
        algorithm.Params()[kMode].dState[0] = 3;
        CButton_X& knob = make<CButton_X>({registration(kMode, {T::MouseDown})});
        EXPECT_EQ(knob.GetDirection(), ZCGUIControl::eVertical);
        // The drag area is far larger than the 40 by 20 knob, so a drag can go on well outside it.
        EXPECT_EQ(knob.GetMouseDragRect(), (ZURect<short>{0, 0, 200, 200}));
        if (support) {
            XML::CXMLElement type = guitest::ParseXML("<Class Type=\"TextKnob\"><SupportMouseDown/></Class>");
            knob.ReadFromXMLWithAlgSelf(&type, &algorithm);
        }
        at(5, 5);
        press(knob);
        release(knob);
        EXPECT_EQ(state(kMode), support ? 0 : 3) << support << ": the last state wraps to the first";
        XML::CXMLElement written("Class", "");
        knob.WriteToXMLWithAlgSelf(&written, &algorithm);
        EXPECT_EQ(guitest::ChildNames(written), support ? "SupportMouseDown" : "") << support;
    }
}

// A click selects the fixed state, and a click while that state is already selected switches back
// to 0. From 0 this gives 2, 0, 2, so state 1 is never passed through as it would be with an
// ordinary toggle.
TEST_F(TogglesTest, AFixedStateToggleSelectsItsStateAndSwitchesItOff) {
    ZCParamRegistrationData fixed = registration(kMode, {T::MouseDown});
    fixed.ReadFromXMLRegisterType(guitest::ParseXML("<RegisterType State=\"2\">FixedState</RegisterType>"));
    algorithm.Params()[kMode].dState[0] = 0;
    CFixedStateToggleWithOff& toggle = make<CFixedStateToggleWithOff>({fixed});
    const double fixedState = toggle.GetRegistrations()[0].GetFixedState();
    ASSERT_EQ(fixedState, 2);
    std::vector<double> states;
    for (int i = 0; i < 3; ++i) {
        at(5, 5);
        press(toggle);
        release(toggle);
        states.push_back(state(kMode));
    }
    EXPECT_EQ(states, (std::vector<double>{fixedState, 0, fixedState}));
}

TEST_F(TogglesTest, AnAutoTrimButtonShowsTheTrimAmount) {
    ZCAutoTrimButton& button = make<ZCAutoTrimButton>({registration(kMode, {T::MouseDown})});
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    // The first drawing happens before any value window is set, to show that the button can do
    // without one.
    button.GetDrawInstructions(writer);
    SUCCEED() << "without a value window the toggle's drawing alone";
    auto* window = new ZCStaticText(container);
    button.GetRegistrations()[0].SetValueWin(window);
    // Drawing also writes the trim amount into the value window, so the text is read only after
    // this second call.
    button.GetDrawInstructions(writer);
    ZCFixedString<31> text;
    window->GetText(text);
    EXPECT_EQ(text, "0.0");
    algorithm.Params()[kMode].dState[0] = 1;
    at(5, 5);
    // The button still steps its parameter from 1 to 2 like a toggle.
    press(button);
    EXPECT_EQ(state(kMode), 2);
}

// Only the place of the release decides, since every case presses at (5, 5). At x = 40 the pointer
// is just past the 40 pixel width and nothing happens, while (39, 19) is the last pixel inside and
// both resets the gain and informs the listeners.
TEST_F(TogglesTest, TheResetButtonResetsAndBroadcastsOnlyWhenReleasedInside) {
    struct Recorder : ZCSystemBarListener {
        void System_ExecuteReset() override { ++resets; }
        int resets = 0;
    } recorder;
    CToolReset_X& reset = make<CToolReset_X>({registration(kGain, {})});
    reset.AddListener(&recorder);
    // The cast turns the GUI's address into the address of its listener part. The two can differ
    // when a class has several bases.
    EXPECT_EQ(reset.GetListeners().front(), static_cast<ZCSystemBarListener*>(&gui)) << "its GUI listens first";
    struct Case {
        const char* what;
        short x, y;
        bool resets;
    };
    for (const Case& c : {Case{"outside", 45, 5, false}, Case{"on the right edge", 40, 5, false}, Case{"inside", 39, 19, true}}) {
        // A gain away from its reset state, so that a reset is visible as a change.
        algorithm.Params()[kGain].dState[0] = 800;
        recorder.resets = 0;
        at(5, 5);
        press(reset);
        at(c.x, c.y);
        release(reset);
        EXPECT_EQ(state(kGain) != 800, c.resets) << c.what;
        EXPECT_EQ(recorder.resets, c.resets ? 1 : 0) << c.what;
    }
}

// The toggle and its menu drive different parameters: a primary click would step kMode, while the
// menu sets kThree. The choice is made during the press but applied on the release.
TEST_F(TogglesTest, TheSecondaryButtonOpensTheTogglesMenuAndTheReleaseAppliesTheChoice) {
    CToggle_X& toggle = make<CToggle_X>({registration(kMode, {T::MouseDown}), registration(kThree, {T::PopUpRightButton})});
    XML::CXMLElement type = guitest::ParseXML("<Class Type=\"Toggle\"><MenuItemList><MenuItem>Low</MenuItem>"
                                              "<MenuItem>High</MenuItem><MenuItem State=\"2\">Top</MenuItem></MenuItemList></Class>");
    toggle.ReadFromXMLWithAlgSelf(&type, &algorithm);
    // make has already finished the control once, before it had a menu, so it is finished again
    // after the menu list has been read.
    toggle.FinishCreate();
    // Takes effect by being constructed and is not passed to the toggle, so it must exist before
    // the press. It answers the menu with the text given below.
    widgettest::ScriptedMenuUser user;
    user.answer = "Top";
    algorithm.Params()[kMode].dState[0] = 1;
    at(5, 5);
    press(toggle, PluginViewManager::eSecondaryButton);
    ASSERT_EQ(user.shown.size(), 1u);
    ASSERT_EQ(user.shown[0].size(), 3u);
    EXPECT_EQ(user.shown[0][2].text, "Top");
    EXPECT_EQ(state(kMode), 1) << "the secondary button belongs to the menu";
    release(toggle);
    // The item chosen carries State 2, the highest of kThree's three states, and that state is
    // what the release sets.
    EXPECT_EQ(state(kThree), 2);

    XML::CXMLElement written("Class", "");
    toggle.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_NE(written.SubElement("MenuItemList"), nullptr) << "the menu is written back";
}
