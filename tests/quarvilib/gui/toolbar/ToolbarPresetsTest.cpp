// A plug-in GUI's toolbar driving the presets manager: a preset chosen from the load menu
// loads, undo brings the old values back, the switch button swaps the setups, and the menu
// shows over the plug-in view's dialog host at the GUI's scale there.
#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/params/presets/PresetsManagerFixture.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

// Builds a GUI from a short XML description and checks what clicks on its toolbar do to the
// algorithm behind it. SetUp puts the GUI on the base fixture's algorithm, and click sends a press
// and a release to one button. Load asks the installed dialog back end for a menu choice, so the
// answer has to be arranged before the click; the tests read the gain or the recorded menus
// straight afterwards. MenuRecorder stands in for the scripted dialogs where the menu request
// itself is checked.
class ToolbarPresetsTest : public tonaro::testing::CPresetsManagerTest {
protected:
    void SetUp() override {
        CPresetsManagerTest::SetUp();
        readFactory();
        // The rectangles lie side by side, 40 wide and 20 high, so the middles that click aims at
        // are (20, 10), (60, 10) and (100, 10).
        description_ = guitest::ParseXML(
            "<GUI version=\"4\"><ToolBarControl_List>"
            "<ToolButton type=\"Load\"><ControlRect left=\"0\" top=\"0\" right=\"40\" bottom=\"20\"/></ToolButton>"
            "<ToolButton type=\"Undo\"><ControlRect left=\"40\" top=\"0\" right=\"80\" bottom=\"20\"/></ToolButton>"
            "<ToolButton type=\"Switch\"><ControlRect left=\"80\" top=\"0\" right=\"120\" bottom=\"20\"/><TextWin/></ToolButton>"
            "</ToolBarControl_List></GUI>");
        gui_ = std::make_unique<qr::CStandardGUI_X>(container_, "Primary");
        ASSERT_EQ(gui_->InitGuiFromXML(algorithm_.get(), &description_), 0);
        gui_->FinishCreate();
        gui_->CreateUndoManager();
    }
    void TearDown() override {
        // The GUI was initialised with the base fixture's algorithm, so it goes before the base
        // TearDown; left to the member's destructor, it would go only afterwards.
        gui_->Dispose();
        gui_.reset();
        CPresetsManagerTest::TearDown();
    }
    /** A click in the middle of the toolbar button of that type. */
    void click(const char* type) {
        for (qr::ZCGUIControl* control : gui_->ToolbarControls()) {
            if (!(control->GetClassType() == type)) continue;
            auto& button = dynamic_cast<qr::X_CToolbarButton&>(*control);
            const qr::ZURect<short>& rect = button.GetDrawableRect();
            qr::PluginViewManager::ZCEventData event;
            event.SetMouseLocation({short((rect.left + rect.right) / 2), short((rect.top + rect.bottom) / 2)});
            event.SetMouseButtonPressed(qr::PluginViewManager::ePrimaryButton, true);
            qr::ZURect<double> range{1000, 1000, 0, 0};
            bool track = false;
            button.MouseDownSelf(event, range, track);
            button.MouseUpSelf(event);
            return;
        }
        // FAIL returns from click only: the calling test goes on, with the failure recorded under
        // the type asked for.
        FAIL() << type;
    }

    qr::ZTResContainerType* container_ = nullptr;
    qr::XML::CXMLElement description_;
    std::unique_ptr<qr::CStandardGUI_X> gui_;
};

} // namespace

TEST_F(ToolbarPresetsTest, APresetFromTheLoadMenuLoadsAndUndoRestoresTheOldValues) {
    ASSERT_DOUBLE_EQ(gain(), -24);
    platform::ScriptedDialogs dialogs;
    dialogs.chooseMenuItem({"Three"});
    click("Load");
    EXPECT_DOUBLE_EQ(gain(), 12);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Three");
    click("Undo");
    EXPECT_DOUBLE_EQ(gain(), -24) << "the values before the load";

    // The gain is back at -24 here, so a load of One or Three would show as -12 or 12.
    dialogs.dismissMenu();
    click("Load");
    EXPECT_DOUBLE_EQ(gain(), -24) << "a dismissed menu loads nothing";
}

TEST_F(ToolbarPresetsTest, TheSwitchButtonSwapsTheSetups) {
    platform::ScriptedDialogs dialogs;
    dialogs.chooseMenuItem({"One"});
    click("Load");
    ASSERT_DOUBLE_EQ(gain(), -12);
    click("Switch");
    EXPECT_EQ(algorithm_->GetActiveSetup(), qr::eSetupB);
    // Written while setup B is active. The next switch must bring back A's -12 and the one after
    // it this 6, so each setup has to keep its own value.
    setGain(6);
    click("Switch");
    EXPECT_EQ(algorithm_->GetActiveSetup(), qr::eSetupA);
    EXPECT_DOUBLE_EQ(gain(), -12);
    click("Switch");
    EXPECT_DOUBLE_EQ(gain(), 6);
}

namespace {

/** Keeps each menu request and dismisses it. */
class MenuRecorder final : public platform::DialogBackEnd {
public:
    void showPrompt(const platform::PromptRequest&, std::function<void(platform::PromptReply)> done) override {
        done({});
    }
    void showAlert(const platform::AlertRequest&, std::function<void(platform::AlertReply)> done) override {
        done({});
    }
    void showMenu(const platform::MenuRequest& request, std::function<void(platform::MenuReply)> done) override {
        menus.push_back(request);
        done({});
    }
    std::vector<platform::MenuRequest> menus;
};

} // namespace

TEST_F(ToolbarPresetsTest, TheLoadMenuShowsOverTheViewsDialogHostAtTheGUIsScaleThereAndNeverOverItsNativeView) {
    MenuRecorder recorder;
    platform::Dialogs::shared().setBackEnd(&recorder);
    algorithm_->SetGUIPointer(qr::cALGORITHM::kPrimaryGUIName, gui_.get());
    gui_->SetDrawableRect({0, 0, 300, 400}); // top, left, bottom, right
    const double width = gui_->GetDrawableRect().Width();
    ASSERT_EQ(width, 400);
    // The native view of a view drawn into the window's overlay is its GPU target, no platform view.
    int gpuTarget = 0;
    qr::PluginViewManager::ZSPluginView view;
    view.nativeView = &gpuTarget;
    platform::View host;
    view.dialogHost = &host;
    gui_->SetPluginView(&view);
    host.setFrame({{100, 50}, {width, 100}});
    click("Load");
    // Only the width changes, yet x and y must both halve, so 200 / 400 = 0.5 is the scale for
    // both axes. The frame's origin must stay out of the point: with 50 added, a y of 20 would
    // give 70 and then 60, not 35.
    host.setFrame({{100, 50}, {width / 2, 100}});
    click("Load");
    // The native view stays set, so a null host in the third request shows that it is not used as
    // a fallback.
    view.dialogHost = nullptr;
    click("Load");
    // Undone before the recorded menus are asserted on, so that a failed assertion there cannot
    // return with pointers to these locals still installed.
    platform::Dialogs::shared().setBackEnd(nullptr);
    gui_->SetPluginView(nullptr);
    algorithm_->SetGUIPointer(qr::cALGORITHM::kPrimaryGUIName, nullptr);

    ASSERT_EQ(recorder.menus.size(), 3u);
    const platform::MenuRequest &unscaled = recorder.menus[0], &halved = recorder.menus[1];
    EXPECT_EQ(unscaled.hostView, &host);
    EXPECT_EQ(halved.hostView, &host);
    EXPECT_GT(unscaled.point.y, 0) << "under the button";
    EXPECT_DOUBLE_EQ(halved.point.x, unscaled.point.x / 2) << "the GUI drawn at half its width";
    EXPECT_DOUBLE_EQ(halved.point.y, unscaled.point.y / 2);
    EXPECT_EQ(recorder.menus[2].hostView, nullptr) << "a view without a dialog host has none";
}
