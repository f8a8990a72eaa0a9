// GUI control finishing, geometry, visibility, disabling, redraw and selection images.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include <thread>

#include "quarvilib/gui/events/ZCStaticText.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;

namespace {

/** Records the selection level its finishing hook sees. */
class HookedControl final : public ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    // Samples the control from inside FinishCreate, so the test can tell which steps came before
    // the hook and which came after it. A value sampled here cannot be seen from outside once
    // FinishCreate has returned.
    int FinishCreateSelf() override {
        levelAtHook = GetSelection();
        countAtHook = GetRedrawCounter();
        return 0;
    }
    // The start value of -1 differs from the 0 that the test expects, so a hook that never ran
    // shows up as a failure and not as a match.
    int levelAtHook = -1;
    int countAtHook = -1;
};

class ZCGUIControlTest : public ::testing::Test, protected ControlFixture {
protected:
    // Adds a control that FinishCreate can find by name. It must be listed in gui.controls before
    // the control that refers to it is finished. The returned reference stays good when more
    // controls are added, because the vector holds pointers and the control itself does not move.
    ZCGUIControl& named(const char* name) {
        auto& control = owned.emplace_back(std::make_unique<ZCGUIControl>(&gui));
        control->SetName(name);
        gui.controls.push_back(control.get());
        return *control;
    }
    // The parsed element lives only for this call, so what the tests check later has to come from
    // the control itself.
    void read(ZCGUIControl& control, const std::string& xml) {
        const XML::CXMLElement element = guitest::ParseXML(xml);
        control.ReadFromXMLWithAlg(&element, &algorithm, true);
    }
    // Owns the controls whose raw pointers stand in gui.controls. As a member of the derived class
    // it is destroyed before the ControlFixture base.
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

} // namespace

// Covers the order inside FinishCreate: names become pointers, the selection is set to 0, the hook
// runs, and only then is a redraw requested. Meter, Label and Panel exist beforehand, while Gone
// does not and is left out without stopping the others.
TEST_F(ZCGUIControlTest, FinishCreateResolvesNamesThenSelectsThenRunsTheHook) {
    ZCGUIControl& dependent = named("Meter");
    ZCGUIControl& drawn = named("Label");
    ZCGUIControl& father = named("Panel");
    gui.SetGUIFlags(CStandardGUI_X::kNoAlwaysDraw);
    // Together with the HasDynamicGUI_OnInit flag in the description, this is what leaves the
    // control hidden after finishing.
    gui.freezeFolder = true;
    HookedControl control(&gui);
    read(control, "<Control Name=\"Mode\"><Flags><SetOppositeNextState/><HasDynamicGUI_OnInit/></Flags>"
                  "<DependentsList><Dependent>Meter</Dependent><Dependent>Gone</Dependent>"
                  "<DrawDependent>Label</DrawDependent></DependentsList><FatherControl>Panel</FatherControl>"
                  "<MaxSelection>3</MaxSelection>"
                  "<ParameterList><Param Name=\"Mode\" UpdateGraphics=\"true\"/></ParameterList></Control>");
    // A level other than 0 is set first, so that the 0 seen by the hook proves that FinishCreate
    // selects before calling it.
    control.SetSelection(2, false);
    control.FinishCreate();

    EXPECT_EQ(control.GetDependents(), std::vector<ZCGUIControl*>{&dependent}) << "unknown names are dropped";
    EXPECT_EQ(control.GetDrawDependents(), std::vector<ZCGUIControl*>{&drawn});
    EXPECT_EQ(control.GetFatherControl(), &father);
    EXPECT_TRUE(control.GetDependentNames().empty());
    EXPECT_EQ(control.GetDragFactor(), -1.0) << "discrete parameter with SetOppositeNextState";
    EXPECT_TRUE(control.IsHidden(false)) << "frozen dynamic GUI";
    EXPECT_EQ(control.levelAtHook, 0);
    EXPECT_EQ(control.countAtHook, 0) << "the redraw is requested after the hook";
    EXPECT_EQ(control.GetRedrawCounter(), 2);
    EXPECT_EQ(drawn.GetRedrawCounter(), 2) << "draw dependents redraw with it";

    // Two-pass redraw.
    control.UpdateRedrawControl();
    // A request sets the counter to 2 and the first update still reports a redraw. After three
    // updates nothing is left to draw and the counter rests at 0, not at -1.
    EXPECT_TRUE(control.NeedToRedrawControl());
    control.UpdateRedrawControl();
    control.UpdateRedrawControl();
    EXPECT_FALSE(control.NeedToRedrawControl());
    EXPECT_EQ(control.GetRedrawCounter(), 0);
}

// Rectangles are written top, left, bottom, right, while Move takes x before y and Resize takes
// width before height. The starting rectangle {10, 20, 60, 120} is therefore 100 wide and 50 high.
TEST_F(ZCGUIControlTest, MoveCarriesEveryWindowAndResizeOnlyThoseThatCoveredTheControl) {
    ZCGUIControl control(&gui);
    const ZURect<short> rect{10, 20, 60, 120};
    control.SetDrawableRect(rect);
    ZCParamRegistrationData covering = registration(kGain, {ERegisterType::MouseVertical});
    covering.SetBitmapWin(rect);
    auto* value = new ZCStaticText(container);
    // The value window starts at 60, the bottom edge of the control, so it lies outside the
    // control and still has to travel with it.
    value->SetDrawableRect({60, 20, 75, 120});
    covering.SetValueWin(value);
    control.Register(covering);
    ZCParamRegistrationData inner = registration(kMode, {});
    // This window lies inside the control without matching its rectangle, which is the case that
    // Move shifts and Resize leaves alone.
    inner.SetBitmapWin({15, 25, 25, 35});
    control.Register(inner);

    control.Move(120, 110); // by (+100, +100)
    EXPECT_EQ(control.GetDrawableRect(), (ZURect<short>{110, 120, 160, 220}));
    EXPECT_EQ(control.GetRegistrations()[0].GetBitmapWin(), (ZURect<short>{110, 120, 160, 220}));
    EXPECT_EQ(control.GetRegistrations()[0].GetValueWin()->GetDrawableRect(), (ZURect<short>{160, 120, 175, 220}));
    EXPECT_EQ(control.GetRegistrations()[1].GetBitmapWin(), (ZURect<short>{115, 125, 125, 135}));
    EXPECT_EQ(control.GetImageRect(), (ZURect<short>{110, 120, 160, 220}));
    EXPECT_EQ(control.GetValueRect(), (ZURect<short>{160, 120, 175, 220}));

    // The top left corner stays at 110, 120. Height 20 gives bottom 130 and width 50 gives right
    // 170. The first registration's bitmap window equalled the control's rectangle, so it takes
    // the new size.
    control.Resize(50, 20);
    EXPECT_EQ(control.GetDrawableRect(), (ZURect<short>{110, 120, 130, 170}));
    EXPECT_EQ(control.GetRegistrations()[0].GetBitmapWin(), (ZURect<short>{110, 120, 130, 170}));
    EXPECT_EQ(control.GetRegistrations()[1].GetBitmapWin(), (ZURect<short>{115, 125, 125, 135}));
    // Points are x first: 125 - 120 = 5 across and 115 - 110 = 5 down, measured from the control's
    // top left corner.
    EXPECT_EQ(control.CalcRelativeClickPoint({125, 115}), (ZCPoint2D<short>{5, 5}));
}

// In the eWhenRequested rows the result follows kGain, registered first, and kMode does not count.
// eWhenAllDisabled needs both parameters disabled, the unknown mode 7 never disables, and
// IgnoreDisableMode wins over the mode.
TEST_F(ZCGUIControlTest, DisableModesFollowTheirParameters) {
    struct Case {
        int32_t mode;
        bool ignore;
        int gainDisabled;
        int modeDisabled;
        bool disabled;
    };
    const Case cases[] = {
        {ZCGUIControl::eWhenRequested, false, 1, 0, true},  {ZCGUIControl::eWhenRequested, false, 0, 1, false},
        {ZCGUIControl::eWhenAllDisabled, false, 1, 0, false}, {ZCGUIControl::eWhenAllDisabled, false, 1, 1, true},
        {7, false, 1, 1, false},                               {ZCGUIControl::eWhenRequested, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        ZCGUIControl control(&gui);
        control.SetDisableMode(c.mode);
        control.ControlFlags().set(ZCBaseControl::IgnoreDisableMode, c.ignore);
        control.Register(registration(kGain, {}));
        control.Register(registration(kMode, {}));
        algorithm.GetParam(kGain).bDisabled[0] = c.gainDisabled;
        algorithm.GetParam(kMode).bDisabled[0] = c.modeDisabled;
        control.UpdateDisabledMode(0);
        EXPECT_EQ(control.IsDisabled(), c.disabled) << c.mode << c.ignore << c.gainDisabled << c.modeDisabled;
        // The control is new in each row but the parameters belong to the fixture, so they are set
        // back here. The second update also shows that a disabled control becomes enabled again
        // once its parameters are.
        algorithm.GetParam(kGain).bDisabled[0] = 0;
        algorithm.GetParam(kMode).bDisabled[0] = 0;
        control.UpdateDisabledMode(0);
        EXPECT_FALSE(control.IsDisabled());
    }
}

TEST_F(ZCGUIControlTest, HidingFlagsTieVisibilityToTheDisabledState) {
    ZCGUIControl control(&gui);
    control.ControlFlags().set(ZCBaseControl::HideWhenDisabled);
    control.SetMinMax(0, 3);
    // A level of 3 makes the control the active one, which is why disabling it has to go through
    // the GUI's deselection before it is hidden.
    control.SetSelection(3, false);
    control.Register(registration(kGain, {}));
    algorithm.GetParam(kGain).bDisabled[0] = 1;
    control.UpdateDisabledMode(0);
    EXPECT_EQ(gui.deselected, std::vector<ZCGUIControl*>{&control}) << "the active control is deselected first";
    EXPECT_TRUE(control.IsHidden(false));
    EXPECT_TRUE(gui.NeedToRedrawGUI());
    control.Show();
    EXPECT_TRUE(control.IsHidden(false)) << "Show leaves a disabled HideWhenDisabled control hidden";
    // Clearing the disabled state is enough to bring the control back; no further Show is needed.
    control.ClearDisabled();
    EXPECT_FALSE(control.IsHidden(false));

    ZCGUIControl prefixed(&gui);
    // Flag names are matched by their beginning, so HiddenForever acts as Hidden. Setting it also
    // disables the control, and clearing it through the shorter name undoes both.
    prefixed.SetControlFlag("HiddenForever", true);
    EXPECT_TRUE(prefixed.IsHidden(false));
    EXPECT_TRUE(prefixed.IsDisabled());
    prefixed.SetControlFlag("Hidden", false);
    EXPECT_FALSE(prefixed.IsHidden(false));
    EXPECT_FALSE(prefixed.IsDisabled());
    // The selectable flag is set although -1 comes back, so this result does not mean that the
    // text was ignored.
    EXPECT_EQ(prefixed.SetControlFlag("NoMultipleSelectionPlease", true), -1);
    EXPECT_TRUE(prefixed.GetSelectableFlag(eNoMultipleSelection));

    ZCGUIControl constant(&gui);
    // The flag and the disabled value must both be in place before Register, because the state is
    // taken over there and no UpdateDisabledMode call follows.
    ZTParamFlags flags = algorithm.GetParam(kMode).GetFlags();
    flags.set(eFlagConstantDisabled);
    algorithm.GetParam(kMode).SetFlags(flags);
    algorithm.GetParam(kMode).bDisabled[0] = 1;
    constant.Register(registration(kMode, {}));
    EXPECT_TRUE(constant.IsDisabled()) << "disabled as soon as it is registered";
}

TEST_F(ZCGUIControlTest, SelectionImageFollowsTheStateAndCopiesStartWithoutGroups) {
    ZCGUIControl control(&gui);
    // The description holds a second Idle image, which must not replace 100, and an unknown type
    // that must not disturb the rest. There is no Active image, so some states have nothing to
    // show.
    read(control, "<Control Name=\"Knob\"><MaxSelection>3</MaxSelection><ImageList><Selection>"
                  "<Image Type=\"Idle\" ResID=\"100\"/><Image Type=\"Idle\" ResID=\"999\"/>"
                  "<Image Type=\"Selected\" ResID=\"102\"/><Image Type=\"Disabled\" ResID=\"104\"/>"
                  "<Image Type=\"Hover\" ResID=\"105\"/><Image Type=\"Sideways\" ResID=\"9\"/>"
                  "</Selection></ImageList><Group Name=\"Left\"/></Control>");
    struct Case {
        int level;
        bool highlight;
        bool disabled;
        int16_t resID;
    };
    // One control serves all the rows, so each row sets level, highlight and disabled state
    // afresh. Level 0 gives the Idle image and level 2 the Selected one. Level 1, and level 0 with
    // a highlight, give -1 for want of an image. Disabled wins over both level and highlight,
    // hence 104 in the last row.
    for (const Case& c : {Case{0, false, false, 100}, Case{1, false, false, -1}, Case{2, false, false, 102},
                          Case{0, true, false, -1}, Case{2, true, true, 104}}) {
        control.SetSelection(c.level, false);
        control.SetControlHighlightInfo(false, c.highlight);
        if (c.disabled) control.SetDisabled();
        else control.ClearDisabled();
        EXPECT_EQ(control.GetSelectionBitmapResID(), c.resID) << c.level << c.highlight << c.disabled;
    }
    EXPECT_EQ(control.GetHoverImageID(), 105);
    EXPECT_EQ(control.GetGroups().size(), 1u);
    ASSERT_NE(gui.GetGroup("Left"), nullptr);
    EXPECT_EQ(gui.GetGroup("Left")->size(), 1u);

    // Clone hands back a bare pointer that the caller must own. The copy keeps the name and the
    // images but belongs to no group and has no animations.
    std::unique_ptr<ZCBaseControl> copy(control.Clone());
    auto& drawn = dynamic_cast<ZCGUIControl&>(*copy);
    EXPECT_TRUE(drawn.GetGroups().empty());
    EXPECT_TRUE(drawn.GetAnimations().empty());
    EXPECT_STREQ(drawn.GetName().c_str(), "Knob");
    EXPECT_EQ(drawn.GetHoverImageID(), 105);
}

#ifndef NDEBUG
TEST_F(ZCGUIControlTest, UpdatesFromAnotherThreadAreCaughtInDebugBuilds) {
    // The threadsafe style starts the test program anew for the death test instead of only forking
    // it, which matters because the statement itself starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ZCGUIControl control(&gui);
    control.Register(registration(kGain, {ERegisterType::MouseVertical}));
    // The control is made on the test's thread and updated from another one. The child process has
    // to end with a message containing the given text; returning normally from join would fail the
    // test.
    EXPECT_DEATH(std::thread([&] { control.UpdatePointer(0); }).join(), "GUI thread");
}
#endif
