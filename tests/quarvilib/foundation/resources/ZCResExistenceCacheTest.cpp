// Existence lookups of a bundle container answered from its folder listing must stay what the
// file system says while files come and go behind the container's back.
#include "quarvilib/foundation/resources/ZCResExistenceCache.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"
#include "quarvilib/foundation/resources/ZCResFolderWatcher.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

namespace stdfs = std::filesystem;

// Creates the parent folders first, because an output stream does not create them and the file
// would silently be missing. The content does not matter to these tests.
void touch(const stdfs::path& file) {
    stdfs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

/** The answer, asked until the listing gives it; every answer along the way must agree. */
bool exists(ZCResContainer_Bundle& container, const ZCResKey& key) {
    // The first lookup comes before the listing is in use; the loop then asks often enough to pass
    // the point where the listing takes over. A disagreement between the two ways of answering
    // therefore fails inside this helper.
    const bool first = container.DoesResourceExist(key);
    for (int lookup = 0; lookup < ZCResExistenceCache::kLookupsBeforeListing; ++lookup)
        EXPECT_EQ(container.DoesResourceExist(key), first) << "lookup " << lookup;
    return first;
}

/** Refreshes until the listing answers. */
bool refreshed(ZCResExistenceCache& cache) {
    // A single refresh may return false while the cache is still counting lookups, so it is
    // repeated up to that limit. False at the end means that no listing came about.
    for (int lookup = 0; lookup < ZCResExistenceCache::kLookupsBeforeListing; ++lookup)
        if (cache.Refresh()) return true;
    return false;
}

/** An empty bundle "Test.bundle" with its resources folder R = TheResources. */
class ExistenceTest : public testing::Test {
protected:
    ExistenceTest() {
        touch(bundle / "Info.plist");
        stdfs::create_directories(resources);
    }

    tonaro::testing::TempHome home;
    // Built from home and used by resources, so these members must stay in this order: they are
    // initialised as declared, before the constructor body creates the files.
    stdfs::path bundle = home.path() / "Test.bundle";
    stdfs::path resources = bundle / "TheResources";
};

TEST_F(ExistenceTest, ChangesBehindTheContainerAreSeenAtTheNextLookup) {
    // One container lives through all steps, so its cache has to follow each change. The steps
    // build on one another and cannot be reordered: the removal, for example, needs the file made
    // by the step before it.
    ZCResContainer_Bundle container(ZCResContainerInfo(FM::ZCStPath(bundle.c_str()), 0, 0));
    ASSERT_EQ(container.GetErrorCode(), 0);
    // The bundle has no configuration, so no extension is added and the key stands for the file
    // PNG_/1.
    const ZCResKey key("PNG_", int16_t(1));
    struct Step {
        const char* what;
        std::function<void(const stdfs::path& resources)> change;
        bool exists;
    } steps[] = {
        {"nothing yet", [](const stdfs::path&) {}, false},
        {"file in a new type folder", [](const stdfs::path& r) { touch(r / "PNG_" / "1"); }, true},
        {"file removed", [](const stdfs::path& r) { stdfs::remove(r / "PNG_" / "1"); }, false},
        {"file renamed in", [](const stdfs::path& r) {
             // The file is created under another name first, so the wanted name appears through a
             // rename and not through a creation.
             touch(r / "PNG_" / "9");
             stdfs::rename(r / "PNG_" / "9", r / "PNG_" / "1");
         }, true},
        {"type folder removed", [](const stdfs::path& r) { stdfs::remove_all(r / "PNG_"); }, false},
        {"a folder as the entry", [](const stdfs::path& r) { stdfs::create_directories(r / "PNG_" / "1"); }, true},
        {"resources folder removed", [](const stdfs::path& r) { stdfs::remove_all(r); }, false},
        {"resources folder back with the file", [](const stdfs::path& r) { touch(r / "PNG_" / "1"); }, true},
    };
    for (const Step& step : steps) {
        step.change(resources);
        EXPECT_EQ(exists(container, key), step.exists) << step.what;
    }
}

TEST_F(ExistenceTest, ZipFilesAndLinksAreLeftToTheFileSystem) {
    ZCResContainer_Bundle container(ZCResContainerInfo(FM::ZCStPath(bundle.c_str()), 0, 0));
    const ZCResKey key("DATA", int16_t(7));
    EXPECT_FALSE(exists(container, key));
    // A zip without the entry: the entry is looked up in the zip, not taken as present.
    touch(bundle / "DATA.zip");
    // The file holds a single letter and no entries, so its presence alone must not make the key
    // exist.
    EXPECT_FALSE(exists(container, key));
    stdfs::remove(bundle / "DATA.zip");

    // A link that points nowhere is no resource; once its target exists it is.
    stdfs::create_directories(resources / "LINK");
    // The link is made before its target. When the target appears later, nothing changes inside
    // the LINK folder, so a listing of that folder could not tell; links have to be checked on
    // disk at each lookup.
    stdfs::create_symlink(home.path() / "target", resources / "LINK" / "1");
    EXPECT_FALSE(exists(container, ZCResKey("LINK", int16_t(1))));
    touch(home.path() / "target");
    EXPECT_TRUE(exists(container, ZCResKey("LINK", int16_t(1))));
}

TEST_F(ExistenceTest, ResourcesAddedAndDeletedThroughTheContainerAreSeen) {
    ZCResContainer_Bundle container(ZCResContainerInfo(FM::ZCStPath(bundle.c_str()), 0, 0));
    const ZCResKey key("TEXT", int16_t(3));
    EXPECT_FALSE(exists(container, key));
    // The record is made by hand and passed straight to the storage calls, without being loaded in
    // the container. Lookups must then be answered from the files and not from a loaded record.
    ZCResInfo record(key);
    record.fData.fRawData.ResizePtr(1);
    // Creates the file together with its type folder, which did not exist when the listing was
    // first made.
    ASSERT_EQ(container.UpdateResourceInContainer(record), 0);
    EXPECT_TRUE(exists(container, key));
    ASSERT_EQ(container.DeleteResourceFromContainer(record), 0);
    EXPECT_FALSE(exists(container, key));
}

TEST_F(ExistenceTest, CachesSharingAFolderKeepTheirWatches) {
    ZCResFolderWatcher watcher;
    // Both caches use this one watcher on the same folders, so the watches of one must not be
    // ended by the other.
    ZCResExistenceCache first(resources.string(), bundle.string(), watcher);
    touch(resources / "A" / "1");
    {
        ZCResExistenceCache second(resources.string(), bundle.string(), watcher);
        ASSERT_TRUE(refreshed(first));
        ASSERT_TRUE(refreshed(second));
    } // the second drops its watches on the same folders
    EXPECT_EQ(first.InResources("A/1"), ZCResExistenceCache::EAnswer::kPresent);
    // Made after the second cache is gone. If its destructor had ended the shared watches, the
    // first cache would not learn of this file and would go on calling A/2 absent.
    touch(resources / "A" / "2");
    ASSERT_TRUE(refreshed(first));
    EXPECT_EQ(first.InResources("A/2"), ZCResExistenceCache::EAnswer::kPresent);
    struct Case {
        const char* relative;
        // Absent is a firm answer for a folder and entry name the listing covers, even when the
        // folder itself is missing, as with B/1. Unknown leaves the question to the file system:
        // here for a bare folder, for paths with dot parts and for paths deeper than folder and
        // entry.
        ZCResExistenceCache::EAnswer answer;
    } cases[] = {
        {"A/3", ZCResExistenceCache::EAnswer::kAbsent},
        {"B/1", ZCResExistenceCache::EAnswer::kAbsent},
        {"A", ZCResExistenceCache::EAnswer::kUnknown},
        {"A/../A/1", ZCResExistenceCache::EAnswer::kUnknown},
        {"./1", ZCResExistenceCache::EAnswer::kUnknown},
        {"A/1/x", ZCResExistenceCache::EAnswer::kUnknown},
    };
    for (const Case& c : cases) EXPECT_EQ(first.InResources(c.relative), c.answer) << c.relative;
}

} // namespace
