// The controls that exist only to bind parameters: nothing of them is drawn.
#include "quarvilib/gui/widgets/AutomationOnlyControls.h"

#include <gtest/gtest.h>

#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;
using guitest::RectAttributes;

namespace {

// Builds small GUIs from markup and checks that automation-only controls exist as objects yet
// leave no trace in a frame. Each test joins control markup into a GUI description, has the
// fixture's build() turn it into live controls, and looks these up by name. The drawing test then
// reads the text returned by frame() to see what was painted.
class AutomationOnlyControlsTest : public ::testing::Test, protected guitest::StandardGUIFixture {};

// Every control gets a red of 77, a number found nowhere else in the markup, so painting it would
// betray itself in the frame text.
std::string Control(const std::string& name, const std::string& type, const std::string& inClass) {
    return "<cCONTROLLER Name=\"" + name + "\"><Class Type=\"" + type + "\">" + inClass + "</Class><ControlRect " +
           RectAttributes(0, 0, 20, 20) + "/><ControlColor red=\"77\" green=\"1\" blue=\"2\" alpha=\"255\"/></cCONTROLLER>";
}

} // namespace

TEST_F(AutomationOnlyControlsTest, TheyAreMadeByTheirNamesAndNeverDrawn) {
    // DiscreteStep has no content: its mere presence switches the flag on.
    CStandardGUI_X& g = build("<GUI version=\"4\"><Control_List>" +
                              Control("Auto", "ControlForAutomation", "<Steps>5</Steps><DiscreteStep/>") +
                              Control("Hidden", "NoGUI", "") + Mark("Seen", 30, 0, 40, 10) + "</Control_List></GUI>");
    auto* automation = dynamic_cast<CControlForAutomation_X*>(g.GetControlPtrByName("Auto"));
    ASSERT_NE(automation, nullptr);
    EXPECT_EQ(automation->GetSteps(), 5);
    EXPECT_TRUE(automation->IsDiscreteStep());
    ASSERT_NE(dynamic_cast<CNoGUI*>(g.GetControlPtrByName("Hidden")), nullptr);
    const std::string drawn = frame();
    // The ordinary mark proves that the frame was drawn; without it, the search for 77 would also
    // succeed on an empty frame.
    EXPECT_NE(drawn.find("draw Seen"), std::string::npos);
    EXPECT_EQ(drawn.find("77"), std::string::npos) << "their colour is never painted\n" << drawn;
}

TEST_F(AutomationOnlyControlsTest, AStepCountThatIsNoNumberGivesNone) {
    CStandardGUI_X& g = build("<GUI version=\"4\"><Control_List>" +
                              Control("Auto", "ControlForAutomation", "<Steps>many</Steps>") + "</Control_List></GUI>");
    auto* automation = dynamic_cast<CControlForAutomation_X*>(g.GetControlPtrByName("Auto"));
    ASSERT_NE(automation, nullptr);
    EXPECT_EQ(automation->GetSteps(), 0);
    EXPECT_FALSE(automation->IsDiscreteStep());
}
