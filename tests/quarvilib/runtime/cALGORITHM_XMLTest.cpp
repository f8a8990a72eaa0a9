// The algorithm's description read from its "AlgXML" resource during construction.
#include <gtest/gtest.h>

#include <fstream>

#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/runtime/ZPAPI_1_LocateInfo.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;

namespace {

// Writes a description into the test bundle, builds an algorithm from it and checks what the
// getters return, including the cases that end at default values. described() has to put the XML
// in place before it calls make(), because the description is read during construction. The
// remaining tests cover an algorithm without a description, the channel layouts, the offsets and
// executable path that follow from a location record, and the text commands. Where neither bundle
// nor description matters, the algorithm is built directly on a null container.
class cALGORITHM_XMLTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    TestAlgorithm& described(const std::string& children) {
        const auto resources = bundle_ / "TheResources";
        std::filesystem::create_directories(resources / "AlgXML");
        // Append mode keeps the entries already in the configuration. The temporary stream closes
        // at the end of the statement, so the line is in the file before make() runs. A second
        // call within one test appends the line again.
        std::ofstream(resources / "resource_config.yaml", std::ios::app) << "  AlgXML: .xml\n";
        // Opened without append, so a repeated call replaces the previous description.
        std::ofstream(resources / "AlgXML" / "1001.xml")
            << "<?xml version=\"1.0\"?><AlgXML><cALGORITHM>" << children << "</cALGORITHM></AlgXML>";
        return make();
    }
};

TEST_F(cALGORITHM_XMLTest, NamesTypesAndSettingsAreRead) {
    TestAlgorithm& algorithm = described(
        "<AlgName>Test Gain</AlgName>"
        "<AlgNameList><Name NumChars=\"3\">TGa</Name><Name NumChars=\"8\">TestGain</Name>"
        "<Name NumChars=\"3\">TGN</Name><Name>Long Name</Name></AlgNameList>"
        "<PresetCompatibleType>TsAl</PresetCompatibleType><PresetCompatibleType>Othr</PresetCompatibleType>"
        "<PresetCompatibleSubComp>SubC</PresetCompatibleSubComp>"
        "<AlgType>TsAl</AlgType><UndoLevel>12</UndoLevel><UndoTypePreset/>"
        "<PresetXMLResID>1200</PresetXMLResID><OptimalRefreshRate>25</OptimalRefreshRate>"
        "<Mystery>ignored</Mystery>");
    EXPECT_STREQ(algorithm.GetAlgName().c_str(), "Test Gain");
    // The description has no UserManualName element, so the manual name falls back to AlgName.
    EXPECT_STREQ(algorithm.GetUserManualName().c_str(), "Test Gain");
    qr::ZCFixedString<31> text;
    // Two names are declared with NumChars 3, "TGa" and then "TGN"; the later one wins.
    EXPECT_EQ(algorithm.GetAlgNameOfLength(3, text), 0);
    EXPECT_STREQ(text.c_str(), "TGN");
    EXPECT_EQ(algorithm.GetAlgNameOfLength(8, text), -1);
    EXPECT_EQ(algorithm.GetAlgType(), qr::ZCFourCC("TsAl"));
    // The two PresetCompatibleType elements come first in document order, followed by the AlgType.
    // Duplicates are kept, which is why TsAl appears twice.
    EXPECT_EQ(algorithm.GetPresetCompatibleTypes(),
              (std::vector<qr::ZCFourCC>{qr::ZCFourCC("TsAl"), qr::ZCFourCC("Othr"), qr::ZCFourCC("TsAl")}));
    EXPECT_EQ(algorithm.GetPresetCompatibleSubComps().back(), qr::ZCFourCC("SubC"));
    EXPECT_EQ(algorithm.GetUndoLevel(), 12);
    EXPECT_TRUE(algorithm.IsUndoTypePreset());
    EXPECT_EQ(algorithm.GetPresetXMLResID(), 1200);
    EXPECT_EQ(algorithm.GetOptimalRefreshRate(), 25);
}

TEST_F(cALGORITHM_XMLTest, FallbacksKeepTheDefaults) {
    struct Case {
        const char* undo;
        const char* refresh;
    };
    // The first case holds numbers and the second holds text that is no number; both have to end
    // at the default constants.
    for (const Case c : {Case{"32", "0"}, Case{"many", "fast"}}) {
        TestAlgorithm& algorithm = described(std::string("<UndoLevel>") + c.undo + "</UndoLevel><OptimalRefreshRate>" +
                                             c.refresh + "</OptimalRefreshRate><UserManualName>Manual</UserManualName>");
        EXPECT_EQ(algorithm.GetUndoLevel(), qr::cALGORITHM::kDefaultUndoLevel) << c.undo;
        EXPECT_EQ(algorithm.GetOptimalRefreshRate(), qr::cALGORITHM::kDefaultOptimalRefreshRate) << c.refresh;
        EXPECT_STREQ(algorithm.GetUserManualName().c_str(), "Manual");
        // The next pass builds another algorithm in the same fixture, so this one is released
        // together with its container, the algorithm first because it was built on that container.
        // The reference named algorithm is dangling from here on.
        algorithm_.reset();
        qr::RM::CloseResContainer(container_);
        container_ = nullptr;
    }
}

TEST_F(cALGORITHM_XMLTest, EveryPresentFlagBecomesAPluginValue) {
    const char* flags[] = {"NeedProcessThreadSafe", "IsTempoListener", "IsMidiListener", "UsesVecLibSetup",
                           "DontLoadDefaultPreset", "IsVirtualInstrument", "ConstraintAlwaysProcess",
                           "TreatDynamicPresetsAsFactoryPresets", "AvidControlSurfacesSupported"};
    // This element works in reverse: its presence stores NotifyPresetLoadedToHost as false. A
    // value that was never set also reads as false, as IsStickyTouch shows, so HasPluginValue is
    // needed to tell the two apart.
    std::string children = "<DontNotifyPresetLoadedToHost/>";
    // The elements contain the text "false" and are still expected to read as true: presence
    // counts, not content.
    for (const char* flag : flags) children += std::string("<") + flag + ">false</" + flag + ">";
    TestAlgorithm& algorithm = described(children);
    for (const char* flag : flags) EXPECT_TRUE(algorithm.GetPluginValueBool(flag)) << flag;
    EXPECT_FALSE(algorithm.GetPluginValueBool("IsStickyTouch"));
    EXPECT_TRUE(algorithm.HasPluginValue("NotifyPresetLoadedToHost"));
    EXPECT_FALSE(algorithm.GetPluginValueBool("NotifyPresetLoadedToHost"));
    EXPECT_EQ(algorithm.GetFeatureBits() & 1u, 1u);
}

TEST_F(cALGORITHM_XMLTest, WithoutADescriptionTheDefaultsStay) {
    TestAlgorithm& algorithm = make();
    // Repeats the read that construction already attempted. It reports failure, and the checks
    // below show that a failed read leaves the defaults in place.
    EXPECT_NE(algorithm.ReadAlgXML(), 0);
    EXPECT_TRUE(algorithm.GetAlgName().empty());
    EXPECT_EQ(algorithm.GetAlgType(), qr::ZCFourCC("????"));
    EXPECT_TRUE(algorithm.GetPresetCompatibleTypes().empty());
    EXPECT_EQ(algorithm.GetPresetXMLResID(), 1000);
}

TEST_F(cALGORITHM_XMLTest, ChannelLayoutsCountWithoutTheSideChain) {
    struct Case {
        int inputs, sideChain, outputs;
        bool mono, monoToStereo, stereo;
    };
    qr::ZTResContainerType* none = nullptr;
    TestAlgorithm algorithm(none);
    // The layout is judged by inputs minus side-chain inputs. 3 - 1 = 2 in and 2 out is stereo, 2
    // - 1 = 1 in and 2 out is mono to stereo, 1 in and 1 out is mono, and 2 in with 1 out is none
    // of the three.
    for (const Case c : {Case{3, 1, 2, false, false, true}, Case{2, 1, 2, false, true, false},
                         Case{1, 0, 1, true, false, false}, Case{2, 0, 1, false, false, false}}) {
        algorithm.SetNumInputs(c.inputs);
        algorithm.SetNumSideChainInputs(c.sideChain);
        algorithm.SetNumOutputs(c.outputs);
        EXPECT_EQ(algorithm.IsMono(), c.mono);
        EXPECT_EQ(algorithm.IsMono2Stereo(), c.monoToStereo);
        EXPECT_EQ(algorithm.IsStereo(), c.stereo);
    }
}

} // namespace

namespace {

class cALGLocateTest : public tonaro::testing::AlgorithmBundleTest {};

TEST_F(cALGLocateTest, TheLocationRecordSetsTheOffsets) {
    TestAlgorithm& algorithm = make();
    // The empty braces zero the whole record, so fields not assigned below are 0. The four offsets
    // differ from one another, so a mix-up between them would fail a check.
    qr::ZPAPI_1::LocateInfo info{};
    info.hardwareType = 3509;
    info.codeOffset = 10;
    info.statesOffset = 20;
    info.coefsOffset = 30;
    info.idleCodeOffset = 40;
    EXPECT_EQ(algorithm.Locate(info, nullptr, nullptr), 0);
    EXPECT_EQ(algorithm.GetHardwareType(), 3509);
    EXPECT_EQ(algorithm.GetCodeOfs(), 10);
    EXPECT_EQ(algorithm.Memory().GetStatesOfs(), 20);
    EXPECT_EQ(algorithm.Memory().GetCoefsOfs(), 30);
    EXPECT_EQ(algorithm.GetIdleCodeOfs(), 40);
}

TEST_F(cALGLocateTest, OnlyNativeProcessorsNameTheBundlesExecutable) {
    TestAlgorithm& algorithm = make();
    qr::FM::ZCStPath executable;
    // Whether the bundle has a main executable can depend on the platform, so the expected code
    // comes from the same lookup instead of a constant, and the path is compared only when that
    // lookup succeeds.
    const int expected = qr::FM::GetPathToBundleMainExecutable(qr::FM::ZCStPath(bundle_.c_str()), executable);
    // 3504 and 3509 resolve to the bundle's executable. 12 yields the "no DLL" code, and the path
    // then receives a descriptive text instead of a file name.
    for (const int hardware : {3504, 3509, 12}) {
        qr::ZPAPI_1::LocateInfo info{};
        info.hardwareType = hardware;
        algorithm.Locate(info, nullptr, nullptr);
        qr::ZCFixedString<1023> path;
        qr::ZCFourCC type;
        const int result = algorithm.GetNativeProcessDLLPath(path, type);
        EXPECT_EQ(type, qr::ZCFourCC("????"));
        if (hardware == 12) {
            EXPECT_EQ(result, qr::cALGORITHM::kNoNativeProcessDLL);
            EXPECT_STREQ(path.c_str(), "x64 (Generic)");
        } else {
            EXPECT_EQ(result, expected) << hardware;
            if (expected == 0) EXPECT_STREQ(path.c_str(), executable.c_str());
        }
    }
    // Depends on the loop having ended with hardware type 12, which is still the located type
    // here. The text says x86, while the path query above said x64.
    qr::ZCFourCC type;
    qr::ZCFixedString<31> text;
    EXPECT_EQ(algorithm.GetNativeProcessResourceType(type, &text), qr::cALGORITHM::kNoNativeProcessDLL);
    EXPECT_STREQ(text.c_str(), "x86 (Generic)");
}

} // namespace

namespace {

TEST(cALGORITHMTextCommandsTest, CommandsReachTheAlgorithmsHandler) {
    qr::ZTResContainerType* none = nullptr;
    TestAlgorithm algorithm(none);
    EXPECT_STREQ(algorithm.TextCommands().handler_name().c_str(), "cALGORITHM");
    EXPECT_EQ(algorithm.TextCommands().commands().count(qr::ZCFixedString<127>("ping")), 1u);
    struct Case {
        const char* text;
        int result;
    };
    // A single map and a list of maps are both accepted. A command whose name is a list, or text
    // that does not parse, gives -1. A bare word without the command key is no error and returns
    // 0.
    for (const Case c : {Case{"command: ping", 0}, Case{"[{command: ping}, {command: commands-help}]", 0},
                         Case{"command: [not, a, name]", -1}, Case{"{unclosed", -1}, Case{"ping", 0}})
        EXPECT_EQ(algorithm.TextCommand(c.text, nullptr), c.result) << c.text;
    EXPECT_EQ(algorithm.HandleRedisTextCommandForChainer(nullptr, nullptr), 0);
}

} // namespace
