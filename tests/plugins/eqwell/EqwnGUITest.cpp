// The equaliser's editor built from the bundle's description: its GUI class, its controls and
// their parameters, the skins and their band rule, and the skin stored per algorithm.
#include <gtest/gtest.h>

#include <string>

#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/plugins/eqwell/EqwellEditorFixture.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellEditor;

namespace {

class EqwnGUITest : public ::testing::Test {
protected:
    tonaro::testing::TempHome home_;
};

/** The parameter of a control's first registration. */
unsigned long FirstParam(const qr::CStandardGUI_X& gui, const std::string& name) {
    const qr::ZCGUIControl* control = gui.GetGUIControlPtrByName(name.c_str());
    if (control == nullptr || control->GetRegistrations().empty()) return ~0ul;
    return control->GetRegistrations()[0].GetParamIndex();
}

} // namespace

TEST_F(EqwnGUITest, TheEditorLoadsFromTheBundleWithEveryBandsControls) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    EXPECT_TRUE(gui.IsGUIResourceLoaded());
    EXPECT_FALSE(gui.IsIOSLayout());
    EXPECT_EQ(gui.GetDrawableRect(), (qr::ZURect<short>{0, 0, 632, 960}));
    EXPECT_EQ(gui.Skins().GetNumSkins(), 3u) << "Default, Classic and BigGraph";
    EXPECT_FALSE(gui.ToolbarControls().empty());
    for (int band = 0; band < 10; ++band) {
        const std::string name = "Band " + std::to_string(band + 1);
        struct Role {
            const char* suffix;
            P::EBandRole role;
        };
        for (const Role& r : {Role{" On", P::kOn}, Role{" Type", P::kType}, Role{" Gain", P::kGain},
                              Role{" Frequency", P::kFrequency}, Role{" Q", P::kQ}})
            EXPECT_EQ(FirstParam(gui, name + r.suffix), P::Band(0, band, r.role)) << name << r.suffix;
        EXPECT_NE(dynamic_cast<qr::CRotationKnob*>(gui.GetGUIControlPtrByName((name + " Gain").c_str())), nullptr);
        EXPECT_NE(dynamic_cast<qr::CToggle_X*>(gui.GetGUIControlPtrByName((name + " On").c_str())), nullptr);
    }
    EXPECT_EQ(FirstParam(gui, "Output Gain"), P::kOutGain);
    EXPECT_EQ(FirstParam(gui, "Classic"), P::kClassicSkin);
    EXPECT_EQ(FirstParam(gui, "BigGraph"), P::kBigGraphSkin);
}
