#include "quarvilib/runtime/ZCManagersInitializer.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/DiagnosticsFolders.h"
#include "quarvilib/foundation/utils/ProcessServices.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/scan/ZCSwivexClient.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

constexpr uint64_t kLoadTimeFlags = 0x7d04;

bool resourceManagerRuns() {
    return RM::GetResourceManagerObjectCurrent() != nullptr;
}

TEST(ZCManagersInitializerTest, TheFirstStartStartsAndTheLastDisposalStops) {
    // The count is the process's: other suites in this process may have verified before.
    const int verifiesBefore = Swivex::ZCSwivexClient::GetVerifyCountForTesting();
    ZCManagersInitializer initializer("QuarviLib");
    EXPECT_EQ(initializer.GetUsers(), 0);
    EXPECT_FALSE(resourceManagerRuns());
    EXPECT_EQ(initializer.InitializeManagers(nullptr, kLoadTimeFlags), 0);
    EXPECT_TRUE(resourceManagerRuns());
    EXPECT_STREQ(RM::GetResourceManagerObjectCurrentOwnerName().c_str(), "QuarviLib");
    EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 1);
    EXPECT_EQ(Utils::GetInitFlags(), kLoadTimeFlags);
    // A second start with other flags only counts.
    EXPECT_EQ(initializer.InitializeManagers(nullptr, 0x8000), 0);
    EXPECT_EQ(initializer.GetUsers(), 2);
    EXPECT_EQ(initializer.GetFlags(), kLoadTimeFlags);
    EXPECT_EQ(Swivex::ZCSwivexClient::GetVerifyCountForTesting(), verifiesBefore);
    EXPECT_EQ(initializer.DisposeManagers(), 0);
    EXPECT_TRUE(resourceManagerRuns());
    EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 1);
    EXPECT_EQ(initializer.DisposeManagers(), 0);
    EXPECT_FALSE(resourceManagerRuns());
    EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 0);
    // Disposing an idle initializer stops nothing; the next start is a first one again.
    EXPECT_EQ(initializer.DisposeManagers(), 0);
    EXPECT_EQ(initializer.GetUsers(), -1);
    EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 0);
    EXPECT_EQ(initializer.InitializeManagers(nullptr, ZCManagersInitializer::eInit_RM), 0);
    EXPECT_EQ(initializer.GetUsers(), 1);
    EXPECT_TRUE(resourceManagerRuns());
    EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 0);
} // the destructor disposes once

TEST(ZCManagersInitializerTest, EachFlagBitStartsOnlyItsManager) {
    struct Case {
        uint64_t flags;
        bool rm;
        int views;
        uint64_t utilities; // the word Utils keeps (0: untouched)
        int verifies;
    } cases[] = {
        {0x100, true, 0, 0, 0},   {0x400, false, 1, 0, 0}, {0x800, false, 0, 0x800, 0},
        {0x8000, false, 0, 0, 1}, {0x2fe, false, 0, 0, 0}, {0x7d04, true, 1, 0x7d04, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        Utils::Init(0);
        const int verifiesBefore = Swivex::ZCSwivexClient::GetVerifyCountForTesting();
        {
            ZCManagersInitializer initializer(nullptr, c.flags, "Flags");
            EXPECT_EQ(resourceManagerRuns(), c.rm);
            EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), c.views);
            EXPECT_EQ(Utils::GetInitFlags(), c.utilities);
            EXPECT_EQ(Swivex::ZCSwivexClient::GetVerifyCountForTesting() - verifiesBefore, c.verifies);
        }
        EXPECT_FALSE(resourceManagerRuns());
        EXPECT_EQ(PluginViewManager::GetRunningCountForTesting(), 0);
    }
}

TEST(ZCManagersInitializerTest, FlagWordsAsText) {
    struct Case {
        uint64_t flags;
        const char* before;
        const char* after;
    } cases[] = {
        {0x8800, "", ""},
        {0x104, "", "eIOS_Runtime eInit_RM"},
        {0x104, "flags:", "flags: eIOS_Runtime eInit_RM"},
        {0x7d04, "", "eIOS_Runtime eInit_RM eInit_PVM"},
        {0x7fe, "", "eMacOS_Cocoa_Runtime eIOS_Runtime eLinuxOS_gtk_Runtime eLinuxOS_X_Runtime "
                    "eWindowsOS_GoodOld_Runtime eWindowsOS_DotNET_Runtime eVerticalFliped_Graphics eInit_RM "
                    "eInit_GMConfig eInit_PVM"},
        {0x1, "kept", "kept"},
    };
    for (const Case& c : cases) {
        ZCFixedString<255> text(c.before);
        ZCManagersInitializer::InitFlagsToString(c.flags, text);
        EXPECT_STREQ(text.c_str(), c.after) << std::hex << c.flags;
    }
}

TEST(DiagnosticsFoldersTest, TheFirstExistingFolderInSearchOrderIsFound) {
    tonaro::testing::TempHome home;
    namespace stdfs = std::filesystem;
    const stdfs::path root = home.path() / "A";
    const FM::ZCStPath base((root / "B" / "Plugin").c_str());
    const stdfs::path candidates[] = {
        root / "B" / "Diagnostics" / "dump_xmls",                 // base/../Diagnostics
        root / "Diagnostics" / "dump_xmls",                       // base/../../Diagnostics
        home.path() / "Library" / "Diagnostics" / "dump_xmls",    // the Quarvi preferences folder
    };
    FM::ZCStPath found("/untouched");
    EXPECT_FALSE(ObtainSpecificDiagnosticsFolder(base, "dump_xmls", found));
    EXPECT_STREQ(found.c_str(), "/untouched");
    EXPECT_FALSE(IsExistSpecificDiagnosticsFolder(base, "dump_xmls"));
    // Made from the last to the first: each time the earlier one wins.
    for (int index = 2; index >= 0; --index) {
        stdfs::create_directories(candidates[index]);
        ASSERT_TRUE(ObtainSpecificDiagnosticsFolder(base, "dump_xmls", found)) << index;
        EXPECT_EQ(stdfs::path(found.c_str()), candidates[index]);
        EXPECT_TRUE(IsExistSpecificDiagnosticsFolder(base, "dump_xmls"));
    }
    EXPECT_FALSE(IsExistSpecificDiagnosticsFolder(base, "rejected_plugins"));
}

} // namespace
