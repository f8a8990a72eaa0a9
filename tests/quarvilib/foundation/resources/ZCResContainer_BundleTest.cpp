/*
 * Runs a bundle container on real folders and zip files. The reading tests share one plugin bundle
 * and leave it unchanged; the tests that write work on a copy in a temporary home. Together they
 * follow a key from its configured extension, redirection or zip entry to a path, then to the
 * bytes read, and back to the files that a write creates or removes. A container reads its
 * configuration when it is made, so tests that alter the configuration files do so before
 * constructing one.
 */
#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "tests/quarvilib/MyPluginBundle.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

namespace stdfs = std::filesystem;

ZCResContainerInfo infoOf(const stdfs::path& bundle) {
    return ZCResContainerInfo(FM::ZCStPath(bundle.c_str()), 0, 0);
}

std::string resourceText(ZCResContainer_Base& container, const ZCResKey& key) {
    ZCResInfo* record = nullptr;
    if (container.GetAResource(key, record, 0) != 0) return "<none>";
    std::string text(static_cast<const char*>(record->fData.fDataPtr), record->fData.fDataSize);
    container.ReleaseResource(record);
    return text;
}

// Compares path texts without touching the disk, so it also works for files that do not exist. It
// measures from the shared bundle and is of no use for paths in a copy.
std::string relative(const FM::ZCStPath& path) {
    return stdfs::path(path.c_str()).lexically_relative(tonaro::testing::myPluginBundle()).string();
}

class ZCResContainer_BundleTest : public testing::Test {
protected:
    // The test framework builds a new fixture for each test, so records loaded in one test are not
    // there in the next.
    ZCResContainer_Bundle container{infoOf(tonaro::testing::myPluginBundle())};
};

TEST_F(ZCResContainer_BundleTest, KeysResolveToFilesRedirectionsAndZipEntries) {
    ASSERT_EQ(container.GetErrorCode(), 0);
    EXPECT_EQ(relative(container.GetResourcesFolderPath()), "TheResources");
    struct Case {
        ZCResKey key;
        int32_t result;
        // The file that really holds the bytes: key 101 is redirected to 100.png, and a zip entry
        // gives the zip file itself.
        const char* actual;
        // The path the key would have by its own name: 101.png in spite of the redirection, and
        // for an entry the zip's path continued by the entry name.
        const char* theoretical;
    } cases[] = {
        {ZCResKey("XML_", int16_t(1)), 0, "TheResources/XML_/1.xml", "TheResources/XML_/1.xml"},
        {ZCResKey("PNG_", int16_t(101)), 0, "TheResources/PNG_/100.png", "TheResources/PNG_/101.png"},
        // The zip file beside the resources folder is looked up before the one inside it.
        {ZCResKey("DATA", int16_t(7)), 0, "DATA.zip", "DATA.zip/7.bin"},
        {ZCResKey("DATA", "7.bin"), 0, "DATA.zip", "DATA.zip/7.bin"},
        {ZCResKey("PNG_", int16_t(5)), eRMResNotFound, "", "TheResources/PNG_/5.png"},
    };
    for (const Case& c : cases) {
        FM::ZCStPath actual;
        FM::ZCStPath theoretical;
        EXPECT_EQ(container.GetPathToActualFile(c.key, actual), c.result) << c.key.str('/');
        EXPECT_EQ(container.GetPathToTheoreticalFile(c.key, theoretical), c.result) << c.key.str('/');
        // The actual path is compared just for keys that resolve. The theoretical one is filled in
        // even for a missing resource, as with PNG_ 5.
        if (c.result == 0) EXPECT_EQ(relative(actual), c.actual) << c.key.str('/');
        EXPECT_EQ(relative(theoretical), c.theoretical) << c.key.str('/');
        EXPECT_EQ(container.DoesResourceExist(c.key), c.result == 0) << c.key.str('/');
    }
}

TEST_F(ZCResContainer_BundleTest, ResourcesAreReadFromFilesAndZips) {
    EXPECT_EQ(resourceText(container, ZCResKey("XML_", int16_t(1))), "<root/>\n");
    EXPECT_EQ(resourceText(container, ZCResKey("PNG_", int16_t(101))), "image 100");
    EXPECT_EQ(resourceText(container, ZCResKey("DATA", int16_t(7))), "outer 7");
    EXPECT_EQ(resourceText(container, ZCResKey("DATA", "7.bin")), "<none>"); // read as 7.bin.bin
    uint64_t size = 0;
    // The raw size is asked for without loading a record. It is the length in bytes, 9 for "image
    // 100" and 7 for the zip entry "outer 7".
    EXPECT_EQ(container.GetRawResSize(ZCResKey("PNG_", int16_t(100)), size), 0);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(container.GetRawResSize(ZCResKey("DATA", int16_t(7)), size), 0);
    EXPECT_EQ(size, 7u);
    Utils::ZCStMemObj bytes;
    // This call reports an absent resource with the file layer's code, not with eRMResNotFound as
    // the path lookups do.
    EXPECT_EQ(container.GetRawResourceData(ZCResKey("SND_", int16_t(1)), bytes), eFMFileNotFound);
    EXPECT_TRUE(container.HasResourceAttrib(ZCResKey("XML_", int16_t(1)), "kind"));
}

TEST_F(ZCResContainer_BundleTest, TypeAndIdentifierLists) {
    // Starts with one entry to show that the types found are appended and the earlier content
    // stays: 1 + 3 gives 4.
    ZCResContainer_Base::TypeList types{"first"};
    EXPECT_EQ(container.GetResTypeList(types), 0);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_STREQ(types[1].c_str(), "DATA");
    EXPECT_STREQ(types[2].c_str(), "PNG_");
    EXPECT_STREQ(types[3].c_str(), "XML_");
    struct Case {
        const char* type;
        // Identifiers come without their extension. PNG_ lists the file 100 but not the redirected
        // 101, DATA lists entries of its zip, and an unknown type gives an empty list without an
        // error.
        std::vector<std::string> ids;
    } cases[] = {{"PNG_", {"100"}}, {"XML_", {"1"}}, {"DATA", {"7", "9"}}, {"NONE", {}}};
    for (const Case& c : cases) {
        ZCResContainer_Base::TypeList ids;
        EXPECT_EQ(container.GetResIDList(ZCFixedString<31>(c.type), ids), 0);
        std::vector<std::string> texts;
        for (const auto& id : ids)
            texts.emplace_back(id.c_str());
        EXPECT_EQ(texts, c.ids) << c.type;
    }
}

TEST(ZCResContainer_BundleWriteTest, WritingAZipOnlyResourceCreatesAFileOnDisk) {
    tonaro::testing::TempHome home;
    const auto bundle = tonaro::testing::copyOfMyPluginBundle(home.path());
    ZCResContainer_Bundle container(infoOf(bundle));
    char text[] = "written";
    ZCResInfo* record = nullptr;
    // The entry in the zip makes this an existing resource, so the record is flagged as updated
    // and not as added, although the write then creates a new file beside the zip.
    ASSERT_EQ(container.AddOrReplaceResource(ZCResKey("DATA", int16_t(7)), text, 7, record, 0), 0);
    EXPECT_EQ(record->fFlags, ZCResInfo::kUpdated);
    EXPECT_EQ(container.WriteResource(record), 0);
    EXPECT_EQ(platform::fs::readTextFile(bundle / "TheResources/DATA/7.bin").value_or(""), "written");
    // Unloads the record so that the next request has to read from disk; otherwise it would be
    // answered with the data still in memory.
    container.ReleaseAllResources();
    EXPECT_EQ(resourceText(container, ZCResKey("DATA", int16_t(7))), "written"); // the file shadows the entry
    ASSERT_EQ(container.GetAResource(ZCResKey("PNG_", int16_t(100)), record, 0), 0);
    // Marking alone leaves the file in place. The write that follows removes it.
    EXPECT_EQ(container.MarkResourceForDelete(record), 0);
    EXPECT_EQ(container.WriteResource(record), 0);
    EXPECT_FALSE(stdfs::exists(bundle / "TheResources/PNG_/100.png"));
}

TEST(ZCResContainer_BundleWriteTest, LongKeysSharingTheirFirst63CharactersGetFilesOfTheirOwn) {
    tonaro::testing::TempHome home;
    const auto bundle = tonaro::testing::copyOfMyPluginBundle(home.path());
    ZCResContainer_Bundle container(infoOf(bundle));
    // Type and identifier take 31 characters each, and with one separator they make 63. The sub
    // keys start beyond that, so file names cut at 63 would coincide and the second write would
    // overwrite the first.
    const std::string type(31, 'T');
    const std::string id(31, 'i');
    for (const char* subKey : {"a", "b"}) {
        ZCResKey key(type.c_str(), id.c_str());
        key.fSubKey = subKey;
        ZCResInfo* record = nullptr;
        // The size 1 stores the letter without its closing zero, which is why the files read back
        // as "a" and "b".
        ASSERT_EQ(container.AddResourceCopyData(key, subKey, 1, record), 0);
        EXPECT_EQ(container.WriteResource(record), 0);
    }
    const auto folder = bundle / "TheResources" / type;
    EXPECT_EQ(platform::fs::readTextFile(folder / (id + "!a")).value_or(""), "a");
    EXPECT_EQ(platform::fs::readTextFile(folder / (id + "!b")).value_or(""), "b");
}

TEST(ZCResContainer_BundleWriteTest, PathsBeyondAPathsCapacityAreRefused) {
    tonaro::testing::TempHome home;
    // The resources folder's path is 980 characters long: its configuration file fits a path,
    // a file of a long key does not.
    constexpr std::size_t kDeepLength = 950;
    stdfs::path deep = home.path();
    // Each turn adds a separator and 60 letters, 61 characters, and the loop ends when one more
    // would reach the wanted length. The name added after it fills the rest, at most 60 letters,
    // so the total is exactly 950 while no single name gets too long for the file system.
    while (deep.string().size() + 61 < kDeepLength)
        deep /= std::string(60, 'd');
    deep /= std::string(kDeepLength - deep.string().size() - 1, 'e');
    platform::fs::createDirectories(deep);
    const auto bundle = tonaro::testing::copyOfMyPluginBundle(deep);
    ZCResContainer_Bundle container(infoOf(bundle));
    ASSERT_EQ(container.GetErrorCode(), 0);
    ZCResKey key(std::string(31, 'T').c_str(), std::string(31, 'i').c_str());
    ZCResInfo* record = nullptr;
    // Adding succeeds because nothing is written yet. The key needs 64 more characters, two
    // separators and twice 31, which brings the path to 1044, and the write refuses it instead of
    // cutting it.
    ASSERT_EQ(container.AddResourceCopyData(key, "x", 1, record), 0);
    EXPECT_EQ(container.WriteResource(record), eRMResFileNameTooLong);
    FM::ZCStPath path;
    EXPECT_EQ(container.GetPathToTheoreticalFile(key, path), eRMResFileNameTooLong);
}

TEST(ZCResContainer_BundleWriteTest, AnUnreadableConfigurationKeepsTheDefaults) {
    tonaro::testing::TempHome home;
    const auto bundle = tonaro::testing::copyOfMyPluginBundle(home.path());
    // The bracket is left open, so the YAML parser rejects the whole file.
    platform::fs::writeFileAtomically(bundle / "TheResources/resource_config.yaml", "Extensions: [oops\n");
    // Capturing has to start before the container is made, since the message is printed by its
    // constructor.
    testing::internal::CaptureStderr();
    ZCResContainer_Bundle container(infoOf(bundle));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("resource configuration ignored"),
              std::string::npos);
    EXPECT_EQ(container.GetErrorCode(), 0);
    EXPECT_TRUE(container.GetConfiguration().fExtensions.empty());
    // Without configured extensions nothing is appended to the identifier, so the key must carry
    // the full file name.
    EXPECT_EQ(resourceText(container, ZCResKey("XML_", "1.xml")), "<root/>\n");
}

TEST(ZCResContainer_BundleWriteTest, TheTextFilesConfigureWithoutTheYamlFile) {
    tonaro::testing::TempHome home;
    const auto bundle = tonaro::testing::copyOfMyPluginBundle(home.path());
    // With the YAML file gone, the container takes its settings from the two text files written
    // next.
    stdfs::remove(bundle / "TheResources/resource_config.yaml");
    // A line holds the type and then its extension, so identifier 1 resolves to 1.xml.
    platform::fs::writeFileAtomically(bundle / "TheResources/extensions.txt", "XML_ .xml\n");
    // The name is the full attribute name, type, identifier and attribute joined by colons,
    // followed by a space and the value.
    platform::fs::writeFileAtomically(bundle / "TheResources/attributes.txt", "XML_:1:kind main\n");
    ZCResContainer_Bundle container(infoOf(bundle));
    EXPECT_EQ(resourceText(container, ZCResKey("XML_", int16_t(1))), "<root/>\n");
    ZCFixedString<127> kind;
    EXPECT_TRUE(container.GetResourceAttrib(ZCResKey("XML_", int16_t(1)), "kind", kind));
    EXPECT_STREQ(kind.c_str(), "main");
}

TEST(ZCResContainer_BundleWriteTest, ContainersOfAppsLibrariesAndMissingBundles) {
    tonaro::testing::TempHome home;
    // An app keeps its resources one level deeper, under AppContents, and the information must
    // find them there.
    platform::fs::createDirectories(home.path() / "Tool.app/AppContents/TheResources");
    const ZCResContainerInfo app = infoOf(home.path() / "Tool.app");
    EXPECT_EQ(stdfs::path(app.fResourcesFolderPath.c_str()),
              home.path() / "Tool.app/AppContents/TheResources");
    // A missing bundle still gives a container object; the failure shows in its error code.
    EXPECT_EQ(ZCResContainer_Bundle(infoOf(home.path() / "None.bundle")).GetErrorCode(), -2008);

    ZTNativeDLLRefType* library = nullptr;
    ASSERT_EQ(
        Utils::LoadDLL(FM::ZCStPath((tonaro::testing::myPluginBundle() / "My.Plugin").c_str()), library), 0);
    // Starts from a loaded library instead of a path and finds the bundle around it. With 2 as the
    // second argument the same library gives a native container, which has no resources folder.
    const ZCResContainerInfo fromLibrary(library, 0);
    EXPECT_EQ(fromLibrary.GetErrorCode(), 0);
    EXPECT_EQ(fromLibrary.fContainerType, eBundleContainer);
    EXPECT_EQ(relative(fromLibrary.fResourcesFolderPath), "TheResources");
    const ZCResContainerInfo native(library, 2);
    EXPECT_EQ(native.fContainerType, eNativeContainer);
    EXPECT_TRUE(native.fResourcesFolderPath.Text().empty());
    Utils::ReleaseDLL(library);
}

} // namespace
