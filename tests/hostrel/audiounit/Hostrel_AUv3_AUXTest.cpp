// The shell's plug-in list: the variants it keeps, names and icon paths cut at their capacity, and
// instance ids over the real equaliser.
#include <gtest/gtest.h>

#include <string>

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using tonaro::Hostrel_AUv3_AUX;
using tonaro::testing::ShellUnitTest;

// Starts from the equaliser's own description and replaces the fields the list works from: the
// input count decides whether a variant is kept, and the file's base name gives the icon's name.
qr::QuarviComponentInfo Component(const char* subType, uint32_t inputs, const char* shortName, const char* file) {
    qr::QuarviComponentInfo info = tonaro::testing::EqwellInfo(subType);
    info.shortName = shortName;
    info.pluginFilePath = qr::FM::ZCStPath(file);
    info.compProcCodeDesc.NumInputs = inputs;
    return info;
}

// The scan holds its own copy of the components, so it stays valid after the argument is gone.
Hostrel_AUv3_AUX::Scan Listing(std::vector<qr::QuarviComponentInfo> components) {
    return [components](qr::ZCQuarviComponentInfoList& out) {
        for (const auto& component : components) out.Add(component);
        return 0;
    };
}

using PluginList = ShellUnitTest;

TEST_F(PluginList, KeepsTheTwoInputVariantsWithNamesAndIconPathsCutAtCapacity) {
    const std::string sixty(60, 'n');
    const std::string longBase(50, 'b');
    Hostrel_AUv3_AUX list(Listing({Component("EQ1M", 1, "Eqwell", "/p/Eqwell.framework"),
                                   Component("EQ2S", 2, "Eqwell", "/p/Eqwell.framework"),
                                   Component("EQ3M", 1, "Eqwell", "/p/Eqwell.framework"),
                                   Component("EQ3S", 2, sixty.c_str(), ("/p/" + longBase + ".framework").c_str())}));
    // The two one-input variants are dropped and the rest close up, so type 0 is EQ2S and type 1
    // is EQ3S.
    ASSERT_EQ(list.getPluginTypeCount(), 2u);
    EXPECT_EQ(list.getNameOfPluginType(0), "Quarvi: Eqwell");
    // The prefix takes 8 characters, which leaves 55 of the 60 within a limit of 63.
    EXPECT_EQ(list.getNameOfPluginType(1), "Quarvi: " + sixty.substr(0, 55));
    EXPECT_EQ(list.getIconFilePathOfPluginType(0), (bundle.path() / "TheResources/AuxIcons/Eqwell.png").string());
    // The limit of 63 applies to the relative path, before the bundle's folder is put in front.
    // The folders take 22 characters, so 41 of the 50 letters remain and the extension is lost.
    const std::string relative = ("TheResources/AuxIcons/" + longBase + ".png").substr(0, 63);
    EXPECT_EQ(list.getIconFilePathOfPluginType(1), (bundle.path() / relative).string());
    const auto description = list.getAudioComponentDescriptionOfPluginType(1);
    EXPECT_EQ(description, (platform::AudioComponentDescription{platform::kAudioUnitType_Effect,
                                                                tonaro::testing::FourCharCode("EQ3S"),
                                                                Hostrel_AUv3_AUX::kManufacturer, 0, 0}));
}

TEST_F(PluginList, InstanceIdsGrowAndAreNeverReused) {
    Hostrel_AUv3_AUX list(Listing({Component("EQ1S", 2, "Eqwell", TONARO_EQWELL_FRAMEWORK),
                                   Component("EQ2S", 2, "Eqwell", TONARO_EQWELL_FRAMEWORK),
                                   Component("QQQQ", 2, "Missing", TONARO_EQWELL_FRAMEWORK)}));
    // The variant with the unknown code is listed as well, since it has two inputs; it fails only
    // when an instance is made.
    ASSERT_EQ(list.getPluginTypeCount(), 3u);
    EXPECT_EQ(list.createPluginInstanceOfType(0), 0);
    EXPECT_EQ(list.createPluginInstanceOfType(1), 1);
    EXPECT_EQ(list.createPluginInstanceOfType(2), -1); // no sub-component of that code
    EXPECT_EQ(list.createPluginInstanceOfType(3), -1); // no such type
    EXPECT_EQ(list.getNameOfPluginType(3), "");
    EXPECT_EQ(list.getIconFilePathOfPluginType(3), "");
    EXPECT_EQ(list.getAudioComponentDescriptionOfPluginType(3), platform::AudioComponentDescription{});
    EXPECT_EQ(list.getTypeOfPluginId(1), 1);
    // An unknown id answers 0, which is also a valid type, so this call cannot tell whether an id
    // exists. The unit lookup can, as it gives null for a deleted id.
    EXPECT_EQ(list.getTypeOfPluginId(7), 0);
    ASSERT_NE(list.getAUAudioUnitOfPluginId(1), nullptr);
    EXPECT_EQ(list.getViewControllerOfPluginId(1)->audioUnit, list.getAUAudioUnitOfPluginId(1));
    // Unloading the view controller does not end the instance: asking for it again still gives
    // one.
    list.unloadViewControllerOfPluginId(1);
    EXPECT_NE(list.getViewControllerOfPluginId(1), nullptr);
    list.deletePluginId(0);
    // Deleting an id that was never given out is accepted and disturbs nothing checked below.
    list.deletePluginId(42);
    EXPECT_EQ(list.getAUAudioUnitOfPluginId(0), nullptr);
    // The next id is 2: the deleted 0 is not handed out again, and the two failed creations used
    // up no id.
    EXPECT_EQ(list.createPluginInstanceOfType(0), 2);
}

} // namespace
