// The common plug-in GUI: the iOS-layout flag of its description, select-to-set over "User2"
// registrations on a press, a touch and a tab, and its own key handling.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "plugins/common/CJubileeGUI.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/gui/events/DispatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pvm = qr::PluginViewManager;
using dispatchtest::Event;
using dispatchtest::RecordingControl;
using T = qr::ERegisterType;

namespace {

/** The common GUI whose own touch hook answers what the test sets. */
class TouchGUI final : public qr::CJubileeGUI {
public:
    using CJubileeGUI::CJubileeGUI;
    int DoSingleTouchDownSelf(Event&) override { return touchResult; }
    int touchResult = 0;
};

class CJubileeGUITest : public ::testing::Test {
protected:
    static constexpr unsigned long kBand = 0;
    static constexpr unsigned long kGain = 1;

    CJubileeGUITest() {
        algorithm.Params().emplace_back().m_sName = "Band";
        algorithm.Params()[kBand].SetScaleToggle(10);
        algorithm.Params().emplace_back().m_sName = "Gain";
        algorithm.Params()[kGain].SetScaleLin(0, 1000, 1);
        gui.SetSelectionLevels();
        gui.SetDrawableRect({0, 0, 400, 600});
    }
    ~CJubileeGUITest() override { gui.Dispose(); }

    /** A control at the rectangle, selectable up to `levels`, moving the gain; with a band it
        also carries a "User2" registration of that fixed band state. */
    RecordingControl& add(const char* name, short left, short top, int band, int levels = 3) {
        auto* control = new RecordingControl(&gui, log);
        control->SetName(name);
        control->SetDrawableRect({top, left, short(top + 50), short(left + 50)});
        control->SetMinMax(0, levels);
        control->Register(registration(kGain, {T::MouseVertical}));
        if (band >= 0) {
            qr::ZCParamRegistrationData fixed = registration(kBand, {T::User2});
            fixed.ReadFromXMLRegisterType(
                guitest::ParseXML("<RegisterType State=\"" + std::to_string(band) + "\">FixedState</RegisterType>"));
            control->Register(fixed);
        }
        gui.AddNewControl(control, true);
        gui.GoHome(true);
        return *control;
    }
    qr::ZCParamRegistrationData registration(unsigned long param, std::initializer_list<T> types) {
        qr::ZCRegisterInfo info(false);
        for (T type : types) info.registerTypes.set(qr::RegisterTypeBit(type));
        return qr::ZCParamRegistrationData(&algorithm, param, true, info);
    }
    void press(short x, short y) {
        Event event;
        event.SetMouseLocation({x, y});
        event.SetMouseButtonPressed(pvm::ePrimaryButton, true);
        event.SetMouseClickCount(pvm::eSingleClick);
        gui.DoMouseDownBase(event);
        event.SetMouseButtonPressed(pvm::ePrimaryButton, false);
        gui.DoMouseUpBase(event);
    }
    int touch(short x, short y, int id = 1) {
        qr::PluginViewManager::ZCTouchEvent record;
        record.m_id = id;
        record.m_flags = qr::PluginViewManager::ZCTouchEvent::kBegan | qr::PluginViewManager::ZCTouchEvent::kSingleTouch;
        record.m_location = {x, y};
        bool handled = false;
        qr::CStandardGUI_X::Buffer* chain = nullptr;
        const int result = gui.DoSingleTouchDown(record, handled, chain);
        gui.ExecuteAndDisposeBuffer(&chain);
        return result;
    }
    double band() { return algorithm.GetParamState(kBand); }
    void resetBand() { algorithm.Params()[kBand].dState[0] = algorithm.Params()[kBand].dRealWorld[0] = 0; }

    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    TouchGUI gui{container, "Primary"};
    std::vector<std::string> log;
};

} // namespace

TEST_F(CJubileeGUITest, TheIOSLayoutFlagComesFromThePluginSpecificPart) {
    struct Case {
        const char* specific;
        bool flag;
    };
    const Case cases[] = {
        {"<PluginSpecificData><Other/><iOS_GUI>ignored</iOS_GUI><More/></PluginSpecificData>", true},
        {"<PluginSpecificData><Other/><iOS/></PluginSpecificData>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        TouchGUI fresh(container, "Primary");
        EXPECT_FALSE(fresh.IsIOSLayout());
        const qr::XML::CXMLElement description =
            guitest::ParseXML(std::string("<GUI version=\"5\">") + c.specific + "</GUI>");
        EXPECT_EQ(fresh.InitGuiFromXML(&algorithm, &description), 0);
        EXPECT_EQ(fresh.IsIOSLayout(), c.flag) << c.specific;
        fresh.Dispose();
    }
}

TEST_F(CJubileeGUITest, APressSetsTheFixedStateOfEachUser2RegistrationAtLevelThree) {
    struct Case {
        const char* what;
        int band;   // -1: no "User2" registration
        int levels; // the control's highest selection level
        double expected;
    };
    const Case cases[] = {
        {"a pressed control at level 3", 3, 3, 3},
        {"a control that stays below level 3", 3, 2, 0},
        {"a control without a User2 registration", -1, 3, 0},
    };
    for (const Case& c : cases) {
        resetBand();
        RecordingControl& control = add(c.what, 100, 100, c.band, c.levels);
        press(120, 120);
        EXPECT_EQ(band(), c.expected) << c.what;
        EXPECT_EQ(log.front(), std::string(c.what) + ":mdown") << "the standard press ran first";
        log.clear();
        gui.DeleteControl(&control, true);
    }
}

TEST_F(CJubileeGUITest, AFixedStateBeyondTheRangeIsLimitedToIt) {
    RecordingControl& control = add("knob", 100, 100, -1);
    qr::ZCParamRegistrationData fixed = registration(kGain, {T::User2});
    fixed.ReadFromXMLRegisterType(guitest::ParseXML("<RegisterType State=\"1500\">FixedState</RegisterType>"));
    control.Register(fixed);
    press(120, 120);
    EXPECT_EQ(algorithm.GetParamState(kGain), 1000);
}

TEST_F(CJubileeGUITest, ATouchSetsTheBandUnlessTheStandardTouchAnswersOtherThanZero) {
    add("knob", 100, 100, 4);
    EXPECT_EQ(touch(120, 120), 0);
    EXPECT_EQ(band(), 4);
    resetBand();
    EXPECT_EQ(touch(120, 120), -1) << "the finger is tracked already";
    EXPECT_EQ(band(), 0);
    gui.ClearTouchEventsMap();
    gui.touchResult = 7;
    EXPECT_EQ(touch(120, 120, 2), 7);
    EXPECT_EQ(band(), 0);
}

class CJubileeGUIKeysTest : public CJubileeGUITest {
protected:
    void SetUp() override {
        parent.setFrame(platform::CGRectMake(0, 0, 400, 600));
        pvm::ZCPluginViewCreateOptions options;
        options.parent = pvm::ZCNativeParent::View(&parent);
        options.size = {400, 600};
        ASSERT_EQ(pvm::CreatePluginView(options, view), 0);
        gui.SetPluginView(view);
        gui.SetDumpFolder(qr::FM::ZCStPath(home.path().c_str()));
    }
    void TearDown() override {
        gui.ResetPluginView();
        pvm::DisposePluginView(view);
    }
    bool key(int code, char c = 0, bool primary = false) {
        Event event;
        event.SetKeyCode(code);
        event.SetKeyChar(c);
        event.SetKeyModifier(pvm::ePrimaryKey, primary);
        bool handled = true;
        EXPECT_EQ(gui.DoKey(event, handled), 0);
        return handled;
    }
    std::size_t dumps() const { return std::size_t(std::distance(std::filesystem::recursive_directory_iterator(home.path()), {})); }

    tonaro::testing::TempHome home;
    platform::View parent;
    pvm::ZSPluginView* view = nullptr;
};

TEST_F(CJubileeGUIKeysTest, TabMovesTheSelectionAndSetsTheBandOfTheReachedControl) {
    EXPECT_TRUE(key(3)) << "handled with nothing selected";
    RecordingControl& a = add("a", 0, 0, -1);
    RecordingControl& b = add("b", 100, 0, 5);
    a.SetNeighbor(qr::eRightNeighbor, &b);
    b.SetNeighbor(qr::eLeftNeighbor, &a);
    gui.SelectControl(0);
    EXPECT_EQ(band(), 0);
    EXPECT_TRUE(key(3));
    EXPECT_EQ(gui.GetActiveControl(), &b);
    EXPECT_EQ(band(), 5);
}

TEST_F(CJubileeGUIKeysTest, LeavingKeysHelpAndTheDrawingDump) {
    add("a", 0, 0, -1);
    for (int code : {1, 4, 5}) {
        gui.SelectControl(0);
        EXPECT_TRUE(key(code)) << code;
        EXPECT_EQ(gui.CurrMaxSelected(), &gui) << code;
        EXPECT_FALSE(key(code)) << "nothing selected: " << code;
    }
    for (int code : {8, 22}) {
        EXPECT_FALSE(key(code)) << code;
        EXPECT_EQ(dumps(), 0u) << "no dump without the primary modifier";
    }
    EXPECT_FALSE(key(8, 0, true));
    EXPECT_EQ(dumps(), 2u) << "the drawing as gs and as yaml";
    EXPECT_TRUE(key(11)) << "help";
    EXPECT_FALSE(key(42)) << "an unknown code";
}

TEST_F(CJubileeGUIKeysTest, ADigitOpensATextBoxOverTheSelectedControlWhenDirectTextIsOn) {
    RecordingControl& field = add("field", 0, 0, -1);
    field.text = true;
    gui.SetIsDirectText(true);
    platform::ScriptedDialogs dialogs;
    EXPECT_FALSE(key(0, '7')) << "nothing selected";
    gui.SelectControl(0);
    EXPECT_FALSE(key(0, '7', true)) << "not with the primary modifier";
    EXPECT_TRUE(dialogs.prompts().empty());
    dialogs.confirmPrompt("7.5");
    EXPECT_TRUE(key(0, '7')) << "what the text box answers";
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts().at(0).defaultText, "7");
    EXPECT_EQ(log.back(), "field:text 7.5");
    EXPECT_FALSE(key(0, 'a')) << "a letter is not typed";
    gui.SetIsDirectText(false);
    EXPECT_FALSE(key(0, '7'));
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}
