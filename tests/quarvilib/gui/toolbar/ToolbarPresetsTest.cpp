// A plug-in GUI's toolbar driving the presets manager: a preset chosen from the load menu
// loads, undo brings the old values back, and the switch button swaps the setups.
#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/params/presets/PresetsManagerFixture.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

class ToolbarPresetsTest : public tonaro::testing::CPresetsManagerTest {
protected:
    void SetUp() override {
        CPresetsManagerTest::SetUp();
        readFactory();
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
    setGain(6);
    click("Switch");
    EXPECT_EQ(algorithm_->GetActiveSetup(), qr::eSetupA);
    EXPECT_DOUBLE_EQ(gain(), -12);
    click("Switch");
    EXPECT_DOUBLE_EQ(gain(), 6);
}
