// The equaliser's editor built from the bundle's description: its GUI class, its controls and
// their parameters, the skins and their band rule, the skin stored per algorithm, and skins
// read once per process for every instance.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/plugins/eqwell/EqwellEditorFixture.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellEditor;

namespace {

// Checks the editor's structure and its skin logic without drawing. The tests drive parameters
// through the fixture, let UpdateSkin or Idle carry them into the GUI, and then compare the
// applied skin, the hidden and disabled controls, the cover pictures and the operations the host
// recorded. Skins also live outside the instance, in a preferences file and in descriptions that
// instances share, so several tests build one editor after another. StripCovers and Covers write
// actual and expected pictures in the same text form, and DisabledBands does the like for disabled
// parameters.
class EqwnGUITest : public ::testing::Test {
protected:
    // Isolates the stored skin, which a new instance reads at its start, from that of other tests.
    tonaro::testing::TempHome home_;
};

/** The parameter of a control's first registration. */
unsigned long FirstParam(const qr::CStandardGUI_X& gui, const std::string& name) {
    const qr::ZCGUIControl* control = gui.GetGUIControlPtrByName(name.c_str());
    // A missing control and one without registrations both give the largest unsigned long, which
    // matches no expected parameter, so the caller's comparison fails without a null access.
    if (control == nullptr || control->GetRegistrations().empty()) return ~0ul;
    return control->GetRegistrations()[0].GetParamIndex();
}

/** The pictures over a lacking band's strip, per skin. */
constexpr int kDefaultCover = 2003, kBigGraphCover = 2004, kClassicCover = 2005;

/** The cover pictures laid on the GUI's current base picture, as "id@left,top,width,height". */
std::vector<std::string> StripCovers(qr::CStandardGUI_X& gui) {
    std::vector<std::string> out;
    // Only the base picture set now in use is searched; at throws if the GUI's index lies outside
    // the list.
    qr::ZCBaseImageVector& set = *gui.BasePictSets().at(std::size_t(gui.GetCurrentBasePictVec()));
    for (std::size_t i = 0; i < set.GetImagesVectorSize(); ++i) {
        const qr::ZCBaseImage* image = set.GetImagePtr(i, 0);
        // Covers of all three skins are let through, not just those of the current one, so that
        // covers left behind by another skin show up in the comparison.
        if (image == nullptr || image->GetOwnResID() < kDefaultCover || image->GetOwnResID() > kClassicCover) continue;
        const auto& r = image->GetPositionRect();
        // The cover of the fifth band in the default skin reads "2003@343,325,78,300".
        out.push_back(std::to_string(image->GetOwnResID()) + "@" + std::to_string(r.left) + "," + std::to_string(r.top) +
                      "," + std::to_string(r.Width()) + "," + std::to_string(r.Height()));
    }
    return out;
}

/** The covers of the strips past `bands` (82 pixels apart from x 16, 76 x 298 at `top`), a
    pixel beyond the strip on every side. */
std::vector<std::string> Covers(int bands, int id, int top) {
    std::vector<std::string> out;
    // Bands count from 0, so bands is also the first one lacking. With 4 the left edges run 343,
    // 425, 507, 589, 671 and 753; with 10 the list is empty. The order matters, because the lists
    // are compared element by element.
    for (int band = bands; band < 10; ++band)
        out.push_back(std::to_string(id) + "@" + std::to_string(16 + 82 * band - 1) + "," + std::to_string(top - 1) +
                      ",78,300");
    return out;
}

} // namespace

TEST_F(EqwnGUITest, TheEditorLoadsFromTheBundleWithEveryBandsControls) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    EXPECT_TRUE(gui.IsGUIResourceLoaded());
    EXPECT_FALSE(gui.IsIOSLayout());
    // The rectangle is written top, left, bottom, right, so this is 960 wide and 632 high.
    EXPECT_EQ(gui.GetDrawableRect(), (qr::ZURect<short>{0, 0, 632, 960}));
    EXPECT_EQ(gui.Skins().GetNumSkins(), 3u) << "Default, Classic and BigGraph";
    EXPECT_FALSE(gui.ToolbarControls().empty());
    for (int band = 0; band < 10; ++band) {
        const std::string name = "Band " + std::to_string(band + 1);
        struct Role {
            const char* suffix;
            P::EBandRole role;
        };
        // Checks the first registration, which belongs to channel 0. The names count bands from 1
        // while P::Band counts from 0, so "Band 1 On" goes with band 0.
        for (const Role& r : {Role{" On", P::kOn}, Role{" Type", P::kType}, Role{" Gain", P::kGain},
                              Role{" Frequency", P::kFrequency}, Role{" Q", P::kQ}})
            EXPECT_EQ(FirstParam(gui, name + r.suffix), P::Band(0, band, r.role)) << name << r.suffix;
        // The cast gives null for a control of another class and for a missing one alike.
        EXPECT_NE(dynamic_cast<qr::CRotationKnob*>(gui.GetGUIControlPtrByName((name + " Gain").c_str())), nullptr);
        EXPECT_NE(dynamic_cast<qr::CToggle_X*>(gui.GetGUIControlPtrByName((name + " On").c_str())), nullptr);
    }
    EXPECT_EQ(FirstParam(gui, "Output Gain"), P::kOutGain);
    EXPECT_EQ(FirstParam(gui, "Classic"), P::kClassicSkin);
    EXPECT_EQ(FirstParam(gui, "BigGraph"), P::kBigGraphSkin);
}

TEST_F(EqwnGUITest, TheStripsOfBandsAVariantLacksAreHiddenInEverySkin) {
    struct Case {
        const char* subType;
        int bands;
    };
    // One band, some bands and all ten: the last variant expects nothing hidden and no covers at
    // all.
    for (const Case& c : {Case{"EQ1S", 1}, Case{"EQ4S", 4}, Case{"EQAS", 10}}) {
        EqwellEditor eq(c.subType);
        qr::CJubileeGUI& gui = eq.OpenGUI();
        for (const double classic : {0.0, 1.0}) {
            eq.Set(P::kClassicSkin, classic);
            eq.Alg().UpdateSkin();
            for (int band = 1; band <= 10; ++band)
                for (const char* suffix : {"", " On", " Type", " Gain", " Frequency", " Q"}) {
                    const std::string name = "Band " + std::to_string(band) + suffix;
                    const qr::ZCGUIControl* control = gui.GetGUIControlPtrByName(name.c_str());
                    ASSERT_NE(control, nullptr) << name;
                    // Here band counts from 1, so with four bands "Band 5" is the first one
                    // hidden.
                    EXPECT_EQ(control->IsHidden(false), band > c.bands) << c.subType << " " << name << " classic " << classic;
                }
            EXPECT_FALSE(gui.GetGUIControlPtrByName("Output Gain")->IsHidden(false)) << c.subType;
            // The picture id changes with the skin while the place stays, so covers kept from the
            // previous skin would fail here.
            EXPECT_EQ(StripCovers(gui), Covers(c.bands, classic != 0 ? kClassicCover : kDefaultCover, 326))
                << c.subType << " classic " << classic;
        }
    }
}

TEST_F(EqwnGUITest, TheBigGraphSkinCoversTheLackingStripsWhereItMovedThemOnce) {
    EqwellEditor eq("EQ4S");
    qr::CJubileeGUI& gui = eq.OpenGUI();
    eq.Set(P::kBigGraphSkin, 1);
    eq.Alg().UpdateSkin();
    // The second call must change nothing: covers added again would double the list, and covers
    // shifted again would miss y 525, which is 526 less the one pixel border.
    eq.Alg().UpdateSkin();
    EXPECT_EQ(StripCovers(gui), Covers(4, kBigGraphCover, 526));
    eq.Set(P::kBigGraphSkin, 0);
    eq.Alg().UpdateSkin();
    EXPECT_EQ(StripCovers(gui), Covers(4, kDefaultCover, 326)) << "the big graph's covers stayed";
}

namespace {

/** The band parameters of both channels that are disabled, as "b0:c0" for band 0's channel 0. */
std::string DisabledBands(EqwellEditor& eq, int bands) {
    std::string out;
    for (int channel = 0; channel < 2; ++channel)
        for (int band = 0; band < bands; ++band) {
            // Counts how many of the band's five parameters are disabled. Five puts the band in
            // the list and 0 leaves it out; a count between them is reported as a failure. Channel
            // 0 comes first in the text, and each entry ends with a space, as the expected strings
            // do.
            int disabled = 0;
            for (int role = 0; role < 5; ++role) disabled += eq.Disabled(P::Band(channel, band, P::EBandRole(role)));
            if (disabled == 5) out += "b" + std::to_string(band) + ":c" + std::to_string(channel) + " ";
            else EXPECT_EQ(disabled, 0) << "a band is disabled whole or not at all";
        }
    return out;
}

} // namespace

TEST_F(EqwnGUITest, TheSkinParametersChooseTheSkinTheBandRuleAndTheColourRestore) {
    struct Case {
        double bigGraph, classic;
        const char* skin;
        short height;
        const char* disabled; // with band 2 selected
        bool restores;
    };
    // With both flags set Classic wins. The band rule applies in BigGraph alone, and only Classic
    // turns the colour restore off.
    const Case cases[] = {
        {1, 0, "BigGraph", 832, "b0:c0 b1:c0 b3:c0 b0:c1 b1:c1 b3:c1 ", true},
        {0, 0, "Default", 632, "", true},
        {0, 1, "Classic", 632, "", false},
        {1, 1, "Classic", 632, "", false},
    };
    for (const Case& c : cases) {
        // A new editor for each row keeps disabled bands of the previous row from leaking in; the
        // stored skin may carry over, so both flags are set.
        EqwellEditor eq("EQ4S");
        qr::CJubileeGUI& gui = eq.OpenGUI();
        eq.Set(P::kSelectedBand, 2);
        eq.Set(P::kBigGraphSkin, c.bigGraph);
        eq.Set(P::kClassicSkin, c.classic);
        // Drops what opening the GUI and setting parameters recorded, so that the list below holds
        // the skin update alone.
        eq.Host().operations.clear();
        eq.Alg().UpdateSkin();
        EXPECT_EQ(std::string(gui.Skins().GetAppliedSkinName().c_str()), c.skin) << c.skin;
        EXPECT_EQ(gui.GetDrawableRect().Height(), c.height) << c.skin;
        EXPECT_EQ(DisabledBands(eq, 4), c.disabled) << c.skin;
        EXPECT_EQ(eq.Alg().RestoresColours(), c.restores) << c.skin;
        // The whole list is compared, so an extra operation or a swapped pair fails too.
        EXPECT_EQ(eq.Host().operations, (std::vector<int>{73, 72})) << "drawing stops around the switch";
        // No step above sets this parameter, the Q of the last band on channel 1, so its pending
        // refresh shows that the display update reaches beyond the parameters that were set.
        EXPECT_EQ(eq.Alg().GetParam(P::Band(1, 3, P::kQ)).ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel);
    }
}

TEST_F(EqwnGUITest, OnlyTheSelectedBandStaysEditableInTheBigGraphSkin) {
    EqwellEditor eq("EQ4S");
    qr::CJubileeGUI& gui = eq.OpenGUI();
    eq.Set(P::kSelectedBand, 2);
    eq.Set(P::kBigGraphSkin, 1);
    eq.Alg().UpdateSkin();
    for (unsigned long index = 0; index < 70; ++index) {
        // Bands take five parameters each and a channel takes 50, so band 2 has 10 to 14 on
        // channel 0 and 60 to 64 on channel 1.
        const bool band2 = (index >= 10 && index <= 14) || (index >= 60 && index <= 64);
        // Indices 20 to 49 belong to bands 4 to 9 of channel 0, which this variant lacks; the loop
        // ends at 69 for the same reason on channel 1.
        if (index >= 20 && index < 50) continue;
        EXPECT_EQ(eq.Disabled(index), !band2) << index;
    }
    eq.Idle();
    EXPECT_TRUE(gui.GetGUIControlPtrByName("Band 1 Gain")->IsDisabled()) << "its control shows it";
    EXPECT_FALSE(gui.GetGUIControlPtrByName("Band 3 Gain")->IsDisabled());
    // The rule is worked out anew by the next skin update: band 0 becomes editable and band 2
    // joins the disabled ones.
    eq.Set(P::kSelectedBand, 0);
    eq.Alg().UpdateSkin();
    EXPECT_EQ(DisabledBands(eq, 4), "b1:c0 b2:c0 b3:c0 b1:c1 b2:c1 b3:c1 ") << "a new selection moves the rule";
    eq.Set(P::kBigGraphSkin, 0);
    eq.Alg().UpdateSkin();
    EXPECT_EQ(DisabledBands(eq, 4), "") << "the default skin enables all twenty of each channel";
    // This control was found disabled further up, so the check shows that the state is lifted as
    // well as set.
    EXPECT_FALSE(gui.GetGUIControlPtrByName("Band 1 Gain")->IsDisabled());
}

TEST_F(EqwnGUITest, TheIOSLayoutKeepsItsSkinAndOnlyTheSelectedBand) {
    EqwellEditor eq("EQ4S");
    qr::CJubileeGUI& gui = eq.OpenGUI();
    const qr::XML::CXMLElement specific = guitest::ParseXML("<PluginSpecificData><iOS_GUI/></PluginSpecificData>");
    // Reading this element after the GUI has opened turns on the iOS layout for the updates that
    // follow.
    gui.ReadXML_PluginSpecific(&specific);
    eq.Set(P::kSelectedBand, 1);
    // Classic would lift the band rule in the ordinary layout. Here the request is ignored and the
    // rule holds for the selected band 1.
    eq.Set(P::kClassicSkin, 1);
    eq.Host().operations.clear();
    eq.Alg().UpdateSkin();
    EXPECT_EQ(std::string(gui.Skins().GetAppliedSkinName().c_str()), "Default") << "the skin is not switched";
    EXPECT_EQ(DisabledBands(eq, 4), "b0:c0 b2:c0 b3:c0 b0:c1 b2:c1 b3:c1 ");
    // Without a switch of skin there is no pause in drawing for the host to record.
    EXPECT_TRUE(eq.Host().operations.empty());
}

TEST_F(EqwnGUITest, WithoutAGUIOrWithoutImagesTheSkinUpdateDoesNothing) {
    // The selected band's display hook greys out the other bands in the "BigGraph" skin, GUI or not:
    // what is compared is what the skin update itself changes.
    EqwellEditor eq("EQ4S");
    eq.Set(P::kBigGraphSkin, 1);
    const std::string disabledBefore = DisabledBands(eq, 4);
    eq.Host().operations.clear();
    // No GUI has been opened yet, so this is the case without one.
    eq.Alg().UpdateSkin();
    EXPECT_EQ(DisabledBands(eq, 4), disabledBefore);
    EXPECT_TRUE(eq.Host().operations.empty());
    qr::CJubileeGUI& gui = eq.OpenGUI();
    // The flag is added to those already set, so that the missing images are the one difference.
    gui.SetGUIFlags(gui.GetGUIFlags() | qr::CStandardGUI_X::kNoImages);
    // The state is taken again, since opening the GUI may itself have changed it.
    const std::string disabledWithGUI = DisabledBands(eq, 4);
    eq.Host().operations.clear();
    eq.Alg().UpdateSkin();
    EXPECT_EQ(DisabledBands(eq, 4), disabledWithGUI);
    EXPECT_TRUE(eq.Host().operations.empty());
}

TEST_F(EqwnGUITest, AChangeOfTheSkinParametersIsStoredUnderTheAlgorithmsName) {
    EqwellEditor eq;
    const qr::Skins::AlgName name = eq.Alg().GetAlgName();
    // An empty name is not stored at all, so the steps below would have nothing to read.
    ASSERT_FALSE(name.empty());
    struct Step {
        unsigned long param;
        double value;
        const char* stored;
    };
    // The third step turns Classic off and still expects "BigGraph", so the stored name follows
    // the state of both flags and not the parameter just changed. No GUI is open, which shows that
    // storing does not depend on one.
    for (const Step& s : {Step{P::kClassicSkin, 1, "Classic"}, Step{P::kBigGraphSkin, 1, "BigGraph"},
                          Step{P::kClassicSkin, 0, "BigGraph"}, Step{P::kBigGraphSkin, 0, "Default"}}) {
        eq.Set(s.param, s.value);
        qr::ZCFixedString<31> stored;
        ASSERT_TRUE(qr::Skins::getInstance().ReadSkinFromPrefs(stored, name));
        EXPECT_EQ(std::string(stored.c_str()), s.stored);
    }
    qr::XML::CXMLElement root;
    qr::Skins::getInstance().ReadSkinXMLPrefs(root);
    // Four stores under one name leave one entry, so the entry is replaced and not repeated.
    EXPECT_EQ(root.GetSubElements().size(), 1u);
}

TEST_F(EqwnGUITest, TurningOneSkinButtonOnTurnsTheOtherOff) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    struct Step {
        unsigned long param;
        double value;
        double bigGraph, classic;
        const char* skin;
    };
    // The flags swap in both directions, and the last step turns the lit button off, which leads
    // back to the default skin.
    const Step steps[] = {
        {P::kClassicSkin, 1, 0, 1, "Classic"},
        {P::kBigGraphSkin, 1, 1, 0, "BigGraph"},
        {P::kClassicSkin, 1, 0, 1, "Classic"},
        {P::kClassicSkin, 0, 0, 0, "Default"},
    };
    for (const Step& s : steps) {
        eq.Set(s.param, s.value);
        // UpdateSkin is not called here: setting the parameter and idling must be enough to apply
        // the skin.
        eq.Idle();
        const std::string what = std::string("to ") + s.skin;
        EXPECT_EQ(eq.Value(P::kBigGraphSkin), s.bigGraph) << what;
        EXPECT_EQ(eq.Value(P::kClassicSkin), s.classic) << what;
        EXPECT_EQ(std::string(gui.Skins().GetAppliedSkinName().c_str()), s.skin) << what;
    }
}

TEST_F(EqwnGUITest, TheStoredSkinIsAppliedToTheSkinParametersAtInstanceStart) {
    struct Case {
        const char* stored;
        double bigGraph, classic;
    };
    // The null row stands for no stored skin at all and gives the same flags as a stored
    // "Default".
    const Case cases[] = {{"BigGraph", 1, 0}, {"Classic", 0, 1}, {"Default", 0, 0}, {nullptr, 0, 0}};
    for (const Case& c : cases) {
        qr::Skins::AlgName name;
        {
            // This instance serves to learn the algorithm's name. It is gone before the file
            // changes, so it cannot write to it afterwards.
            EqwellEditor first;
            name = first.Alg().GetAlgName();
        }
        // Removing a file that does not exist is no error, so this also works when nothing was
        // stored.
        std::filesystem::remove(qr::Skins::getInstance().File());
        if (c.stored != nullptr) qr::Skins::getInstance().WriteSkinToPrefs(c.stored, name);
        // The skin is read while the instance is built, so the file has to be ready before this
        // line.
        EqwellEditor eq;
        EXPECT_EQ(eq.Value(P::kBigGraphSkin), c.bigGraph) << (c.stored ? c.stored : "none");
        EXPECT_EQ(eq.Value(P::kClassicSkin), c.classic) << (c.stored ? c.stored : "none");
    }
    // "Classic" leaves the big-graph flag as it was.
    EqwellEditor eq;
    eq.Set(P::kBigGraphSkin, 1);
    qr::Skins::getInstance().WriteSkinToPrefs("Classic", eq.Alg().GetAlgName());
    // Called directly on a running instance, this sets the Classic flag and leaves both flags on,
    // unlike a press on the button.
    eq.Alg().SetSkinFromPrefs(P::kClassicSkin);
    EXPECT_EQ(eq.Value(P::kBigGraphSkin), 1);
    EXPECT_EQ(eq.Value(P::kClassicSkin), 1);
}

TEST_F(EqwnGUITest, OnlyTheGraphClassIsTheEqualisersOwnControl) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    // The lower-case spelling is refused, so the class name is compared with regard to case.
    for (const char* other : {"Graph", "eqwellgraph", "RotationKnob", ""})
        EXPECT_EQ(eq.Alg().CreateSpecificControls(&gui, qr::ZCFixedString<63>(other)), nullptr) << other;
    const std::unique_ptr<qr::ZCBaseControl> graph = eq.Alg().CreateSpecificControls(&gui, qr::ZCFixedString<63>("EqwellGraph"));
    // The description names the graph; without its class the GUI leaves it out and builds the rest.
    EXPECT_EQ(gui.GetGUIControlPtrByName("EqGraph") != nullptr, graph != nullptr);
    EXPECT_NE(gui.GetGUIControlPtrByName("Band 10 Q"), nullptr);
}

TEST_F(EqwnGUITest, InstancesShareTheSkinDescriptionsAndOneKeepsThemWhenAnotherGoes) {
    auto first = std::make_unique<EqwellEditor>();
    // The address is kept to be compared with the second instance's; equal addresses prove one
    // shared description, which equal contents would not.
    const qr::XML::CXMLElement* classic = first->OpenGUI().Skins().GetSkinXML("Classic");
    ASSERT_NE(classic, nullptr);
    EqwellEditor second;
    qr::CJubileeGUI& gui = second.OpenGUI();
    EXPECT_EQ(gui.Skins().GetSkinXML("Classic"), classic) << "a second instance read its own copy";
    // The first instance goes while the second is still open, so the loop below fails if the
    // descriptions went with it.
    first.reset();
    struct Case {
        double bigGraph, classic;
        const char* skin;
        short height;
    };
    for (const Case& c : {Case{1, 0, "BigGraph", 832}, Case{0, 1, "Classic", 632}, Case{0, 0, "Default", 632}}) {
        second.Set(P::kBigGraphSkin, c.bigGraph);
        second.Set(P::kClassicSkin, c.classic);
        second.Alg().UpdateSkin();
        EXPECT_EQ(std::string(gui.Skins().GetAppliedSkinName().c_str()), c.skin);
        EXPECT_EQ(gui.GetDrawableRect().Height(), c.height) << c.skin;
        std::vector<const qr::XML::CXMLElement*> chain;
        EXPECT_EQ(gui.Skins().GetSkinXMLHierarchy(c.skin, chain), 0) << c.skin;
        ASSERT_FALSE(chain.empty()) << c.skin;
        EXPECT_EQ(std::string(chain.back()->GetName().c_str()), "GUI") << c.skin << ": the chain ends at the GUI's own";
        // A chain of one element is the GUI's own description, for a skin that adds none; a longer
        // one starts with the skin's own element.
        if (chain.size() > 1) EXPECT_EQ(std::string(chain.front()->GetAttribString("Name").c_str()), c.skin);
    }
}
