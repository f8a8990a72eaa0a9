/*
 * Scans a temporary folder of plug-in bundles and compares what was accepted, what was rejected
 * and why. SetUp adds broken, nested and linked entries to the fixture's folder, Scanner() builds
 * a scanner that takes its filter from the shell bundle, and Scan fills results_. Lines() then
 * turns the results into text, so that one comparison covers order, components and reject reasons.
 * Several tests index into the results and so depend on their order by file name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quarvilib/scan/ZCPluginScannerWithScanView.h"
#include "quarvilib/scan/ZCQuarviPluginFolderScanner.h"
#include "tests/quarvilib/scan/ScanFixtures.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::ZSC;

/** "leaf:type/subtype name;...:reject texts" per scanned file. */
std::vector<std::string> Lines(const ZCPluginDiskScannerResults& results) {
    // An accepted file reads "Delay.bundle:aufx/DLY1 Delay indv;:", with a semicolon after each
    // component and nothing after the last colon. A rejected one reads "Broken.bundle::Not a
    // plugin". Several reasons would follow one another in bit order without a separator.
    std::vector<std::string> lines;
    for (const ZCScannedFile& file : results) {
        std::string line = std::string(file.fInfo.pluginFilePath.GetLeaf().c_str()) + ":";
        for (const QuarviComponentInfo& info : file.fComponents)
            line += std::string(info.componentType.GetString().c_str()) + "/" + info.componentSubType.GetString().c_str() +
                    " " + info.shortName.c_str() + " " + info.componentAffiliation.GetString().c_str() + ";";
        line += ":";
        for (unsigned bit = 0; bit < 32; ++bit)
            if (file.fRejectReasons.test(bit)) line += ScanRejectReasonText(bit);
        lines.push_back(line);
    }
    return lines;
}

class QuarviScannerTest : public tonaro::testing::ScanFixture {
protected:
    // The base SetUp has to run first, because the copies below are taken from bundles it puts in
    // plugins_.
    void SetUp() override {
        ScanFixture::SetUp();
        std::filesystem::copy(tonaro::testing::fixturesDir() / "ScanShell.bundle", home_.path() / "ScanShell.bundle",
                              std::filesystem::copy_options::recursive);
        // An empty folder with a bundle's name, which the scan lists as "Not a plugin".
        std::filesystem::create_directories(plugins_ / "Broken.bundle");
        std::filesystem::create_directories(plugins_ / "Sub" / "Deeper");
        // Sits two folders down, so it turns up only in the test that raises the search depth to
        // 2.
        std::filesystem::copy(plugins_ / "Delay.bundle", plugins_ / "Sub" / "Deeper" / "TooDeep.bundle",
                              std::filesystem::copy_options::recursive);
        // The link's target is a complete plug-in kept outside the scanned folder. Linked.bundle
        // is therefore rejected for being a link, not for what it contains.
        std::filesystem::copy(plugins_ / "Eqwell.bundle", home_.path() / "Outside.bundle",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory_symlink(home_.path() / "Outside.bundle", plugins_ / "Linked.bundle");
        // A second way to TooDeep.bundle. At depth 2 the bundle is still listed once, which shows
        // that folder links are not followed.
        std::filesystem::create_directory_symlink(plugins_ / "Sub", plugins_ / "SubLink");
    }
    // Builds a new scanner at each call, so filter changes made in one test or case do not reach
    // the next.
    std::unique_ptr<ZCPluginScannerWithScanView> Scanner() {
        return std::make_unique<ZCPluginScannerWithScanView>(std::make_unique<ZCQuarviPluginFolderScanner>(),
                                                             Open("../ScanShell.bundle"), 1);
    }
    ZCPluginDiskScannerResults results_;
};

// Accepted and rejected files share one list sorted by name. TooDeep.bundle is missing because the
// shell's filter does not search that deep.
TEST_F(QuarviScannerTest, ShellFolderGivesSortedComponentsAndRejectedFilesWithReasons) {
    auto scanner = Scanner();
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0);
    EXPECT_EQ(Lines(results_), (std::vector<std::string>{
                                   "Broken.bundle::Not a plugin",
                                   "Delay.bundle:aufx/DLY1 Delay indv;:",
                                   "Eqwell.bundle:aufx/EQ4M EQ Mono efgh;aufx/EQ4S EQ Stereo efgh;:",
                                   "Linked.bundle::Not a bundle",
                               }));
    // One component from Delay and two from Eqwell; rejected files add none.
    EXPECT_EQ(results_.GetNumComponents(), 3u);
    EXPECT_EQ(results_[2].fAffiliations.size(), 3u);
}

TEST_F(QuarviScannerTest, FrameworksAreScannedAsBundlesAndOtherFoldersAreNoCandidates) {
    std::filesystem::copy(plugins_ / "Eqwell.bundle", plugins_ / "Eq.framework", std::filesystem::copy_options::recursive);
    std::filesystem::copy(plugins_ / "Delay.bundle", plugins_ / "Delay.plugin", std::filesystem::copy_options::recursive);
    auto scanner = Scanner();
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0);
    const std::vector<std::string> lines = Lines(results_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Eq.framework:aufx/EQ4M EQ Mono efgh;aufx/EQ4S EQ Stereo efgh;:"),
              lines.end());
    // Zero matches means that a .plugin folder is passed over entirely. It is not even listed with
    // a reject reason.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Delay.plugin", 0) == 0; }),
              0);
}

TEST_F(QuarviScannerTest, ComponentsCarryTheirFirstProcessCodeDescription) {
    auto scanner = Scanner();
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0);
    // The file numbers follow the sorted order: Broken.bundle is 0, Delay.bundle 1 and
    // Eqwell.bundle 2. Both Eqwell components must carry the same description.
    struct Row {
        std::size_t file;
        const char* function;
        uint32_t inputs, sideChain, outputs;
    } rows[] = {{1, "DelayProcess", 3, 1, 2}, {2, "EqProcess", 2, 0, 2}};
    for (const Row& row : rows)
        for (const QuarviComponentInfo& info : results_[row.file].fComponents) {
            const ProcessMemory::CProcCodeDesc& code = info.compProcCodeDesc;
            EXPECT_STREQ(code.ProcessFunctionName.c_str(), row.function);
            EXPECT_EQ(code.NumInputs, row.inputs);
            EXPECT_EQ(code.NumSideChainInputs, row.sideChain);
            EXPECT_EQ(code.NumOutputs, row.outputs);
            EXPECT_EQ(code.resType, ZCFourCC("DSPc")); // from the template
        }
}

TEST_F(QuarviScannerTest, ComponentsWithoutProcessCodeAreDropped) {
    const auto process = plugins_ / "Delay.bundle" / "TheResources" / "ProcessXML";
    struct Case {
        const char* what;
        void (*change)(const std::filesystem::path& process);
    } cases[] = {
        {"no final description",
         [](const std::filesystem::path& folder) {
             // Opening the stream empties the fixture's 1001.xml, so this text replaces it whole.
             // It names only the description ID "Base", which leaves the component without a final
             // description.
             std::ofstream(folder / "1001.xml")
                 << "<ProcessXML><SubComponent><SubComponentType Name='Quarvi Delay'>DLY1</SubComponentType>"
                    "<ProcessCodeMatch><thng>aufx</thng><ProcessCodeDescriptionID>Base</ProcessCodeDescriptionID>"
                    "</ProcessCodeMatch></SubComponent></ProcessXML>";
         }},
        {"no default tree", [](const std::filesystem::path& folder) { std::filesystem::remove(folder / "1000.xml"); }},
    };
    for (const Case& c : cases) {
        // Puts the fixture's files back before each change. Otherwise the second case would still
        // run with the first one's 1001.xml, and its result would prove nothing about the missing
        // 1000.xml.
        std::filesystem::copy(tonaro::testing::fixturesDir() / "ScanPlugins" / "Delay.bundle" / "TheResources" /
                                  "ProcessXML",
                              process, std::filesystem::copy_options::overwrite_existing);
        c.change(process);
        results_.clear();
        ASSERT_EQ(Scanner()->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0) << c.what;
        // The file stays in the list with neither a component nor a reject reason.
        EXPECT_EQ(Lines(results_)[1], "Delay.bundle::") << c.what;
        EXPECT_EQ(results_.GetNumComponents(), 2u) << c.what; // Eqwell's two stay
    }
}

TEST_F(QuarviScannerTest, FilterChecksRejectWithTheirReasons) {
    auto scanner = Scanner();
    // This is a reference into the scanner, so later changes apply to its next Scan.
    ZCScanFilter& filter = scanner->GetFolderScanner().GetPluginScanFilterForFolder();
    filter.SetFolderSearchDepth(2);
    // Only "efgh" is admitted. Delay is "indv" and fails here, while Eqwell passes and goes on to
    // fail the version limit of 12.5.
    filter.GetAffiliationVector() = {ZCFourCC("efgh")};
    filter.SetMaxAllowedInternalVersion(ZCVersion(12, 5));
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0);
    EXPECT_EQ(Lines(results_), (std::vector<std::string>{"Broken.bundle::Not a plugin", "Delay.bundle::Not affiliated",
                                                         "Eqwell.bundle::Incompatible version",
                                                         "Linked.bundle::Not a bundle",
                                                         "TooDeep.bundle::Not affiliated"}));
    results_.clear();
    // With the version check off, Eqwell gets as far as the component types. Its components are
    // "aufx", not "aumf", and the reason given is "No compatible hardware".
    filter.SetCheckInternalVersions(false);
    filter.GetComponentTypeVector() = {ZCFourCC("aumf")};
    filter.SetFolderSearchDepth(0);
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), 0);
    EXPECT_EQ(Lines(results_)[2], "Eqwell.bundle::No compatible hardware");
}

TEST_F(QuarviScannerTest, ScanViewOfThePluginResourcesFiltersTheMergedResults) {
    auto scanner = Scanner();
    ASSERT_EQ(scanner->ReadScanViewFromPlugin(Open("../ScanShell.bundle")), 0);
    // SetUp makes no "none" folder, and the scan answers -1018. The results from the first folder
    // are kept and filtered all the same: Delay is excluded by the view, leaving Eqwell's two
    // components.
    ASSERT_EQ(scanner->Scan({FM::ZCStPath(plugins_.c_str()), FM::ZCStPath((plugins_ / "none").c_str())}, false,
                            results_),
              -1018);
    EXPECT_EQ(Lines(results_)[1], "Delay.bundle::ScanView exclude filter");
    EXPECT_EQ(results_.GetNumComponents(), 2u);
}

TEST_F(QuarviScannerTest, UnreadableFilterGivesDefaultsAndOneMessage) {
    // Delay.bundle takes the shell's place as the source of the filter. Construction still
    // succeeds, with an empty type list and a single message line, but Scan then answers -1 and
    // lists nothing, although the folder holds plug-ins.
    ZCPluginScannerWithScanView scanner(std::make_unique<ZCQuarviPluginFolderScanner>(), Open("Delay.bundle"), 1);
    EXPECT_TRUE(scanner.GetScanFilter().GetComponentTypeVector().empty());
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), '\n'), 1);
    EXPECT_EQ(scanner.Scan({FM::ZCStPath(plugins_.c_str())}, false, results_), -1);
    EXPECT_TRUE(results_.empty());
}

} // namespace
