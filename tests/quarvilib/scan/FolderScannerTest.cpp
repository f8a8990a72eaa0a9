#include "quarvilib/scan/ZCPluginFolderScanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/quarvilib/scan/ScanFixtures.h"
#include "tests/quarvilib/scan/SwivexService.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::ZSC;

/** Candidates are the folder's ".bundle" entries; a name holding "bad" fails with bit 4, one
    holding "pre" has a prescan resource that yields a "prescan" component. */
class DoubleScanner final : public ZCPluginFolderScanner {
public:
    DoubleScanner() : ZCPluginFolderScanner("Double") {}
    int GetAvailableComponentsFromFilePath(ZCScannedFile& file) override {
        if (Leaf(file).find("bad") != std::string::npos) {
            file.fRejectReasons.set(eRejectCorruptPlugin);
            return -1;
        }
        QuarviComponentInfo info;
        info.shortName = Leaf(file).c_str();
        file.fComponents.Add(info);
        return 0;
    }
    int GetAvailableComponentsFromPrescanResource(ZCScannedFile& file) override {
        if (Leaf(file).find("pre") == std::string::npos) return -3000;
        QuarviComponentInfo info;
        info.shortName = "prescan";
        file.fComponents.Add(info);
        return 0;
    }
    ZCFixedString<31> GetPluginScannerInfo() const override { return "double"; }
    uint32_t GetPluginShellType() const override { return 0; }
    int CreateListOfPluginsToScan(std::vector<FM::ZCStPath>& paths) override {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(GetPluginFolderPath().c_str()))
            if (entry.path().extension() == ".bundle") names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) paths.emplace_back(name.c_str());
        return listResult;
    }
    int AfterScanFolder(ZCPluginDiskScannerResults& results) override {
        const int filtered = ZCPluginFolderScanner::AfterScanFolder(results);
        return afterResult != 0 ? afterResult : filtered;
    }
    static std::string Leaf(const ZCScannedFile& file) { return file.fInfo.pluginFilePath.GetLeaf().c_str(); }

    int listResult = 0;
    int afterResult = 0;
};

ZCScanFilter CompleteFilter() {
    ZCScanFilter filter;
    filter.AddComponentType(ZCFourCC("aufx"));
    filter.AddAffiliation(ZCFourCC("ksQR"));
    filter.SetMinAllowedInternalVersion(ZCVersion(12));
    filter.SetMaxAllowedInternalVersion(ZCVersion(13));
    filter.SetMinAllowedAPIVersion(ZCVersion(3));
    filter.SetMaxAllowedAPIVersion(ZCVersion(4));
    return filter;
}

/** "leaf:components:reject word" per scanned file. */
std::vector<std::string> Lines(const ZCPluginDiskScannerResults& results) {
    std::vector<std::string> lines;
    for (const ZCScannedFile& file : results) {
        std::string names;
        for (const QuarviComponentInfo& info : file.fComponents) names += std::string(info.shortName.c_str()) + ";";
        lines.push_back(DoubleScanner::Leaf(file) + ":" + names + ":" + std::to_string(file.fRejectReasons.to_value()));
    }
    return lines;
}

class FolderScannerTest : public tonaro::testing::ScanFixture {
protected:
    void SetUp() override {
        ScanFixture::SetUp();
        folder_ = home_.path() / "Folder";
        for (const char* name : {"a.bundle", "bad.bundle", "pre.bundle", "notes.txt"})
            std::filesystem::create_directories(folder_ / name);
        scanner_.SetPluginFolderPath(FM::ZCStPath(folder_.c_str()));
        scanner_.SetPluginScanFilterForFolder(CompleteFilter());
    }
    std::filesystem::path folder_;
    DoubleScanner scanner_;
    ZCPluginDiskScannerResults results_;
};

TEST_F(FolderScannerTest, NotAFolderIsRefusedWithItsMessage) {
    scanner_.SetPluginFolderPath(FM::ZCStPath((folder_ / "notes.txt" / "x").c_str()));
    TraceLevel(2);
    EXPECT_EQ(scanner_.ScanFolderForComponents(results_), -1018);
    EXPECT_EQ(messages_, "Plugins folder IS NOT A FODLER!: " + (folder_ / "notes.txt" / "x").string() +
                             "\nCaught an error: eFMIsNotAFolder in folder " + (folder_ / "notes.txt" / "x").string() +
                             "\n");
    EXPECT_TRUE(results_.empty());
}

TEST_F(FolderScannerTest, IncompleteFiltersAreRefusedWithTheFirstMissingPart) {
    struct Case {
        void (*clear)(ZCScanFilter&);
        const char* message;
    };
    const Case cases[] = {
        {[](ZCScanFilter& f) { f.GetComponentTypeVector().clear(); }, "ComponentType vector is empty"},
        {[](ZCScanFilter& f) { f.GetAffiliationVector().clear(); }, "Affiliation vector is empty"},
        {[](ZCScanFilter& f) { f.SetMinAllowedInternalVersion(ZCVersion()); }, "MinAllowedInternalVersion is empty"},
        {[](ZCScanFilter& f) { f.SetMaxAllowedInternalVersion(ZCVersion()); }, "MaxAllowedInternalVersion is empty"},
        {[](ZCScanFilter& f) { f.SetMinAllowedAPIVersion(ZCVersion()); }, "MinAllowedAPIVersion is empty"},
        {[](ZCScanFilter& f) { f.SetMaxAllowedAPIVersion(ZCVersion()); }, "MaxAllowedAPIVersion is empty"},
    };
    for (const Case& c : cases) {
        ZCScanFilter filter = CompleteFilter();
        c.clear(filter);
        scanner_.SetPluginScanFilterForFolder(filter);
        TraceLevel(0);
        EXPECT_EQ(scanner_.ScanFolderForComponents(results_), -1);
        EXPECT_EQ(messages_, "");
        TraceLevel(1);
        EXPECT_EQ(scanner_.IsScanFilterValid(), -1);
        EXPECT_EQ(messages_, std::string(c.message) + "\n");
    }
    ZCScanFilter none;
    scanner_.SetPluginScanFilterForFolder(none);
    TraceLevel(1);
    scanner_.IsScanFilterValid();
    EXPECT_EQ(messages_, "ComponentType vector is empty\n");
    EXPECT_TRUE(results_.empty());
}

TEST_F(FolderScannerTest, EveryCandidateIsReportedAndPrescanFollowsItsFlag) {
    TraceLevel(1);
    ASSERT_EQ(scanner_.ScanFolderForComponents(results_), 0);
    EXPECT_EQ(messages_, "#Plugins folder: " + folder_.string() + "\n");
    EXPECT_EQ(Lines(results_), (std::vector<std::string>{"a.bundle:a.bundle;:0", "bad.bundle::16",
                                                         "pre.bundle:pre.bundle;:0"}));
    scanner_.SetIgnorePrescanResource(false);
    ASSERT_EQ(scanner_.ScanFolderForComponents(results_), 0);
    EXPECT_EQ(Lines(results_).back(), "pre.bundle:prescan;:0");
    EXPECT_EQ(results_.size(), 6u);
}

TEST_F(FolderScannerTest, FailuresAfterTheFolderOrOfTheListLeaveTheResults) {
    results_.emplace_back(FM::ZCStPath("/kept.bundle"));
    scanner_.afterResult = -4;
    TraceLevel(2);
    EXPECT_EQ(scanner_.ScanFolderForComponents(results_), -4);
    EXPECT_NE(messages_.find("Caught an error: eExceptionErr in folder " + folder_.string() + "\n"), std::string::npos);
    scanner_.afterResult = 0;
    scanner_.listResult = -1018;
    EXPECT_EQ(scanner_.ScanFolderForComponents(results_), -1018);
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(FolderScannerTest, ScanViewOfTheFolderIsReadForEachScanOnly) {
    std::ofstream(folder_ / "ScanView.txt") << "exclude: [pre]\n";
    TraceLevel(2);
    ASSERT_EQ(scanner_.ScanFolderForComponents(results_), 0);
    EXPECT_NE(messages_.find("Found ScanView file\n"), std::string::npos);
    EXPECT_EQ(Lines(results_).back(), "pre.bundle::524288");
    std::filesystem::remove(folder_ / "ScanView.txt");
    results_.clear();
    ASSERT_EQ(scanner_.ScanFolderForComponents(results_), 0);
    EXPECT_EQ(Lines(results_).back(), "pre.bundle:pre.bundle;:0");
}

TEST_F(FolderScannerTest, BaseClassFindsNoPluginFilesAndOneFileScansAlone) {
    EXPECT_EQ(scanner_.ScanFolderForPluginFiles(results_), 0);
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(scanner_.ScanOnePluginForComponents(results_, FM::ZCStPath((folder_ / "a.bundle").c_str())), 0);
    EXPECT_EQ(Lines(results_), (std::vector<std::string>{"a.bundle:a.bundle;:0"}));
    EXPECT_EQ(std::string(scanner_.GetScannerName().c_str()), "Double");
}

TEST_F(FolderScannerTest, LocalServiceListsTheFilesToScan) {
    tonaro::testing::ServiceProcess service;
    tonaro::testing::WriteServiceSettings(service);
    ASSERT_EQ(scanner_.GetScanFromSwivex(results_), 0);
    EXPECT_EQ(Lines(results_), (std::vector<std::string>{"a.bundle:a.bundle;:0", "bad.bundle::16",
                                                         "pre.bundle:pre.bundle;:0", "Elsewhere.bundle:Elsewhere.bundle;:0"}));
    results_.clear();
    scanner_.SetIgnoreOtherFolders(true);
    ASSERT_EQ(scanner_.GetScanFromSwivex(results_), 0);
    EXPECT_EQ(results_.size(), 3u);
    results_.clear();
    scanner_.SetPluginFolderPath(FM::ZCStPath((home_.path() / "Empty").c_str()));
    EXPECT_EQ(scanner_.GetScanFromSwivex(results_), 0);
    EXPECT_TRUE(results_.empty());
}

TEST_F(FolderScannerTest, UnreachableLocalServiceAnswersItsErrorAndScansNothing) {
    std::ofstream(platform::libraryFolder() / "settings.txt")
        << "swivex_url=127.0.0.1\nswivex_port=" << tonaro::testing::freePort() << "\n";
    EXPECT_NE(scanner_.GetScanFromSwivex(results_), 0);
    EXPECT_TRUE(results_.empty());
}

} // namespace
