#include "quarvilib/runtime/shell/qrShellUtils.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/scan/ZCPluginInstanceProxyForReporter.h"
#include "quarvilib/scan/ZCScannedFile.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

TEST(qrShellUtilsTest, GainAndDecibels) {
    struct Case {
        double gain;
        double dB;
    } toDB[] = {{1.0, 0.0}, {0.0, -144.0}, {-1.0, -144.0}, {6.3e-08, -144.0}, {6.31e-08, 20 * std::log10(6.31e-08)},
                {10.0, 20.0}, {0.5, -6.020599913}};
    for (const Case& c : toDB) EXPECT_NEAR(qrShellUtils::GainTodb(c.gain), c.dB, 1e-8) << c.gain;
    EXPECT_NEAR(qrShellUtils::dbToGain(-6), 0.501187, 1e-6);
    EXPECT_DOUBLE_EQ(qrShellUtils::dbToGain(0), 1.0);
    EXPECT_DOUBLE_EQ(qrShellUtils::dbToGain(20), 10.0);
}

ZSC::ZCScannedFile fileWith(const std::vector<ZCFourCC>& types) {
    ZSC::ZCScannedFile file(FM::ZCStPath("/plugins/A.bundle"));
    for (const ZCFourCC type : types) {
        QuarviComponentInfo info;
        info.componentType = type;
        file.fComponents.Add(info);
    }
    return file;
}

TEST(qrShellUtilsTest, OffloadIsAnyAudioNetworkComponentOfAnyFile) {
    const ZCFourCC plain = MakeFourCC("aufx");
    struct Case {
        std::vector<std::vector<ZCFourCC>> files;
        bool offload;
    } cases[] = {
        {{}, false},
        {{{plain}, {}}, false},
        {{{plain}, {plain, kNativeGFCompType4CC}}, true},
        {{{kTIGFCompType4CC}}, true},
        {{{}, {plain, kGFExternalProcessorType4CC}}, true},
    };
    for (const Case& c : cases) {
        ZSC::ZCPluginDiskScannerResults results;
        for (const auto& types : c.files) results.push_back(fileWith(types));
        bool offload = !c.offload;
        EXPECT_EQ(qrShellUtils::IsShellUsesOffload(results, offload), 0);
        EXPECT_EQ(offload, c.offload) << c.files.size() << " files";
    }
}

class ShellFlagsTest : public tonaro::testing::ResourceManagerFixture {
protected:
    bool flag(const char* name, int expectedStatus = 0) {
        ZTNativeDLLRefType* library = nullptr;
        EXPECT_EQ(Utils::LoadDLL(FM::ZCStPath((bundleCopy() / "My.Plugin").c_str()), library), 0);
        bool out = true;
        EXPECT_EQ(qrShellUtils::GetFlag(library, name, out), expectedStatus) << name;
        Utils::ReleaseDLL(library);
        return out;
    }
};

TEST_F(ShellFlagsTest, FlagsAreChildElementsOfTheFlagsResource) {
    EXPECT_FALSE(flag("UsesSidechain")); // no "Flags" resource
    writeResource("Flags/1", "<Flags><UsesSidechain/><Nested><Deep/></Nested></Flags>");
    EXPECT_TRUE(flag("UsesSidechain"));
    EXPECT_TRUE(flag("Nested"));
    EXPECT_FALSE(flag("Deep")); // grandchildren are not flags
    EXPECT_FALSE(flag("usessidechain"));
    writeResource("Flags/1", "<Flags><Unclosed>");
    EXPECT_FALSE(flag("Unclosed"));
}

TEST(qrShellUtilsNoManagerTest, AFailedAttachIsTheStatus) {
    bool out = true;
    EXPECT_NE(qrShellUtils::GetFlag(nullptr, "Any", out), 0);
    EXPECT_FALSE(out);
}

class RecordingProxy final : public ZCPluginInstanceProxyForReporter {
public:
    int TextCommand(const char*, ZCFixedStringBase*) override { return 0; }
    void SetPluginValue_c_str(const char* key, const char* text) override { values[key] = text; }
    std::map<std::string, std::string> values;
};

TEST(qrShellUtilsTest, AboutBoxValuesNameTheShellAndBreakItsBuildText) {
    tonaro::testing::TempHome home;
    struct Case {
        const char* infoString;
        const char* build;
    } cases[] = {
        {"Shell 3.1 Compiled by Builder, Compiled by Other", "Shell 3.1 Compiled by - \n Builder, Compiled by Other"},
        {"Shell 3.1", "Shell 3.1"},
    };
    for (const Case& c : cases) {
        const auto bundle = home.path() / "Shell.bundle";
        std::filesystem::create_directories(bundle);
        std::ofstream(bundle / "Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleGetInfoString</key><string>"
            << c.infoString << "</string></dict></plist>\n";
        RecordingProxy proxy;
        qrShellUtils::SetPluginAboutBoxParam(proxy, FM::ZCStPath(bundle.c_str()));
        EXPECT_EQ(proxy.values["shell_file_name"], "Shell.bundle");
        EXPECT_EQ(proxy.values["shell_build_number"], c.build);
    }
}

} // namespace
