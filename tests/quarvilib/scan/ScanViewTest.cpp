#include "quarvilib/scan/ScanViewLists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/scan/ZCScannedFile.h"
#include "tests/quarvilib/scan/ScanFixtures.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using ZSC::ZCScanViewSpec;

class ScanViewTest : public tonaro::testing::ScanFixture {
protected:
    ZCScanViewSpec FromText(const std::string& text) {
        ZCScanViewSpec spec;
        std::istringstream in(text);
        EXPECT_EQ(spec.ReadScanViewSpecFromIstream(in), 0);
        return spec;
    }
    std::string WriteFile(const char* name, const std::string& text) {
        const std::string path = (plugins_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    /** One scanned file per path, each with one component. */
    static ZSC::ZCPluginDiskScannerResults Results(std::initializer_list<const char*> paths) {
        ZSC::ZCPluginDiskScannerResults results;
        for (const char* path : paths) {
            ZSC::ZCScannedFile& file = results.emplace_back(FM::ZCStPath(path));
            file.fComponents.Add(QuarviComponentInfo());
        }
        return results;
    }
    /** "components/reject word" per file. */
    static std::vector<std::string> Outcome(const ZSC::ZCPluginDiskScannerResults& results) {
        std::vector<std::string> lines;
        for (const ZSC::ZCScannedFile& file : results)
            lines.push_back(std::to_string(file.GetNumComponents()) + "/" +
                            std::to_string(file.fRejectReasons.test(18) * 18 + file.fRejectReasons.test(19) * 19));
        return lines;
    }
};

TEST_F(ScanViewTest, MatchingIgnoresCaseAndSlashDirectionAndEmptyEntriesNeverMatch) {
    ZCScanViewSpec spec = FromText("include_only: [MyPlug, 'Sub\\Dir', '']\nexclude: ['', BAD]\n");
    struct Case {
        const char* path;
        bool included;
        const char* includeEntry;
        bool excluded;
    };
    const Case cases[] = {
        {"/plugins/myplug.bundle", true, "MyPlug", false},
        {"/x/sub/dir/other.bundle", true, "Sub\\Dir", false},
        {"/plugins/bad.bundle", false, "", true},
        {"/plugins/other.bundle", false, "", false},
    };
    for (const Case& c : cases) {
        ZCScanViewSpec::Entry matched;
        EXPECT_EQ(spec.ShouldPathBeIncluded(ZCScanViewSpec::Folder(c.path), matched), c.included) << c.path;
        EXPECT_EQ(std::string(matched.c_str()), c.includeEntry) << c.path;
        EXPECT_EQ(spec.ShouldPathBeExcluded(ZCScanViewSpec::Folder(c.path), matched), c.excluded) << c.path;
    }
    ZCScanViewSpec none;
    ZCScanViewSpec::Entry untouched("kept");
    EXPECT_TRUE(none.ShouldPathBeIncluded(ZCScanViewSpec::Folder("/a"), untouched));
    EXPECT_FALSE(none.ShouldPathBeExcluded(ZCScanViewSpec::Folder("/a"), untouched));
    EXPECT_EQ(std::string(untouched.c_str()), "kept");
    EXPECT_EQ(std::string(ZCScanViewSpec::NormalizePathString(ZCFixedString<31>("C:\\A\\Bc")).c_str()), "c:/a/bc");
}

TEST_F(ScanViewTest, FilteringRejectsWithBitsAndLeavesFilesWithoutComponents) {
    ZCScanViewSpec include = FromText("include_only:\n  - MyPlug\n");
    auto results = Results({"/plugins/myplug.bundle", "/plugins/other.bundle"});
    results.emplace_back(FM::ZCStPath("/plugins/empty.bundle"));
    EXPECT_EQ(include.FilterScanResults(results), 0);
    EXPECT_EQ(Outcome(results), (std::vector<std::string>{"1/0", "0/18", "0/0"}));

    ZCScanViewSpec exclude = FromText("exclude:\n  - OTHER\n");
    results = Results({"/plugins/myplug.bundle", "/plugins/other.bundle"});
    exclude.FilterScanResults(results);
    EXPECT_EQ(Outcome(results), (std::vector<std::string>{"1/0", "0/19"}));

    ZCScanViewSpec both = FromText("include_only: [plugins]\nexclude: [my, other]\n");
    results = Results({"/plugins/myplug.bundle", "/elsewhere/other.bundle"});
    both.FilterScanResults(results);
    EXPECT_EQ(Outcome(results), (std::vector<std::string>{"0/19", "0/18"}));
}

TEST_F(ScanViewTest, FilteringTracesByLevel) {
    ZCScanViewSpec spec = FromText("include_only: [myplug]\nexclude: [myplug.b]\n");
    spec.SetFilePath(FM::ZCStPath("/v/ScanView.txt"));
    auto results = Results({"/p/myplug.bundle", "/p/other.bundle"});
    TraceLevel(2);
    spec.FilterScanResults(results);
    EXPECT_EQ(messages_, "Plugin rejected by include only filter: /p/other.bundle\n"
                         "Plugin rejected by exclude filter: \"myplug.b\", file: /p/myplug.bundle\n");
    results = Results({"/p/myplug.bundle"});
    spec.GetExclude().clear();
    TraceLevel(3);
    spec.FilterScanResults(results);
    EXPECT_EQ(messages_, "Include only filters were found in scanview file/resource /v/ScanView.txt\n"
                         "Path was accepted by include only filter: \"myplug\", file: /p/myplug.bundle\n"
                         "Exclude filters were not found in scanview file/resource /v/ScanView.txt\n");
}

TEST_F(ScanViewTest, DocumentsAddUpAndYamlErrorsTakeNothing) {
    ZCScanViewSpec spec = FromText("folders: [/B, /A]\n---\nexclude: [x]\nfolders: /notASequence\n---\n- list\n---\n"
                                   "include_only: [y, [nested]]\nother: [z]\n");
    EXPECT_EQ(std::vector<ZCScanViewSpec::Folder>(spec.GetFolders().begin(), spec.GetFolders().end()),
              (std::vector<ZCScanViewSpec::Folder>{"/A", "/B"}));
    EXPECT_EQ(spec.GetExclude(), (ZCScanViewSpec::EntryVector{"x"}));
    EXPECT_EQ(spec.GetIncludeOnly(), (ZCScanViewSpec::EntryVector{"y"}));

    for (const char* text : {"folders: [/A]\n---\nexclude: [x\n", "folders: [/A]\n---\n,"}) {
        messages_.clear();
        ZCScanViewSpec broken = FromText(text);
        EXPECT_TRUE(broken.GetFolders().empty()) << text;
        EXPECT_TRUE(broken.GetExclude().empty()) << text;
        EXPECT_FALSE(messages_.empty()) << text;
        EXPECT_EQ(messages_.back(), '\n') << text;
    }
}

TEST_F(ScanViewTest, FileReadingTwiceDoublesListsNotFoldersAndAddsLabFolders) {
    const std::string path = WriteFile("ScanView.txt", "folders: [/A/B, /A/B]\ninclude_only: [i]\nexclude: [e]\n");
    ZCScanViewSpec spec;
    EXPECT_EQ(spec.ReadScanViewSpecFromFile(FM::ZCStPath(path.c_str())), 0);
    EXPECT_EQ(spec.ReadScanViewSpecFromFile(FM::ZCStPath(path.c_str())), 0);
    EXPECT_EQ(spec.GetFolders().size(), 1u);
    EXPECT_EQ(spec.GetIncludeOnly().size(), 2u);
    EXPECT_EQ(spec.GetExclude().size(), 2u);

    std::ofstream(platform::libraryFolder() / "FeatureFlags.yaml") << "FeatureFlags:\n  ScanLabFolder: on\n";
    ZCScanViewSpec lab;
    lab.ReadScanViewSpecFromFile(FM::ZCStPath(path.c_str()));
    FM::ZCStPath expected("/A/B");
    expected.Append("..");
    expected.Append("__LAB__");
    EXPECT_EQ(std::vector<ZCScanViewSpec::Folder>(lab.GetFolders().begin(), lab.GetFolders().end()),
              (std::vector<ZCScanViewSpec::Folder>{"/A/B", expected.c_str()}));

    std::filesystem::create_directories(plugins_ / "Dir.txt");
    ZCScanViewSpec unreadable;
    messages_.clear();
    EXPECT_EQ(unreadable.ReadScanViewSpecFromFile(FM::ZCStPath((plugins_ / "Dir.txt").c_str())), 0);
    EXPECT_EQ(messages_, "Cannot read the scan view file " + (plugins_ / "Dir.txt").string() + "\n");

    ZCScanViewSpec missing;
    EXPECT_EQ(missing.ReadScanViewSpecFromFile(FM::ZCStPath((plugins_ / "none.txt").c_str())), 0);
    EXPECT_TRUE(missing.GetIncludeOnly().empty());
}

TEST_F(ScanViewTest, WritesAtMostThreeDocumentsWithIndentTwoThatReadBack) {
    ZCScanViewSpec spec = FromText("folders: [/B, /A]\nexclude: [e1, e2]\n");
    spec.SetFilePath(FM::ZCStPath((plugins_ / "new" / "ScanView.txt").c_str()));
    ASSERT_EQ(spec.WriteScanViewSpecToFile(), 0);
    std::ifstream in(plugins_ / "new" / "ScanView.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "folders:\n  - /A\n  - /B\n---\nexclude:\n  - e1\n  - e2");
    struct stat info {};
    ASSERT_EQ(stat((plugins_ / "new" / "ScanView.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::istringstream back(text);
    ZCScanViewSpec read;
    read.ReadScanViewSpecFromIstream(back);
    EXPECT_EQ(read.GetFolders(), spec.GetFolders());
    EXPECT_EQ(read.GetExclude(), spec.GetExclude());

    ZCScanViewSpec empty;
    empty.SetFilePath(FM::ZCStPath((plugins_ / "empty.txt").c_str()));
    ASSERT_EQ(empty.WriteScanViewSpecToFile(), 0);
    EXPECT_EQ(std::filesystem::file_size(plugins_ / "empty.txt"), 0u);

    std::ostringstream printed;
    printed << spec;
    EXPECT_EQ(printed.str(), "folders:\n    - /A\n    - /B\ninclude_only:\nexclude:\n    - e1\n    - e2\n");
}

TEST_F(ScanViewTest, ResourcesAnswerNotFoundOrAreRead) {
    ZTResContainerType*& container = Open("Eqwell.bundle");
    ZCScanViewSpec spec;
    EXPECT_EQ(spec.ReadScanViewSpecFromResource(container, ZCResKey("ScanFilter", 1004)), -3000);
    EXPECT_EQ(spec.ReadScanViewSpecFromResource(container, ZCResKey("indv", 1)), 0); // "x": a plain scalar
    EXPECT_TRUE(spec.GetFolders().empty());
}

} // namespace
