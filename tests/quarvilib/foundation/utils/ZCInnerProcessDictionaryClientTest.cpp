#include "quarvilib/foundation/utils/ZCInnerProcessDictionaryClient.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/quarvilib/MyPluginBundle.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::Utils;

namespace {

int created = 0;
int disposed = 0;

int makeItem(const char*, int64_t refCon, int64_t* value) {
    ++created;
    *value = refCon * 10;
    return 0;
}

int failToMake(const char*, int64_t, int64_t*) {
    return -77;
}

void disposeItem(const char*, int64_t, int64_t) {
    ++disposed;
}

class ZCInnerProcessDictionaryClientTest : public testing::Test {
protected:
    void SetUp() override { created = disposed = 0; }
};

TEST_F(ZCInnerProcessDictionaryClientTest, AnItemIsSharedAndFreedAfterItsLastUser) {
    ZCInnerProcessDictionaryClient first(&makeItem, &disposeItem, 4);
    ZCInnerProcessDictionaryClient second(&makeItem, &disposeItem, 5);
    EXPECT_TRUE(first.IsUsable());
    int64_t a = 0, b = 0;
    ASSERT_EQ(first.GetDictionaryItem("shared", a), 0);
    ASSERT_EQ(second.GetDictionaryItem("shared", b), 0);
    EXPECT_EQ(a, 40);
    EXPECT_EQ(b, 40); // made once, by the first user
    EXPECT_EQ(created, 1);
    int64_t refCon = 0;
    uint64_t users = 0;
    EXPECT_EQ(second.GetDictionaryItemInfo("shared", refCon, users), 0);
    EXPECT_EQ(refCon, 4);
    EXPECT_EQ(users, 2u);
    EXPECT_EQ(second.GetRefCon(), 5); // the client's own value is not overwritten
    EXPECT_EQ(first.DisposeDictionaryItem("shared"), 0);
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(second.DisposeDictionaryItem("shared"), 0);
    EXPECT_EQ(disposed, 1);
    int64_t gone = 0;
    EXPECT_EQ(second.GetDictionaryItemInfo("shared", gone, users), kInnerProcessNoSuchItem);
    EXPECT_EQ(first.DisposeDictionaryItem("shared"), kInnerProcessNoSuchItem);
}

TEST_F(ZCInnerProcessDictionaryClientTest, IgnoreReleaseKeepsTheItemAndFailedCreatesStoreNothing) {
    ZCInnerProcessDictionaryClient client(&makeItem, &disposeItem, 1);
    const uint64_t itemsBefore = GetDictionaryNumItems();
    int64_t value = 0;
    ASSERT_EQ(client.GetDictionaryItem("kept", value), 0);
    EXPECT_EQ(client.DictionaryItemIgnoreRelease("kept"), 0);
    EXPECT_EQ(client.DisposeDictionaryItem("kept"), 0);
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(GetDictionaryNumItems(), itemsBefore + 1);
    EXPECT_EQ(client.DictionaryItemIgnoreRelease("none"), kInnerProcessNoSuchItem);

    ZCInnerProcessDictionaryClient failing(&failToMake, &disposeItem, 1);
    EXPECT_EQ(failing.GetDictionaryItem("never", value), -77);
    EXPECT_EQ(GetDictionaryNumItems(), itemsBefore + 1);
}

TEST_F(ZCInnerProcessDictionaryClientTest, TheReportListsEveryItem) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "report" / "dictionary.txt";
    platform::fs::createDirectories(file.parent_path());
    platform::fs::writeFileAtomically(file, "before\n");
    ZCInnerProcessDictionaryClient client(&makeItem, &disposeItem, 3);
    int64_t value = 0;
    client.GetDictionaryItem("alpha", value);
    client.GetDictionaryItem("alpha", value);
    client.GetDictionaryItem("beta", value);
    const FM::ZCStPath path(file.c_str());
    EXPECT_EQ(client.ReportDictionaryItems(path, "Title"), 0);
    EXPECT_EQ(client.ReportDictionaryItems(path, ""), 0);
    // Items of other tests of this process may be listed too, in name order.
    const std::string report = platform::fs::readTextFile(file).value_or("");
    const std::string items = "alpha: \n    value: 30\n    refcon: 3\n    num-users: 2\n"
                              "beta: \n    value: 30\n    refcon: 3\n    num-users: 1\n";
    const std::string titled = "before\n--- !Title\n", untitled = "\n\n---\n";
    ASSERT_EQ(report.rfind(titled, 0), 0u) << report;
    const std::size_t second = report.find(untitled);
    ASSERT_NE(second, std::string::npos) << report;
    // The first report's lines, its last one with its line end (the separator's first).
    const std::string firstReport = report.substr(titled.size(), second + 1 - titled.size());
    EXPECT_TRUE(firstReport.rfind(items, 0) == 0 || firstReport.find("\n" + items) != std::string::npos) << report;
    EXPECT_NE(report.find(items, second + untitled.size()), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
    client.DisposeDictionaryItem("alpha");
    client.DisposeDictionaryItem("alpha");
    client.DisposeDictionaryItem("beta");
}

// The dictionary is linked into the process: a library planted where an older layout looked
// for it is never loaded.
TEST_F(ZCInnerProcessDictionaryClientTest, APlantedLibraryIsNeverLoaded) {
    tonaro::testing::TempHome home;
    const FM::ZCStPath library(FM::eLocalDomain, FM::eQuarviAppDataFolder);
    const auto planted = std::filesystem::path(library.c_str()) / "Modules" / "Keplow.dylib";
    platform::fs::createDirectories(planted.parent_path());
    std::filesystem::copy_file(tonaro::testing::myPluginBundle() / "My.Plugin", planted);
    ZCInnerProcessDictionaryClient client(&makeItem, &disposeItem, 2);
    EXPECT_EQ(client.GetErrorCode(), 0);
    int64_t value = 0;
    EXPECT_EQ(client.GetDictionaryItem("item", value), 0);
    EXPECT_EQ(client.DisposeDictionaryItem("item"), 0);
    EXPECT_FALSE(platform::DynLib::isLoaded(planted));
}

} // namespace
