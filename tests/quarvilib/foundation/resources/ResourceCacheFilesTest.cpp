/*
 * Checks the cache files that ZCStResCacheFile writes from a resource, and the copies
 * DuplicateResToRes makes from one container to another. Each test has a container open on a
 * writable copy of the bundle, so it can change resource files on disk and compare them with what
 * was written. Whether a cache file is rewritten depends on two modification times, which the
 * tests therefore set explicitly. One test lets two writers and a reader work on the same cache
 * path at once.
 */
#include "quarvilib/foundation/resources/ZCStResCacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCRMUtils.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

namespace stdfs = std::filesystem;

const ZCResKey kCached("PNG_", int16_t(100));

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a missing
// file shows up as a text mismatch in the caller.
std::string textOf(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets access and modification time to whole seconds with zero nanoseconds, so two files given the
// same value compare as exactly equal. The ASSERT needs a void function and leaves only this
// helper, not the test that called it.
void setWriteTime(const stdfs::path& file, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

class ResourceCacheFilesTest : public tonaro::testing::ResourceManagerFixture {
protected:
    void SetUp() override {
        // The base class must run first: opening a container needs the manager it starts.
        ResourceManagerFixture::SetUp();
        ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0);
    }
    void TearDown() override {
        // Closed before the base class disposes the manager, while the handle is still known.
        RM::CloseResContainer(container);
        ResourceManagerFixture::TearDown();
    }
    // Reads copy_ directly, which is set because SetUp has already called bundleCopy().
    stdfs::path resourceFile() const { return copy_ / "TheResources" / "PNG_" / "100.png"; }

    ZTResContainerType* container = nullptr;
};

TEST_F(ResourceCacheFilesTest, ACacheFileIsRewrittenOnlyWhenTheResourceIsNewer) {
    // The constructor does all the work: it resolves the key, writes the cache file and keeps the
    // path and the error code.
    const RM::ZCStResCacheFile first(container, kCached);
    ASSERT_EQ(first.GetErrorCode(), 0);
    const stdfs::path cacheFile = first.GetCacheFilePath().c_str();
    EXPECT_EQ(textOf(cacheFile), "image 100");
    // The cache path mirrors the theoretical file's path below the Library folder.
    EXPECT_EQ(cacheFile, home_.path() / "Library" / resourceFile().relative_path());

    std::ofstream(cacheFile) << "marked";
    struct Case {
        time_t resource;
        time_t cache;
        const char* after;
    } cases[] = {
        {1000, 2000, "marked"},    // the cache file is newer: nothing written
        {2000, 2000, "image 100"}, // not later: rewritten
        {3000, 2000, "image 100"},
    };
    for (const Case& c : cases) {
        // "marked" never comes from the resource, so finding it afterwards proves that nothing was
        // written. It is written before the times are set, because writing would stamp the file
        // with the current time.
        std::ofstream(cacheFile) << "marked";
        setWriteTime(resourceFile(), c.resource);
        setWriteTime(cacheFile, c.cache);
        // With 1000 against 2000 the mark survives. With 2000 against 2000 the order of the
        // changes cannot be told, so the file is written again, as it is with 3000 against 2000.
        const RM::ZCStResCacheFile again(container, kCached);
        EXPECT_EQ(again.GetErrorCode(), 0);
        EXPECT_EQ(textOf(cacheFile), c.after) << c.resource << " " << c.cache;
    }
    // No temporary file is left beside it.
    int files = 0;
    // Adds 1 for each regular file, so a total of 1 means the cache file is alone in its folder.
    for (const auto& entry : stdfs::directory_iterator(cacheFile.parent_path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ResourceCacheFilesTest, AKeyThatResolvesNowhereGivesItsCodeAndNoPath) {
    const RM::ZCStResCacheFile missing(container, ZCResKey("PNG_", int16_t(5)));
    // Without a given path the key itself must resolve to a file, so the failure is
    // eRMResNotFound. The second constructor below already has a path and fails later, when
    // loading, with eFMFileNotFound.
    EXPECT_EQ(missing.GetErrorCode(), eRMResNotFound);
    EXPECT_STREQ(missing.GetCacheFilePath().c_str(), "");
    // The object counts as valid despite its error code, so callers have to check GetErrorCode().
    EXPECT_TRUE(missing.IsValidSelf());
    // A given cache path with a resource that does not load gives the load's code.
    const RM::ZCStResCacheFile given(container, FM::ZCStPath((home_.path() / "x.bin").c_str()),
                                     ZCResKey("PNG_", int16_t(5)));
    EXPECT_EQ(given.GetErrorCode(), eFMFileNotFound);
    EXPECT_FALSE(stdfs::exists(home_.path() / "x.bin"));
}

TEST_F(ResourceCacheFilesTest, ReadersNeverSeeHalfACacheFileWhileTwoWritersRewriteIt) {
    // 64 KiB of one letter: long enough that a partly written file could be caught, and any
    // shorter read differs from it.
    const std::string text(64 * 1024, 'r');
    writeResource("PNG_/100.png", text);
    setWriteTime(resourceFile(), time(nullptr) + 3600); // newer than any cache file: always rewritten
    // The "cache" folder is not created here, so the cache file code has to make it, even with two
    // writers starting together.
    const FM::ZCStPath cachePath((home_.path() / "cache" / "100.png").c_str());
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&] {
            // Two writers with 100 rounds each make 200 rewrites of one path, and each must report
            // success.
            for (int round = 0; round < 100; ++round)
                if (RM::ZCStResCacheFile(container, cachePath, kCached).GetErrorCode() != 0) ++failures;
        });
    std::thread reader([&] {
        while (writing) {
            std::ifstream in(cachePath.c_str(), std::ios::binary);
            // Before the first write there is no file to open. That is not a torn read, so the
            // reader tries again.
            if (!in) continue;
            std::stringstream read;
            read << in.rdbuf();
            if (read.str() != text) ++torn;
        }
    });
    for (auto& writer : writers) writer.join();
    // Cleared only after both writers are done, so the reader overlaps all their rewrites, and
    // before the reader is joined, since its loop ends on this flag.
    writing = false;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(textOf(cachePath.c_str()), text);
}

TEST_F(ResourceCacheFilesTest, ResourcesAreCopiedBetweenContainers) {
    ZTResContainerType* source = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), source, 0), 0);
    const ZCFixedString<31> png("PNG_");
    // A new key: a new file. The target stays loaded with its copy.
    EXPECT_EQ(ZCRMUtils::DuplicateResToRes(source, png, 100, container, png, 300, 0), 0);
    EXPECT_EQ(textOf(copy_ / "TheResources" / "PNG_" / "300.png"), "image 100");
    ZTResourceType* target = nullptr;
    // Gives the handle of the copy without a load of its own, which shows that DuplicateResToRes
    // left the resource loaded.
    ASSERT_TRUE(RM::IsResourceLoaded(container, ZCResKey(png, int16_t(300)), target));
    Utils::ZCStMemObj bytes;
    ASSERT_EQ(RM::CopyResourceToZCStMemObj(target, bytes), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.GetPtr()), bytes.GetPtrSize()), "image 100");

    // A stored key that is not loaded, and a loaded one: updates.
    writeResource("PNG_/400.png", "old");
    writeResource("XML_/9.xml", "<copied/>");
    ZTResourceType* held = nullptr;
    // Key 400 is held loaded while it is overwritten; key 500 below is only a file on disk. Both
    // must end with the new text.
    ASSERT_EQ(RM::GetAResource(container, ZCResKey(png, int16_t(400)), held, 0), 0);
    // Source and target are the same container here, and the type changes from XML_ to PNG_.
    EXPECT_EQ(ZCRMUtils::DuplicateResToRes(container, ZCFixedString<31>("XML_"), 9, container, png, 400, 0), 0);
    EXPECT_EQ(textOf(copy_ / "TheResources" / "PNG_" / "400.png"), "<copied/>");
    writeResource("PNG_/500.png", "old");
    EXPECT_EQ(ZCRMUtils::DuplicateResToRes(container, ZCFixedString<31>("XML_"), 9, container, png, 500, 0), 0);
    EXPECT_EQ(textOf(copy_ / "TheResources" / "PNG_" / "500.png"), "<copied/>");

    // A missing source gives the load's code, and a null target container is refused with
    // eMemNullPointer even though the source exists.
    EXPECT_EQ(ZCRMUtils::DuplicateResToRes(source, png, 5, container, png, 600, 0), eFMFileNotFound);
    EXPECT_EQ(ZCRMUtils::DuplicateResToRes(source, png, 100, nullptr, png, 600, 0), eMemNullPointer);
    // The handle taken before the update is still valid after it and can be released normally.
    EXPECT_EQ(RM::ReleaseResource(held), 0);
    EXPECT_EQ(RM::DetachResContainer(source), 0);
}

} // namespace
