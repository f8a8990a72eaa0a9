#include "quarvilib/foundation/files/ZCStPath.h"

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/PathText.h"
#include "quarvilib/foundation/files/PathURLs.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

std::string text(const ZCStPath& path) {
    return path.c_str();
}

TEST(ZCStPathTest, TextBecomesAnAbsoluteNormalPath) {
    struct Case {
        const char* in;
        bool normalize;
        int32_t error;
        const char* out;
    } cases[] = {
        {"/a/b/", true, 0, "/a/b"},
        {"/a/b/", false, 0, "/a/b/."},
        {"/a/b///", true, 0, "/a/b"},
        {"/a/./b//c/../d", true, 0, "/a/b/d"},
        {"/../a", true, 0, "/../a"},
        {"/a/../../b", true, 0, "/../b"},
        {"//a//b", true, 0, "/a/b"},
        {"/", true, 0, "/"},
        {"///", false, 0, "/"},
        {"/a/..", true, 0, "/"},
        {"/a/.", false, 0, "/a/."},
        {"relative/x", true, eFMIncompletePath, ""},
        {"..", true, eFMIncompletePath, ""},
        {"", true, eFMIllegalPathRef, ""},
        {nullptr, true, eFMIllegalPathRef, ""},
    };
    for (const Case& c : cases) {
        const ZCStPath path(c.in, c.normalize);
        const char* shown = c.in ? c.in : "(null)";
        EXPECT_EQ(path.GetErrorCode(), c.error) << shown;
        EXPECT_EQ(text(path), c.out) << shown;
        EXPECT_EQ(path.IsValidSelf(), c.error == 0) << shown;
        if (c.error != 0) {
            EXPECT_EQ(path.GetErrorCode(), eFMIllegalPathRef) << shown; // IsValidSelf marks it
        }
    }
}

TEST(ZCStPathTest, HandNormalFormAgreesWithTheLibraryButForRepeatedLeadingSeparators) {
    // Boost 1.74 reads a leading "//a" as a network root name; the framework's rule counts
    // repeated separators as one, so the normal form is made by hand.
    const char* agreeing[] = {"/a/b/", "/a/./b//c/../d", "/../a",       "/a/../../b",    "/a/..", "/",
                              "/a/.",  "/.hidden",       "/a/..b/../c", "/a/b/../../..", "/a/./."};
    for (const char* t : agreeing)
        EXPECT_EQ(PathText::LexicallyNormal(t),
                  boost::filesystem::path(t).lexically_normal().generic_string())
            << t;
    EXPECT_EQ(boost::filesystem::path("//a//b").lexically_normal().generic_string(), "//a/b");
    EXPECT_EQ(PathText::LexicallyNormal("//a//b"), "/a/b");
}

TEST(ZCStPathTest, JoinsClimbAndNeverSubstitute) {
    const ZCStPath base("/a/b");
    struct Case {
        const char* relative;
        const char* out;
        int32_t error;
    } cases[] = {
        {"../c", "/a/c", 0},           {"/c", "/a/b/c", 0},   {"", "/a/b", 0},
        {nullptr, "/a/b", 0},          {"c/", "/a/b/c/.", 0}, {"../../../..", "/../..", 0},
        {"x//y/./z", "/a/b/x/y/z", 0},
    };
    for (const Case& c : cases) {
        const ZCStPath joined(base, c.relative);
        EXPECT_EQ(text(joined), c.out) << (c.relative ? c.relative : "(null)");
        EXPECT_EQ(joined.GetErrorCode(), c.error);
    }
    ZCStPath appended("/a/b");
    appended.Append("../c");
    EXPECT_EQ(text(appended), "/a/c");

    ZCStPath empty;
    empty.Append("x");
    EXPECT_EQ(empty.GetErrorCode(), eFMIllegalPathRef);
    EXPECT_EQ(text(empty), "");
    EXPECT_EQ(empty.GetPathRef(), nullptr);

    ZCStPath extended("/a/b.txt");
    extended.ExtendLeafName("_1");
    EXPECT_EQ(text(extended), "/a/b.txt_1");
}

TEST(ZCStPathTest, LeafBaseExtensionAndParentOfOddNames) {
    struct Case {
        const char* path;
        bool normalize;
        const char *leaf, *base, *extension, *parent;
    } cases[] = {
        {"/a/b.txt", true, "b.txt", "b", "txt", "/a"},
        {"/x/.hidden", true, ".hidden", "", "hidden", "/x"},
        {"/x/name.", true, "name.", "name", "", "/x"},
        {"/x/a.b.c", true, "a.b.c", "a.b", "c", "/x"},
        {"/a/b/", false, ".", ".", "", "/a/b"},
        {"/../..", false, "..", "..", "", "/.."},
        {"/a", true, "a", "a", "", "/"},
        {"/", true, "/", "/", "", ""},
    };
    for (const Case& c : cases) {
        const ZCStPath path(c.path, c.normalize);
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(path.GetLeaf().c_str(), c.leaf);
        EXPECT_STREQ(path.GetBase().c_str(), c.base);
        EXPECT_STREQ(path.GetExtension().c_str(), c.extension);
        EXPECT_STREQ(path.GetParentDirectory().c_str(), c.parent);
    }
    const ZCStPath none;
    EXPECT_STREQ(none.GetLeaf().c_str(), "");
    EXPECT_STREQ(none.GetParentDirectory().c_str(), "");
}

TEST(ZCStPathTest, RelativeDifferencesAndLevelStrings) {
    struct Case {
        const char *from, *to, *difference;
    } cases[] = {
        {"/a/bc/d", "/a/bx/y", "../../bx/y"},
        {"/a/b", "/a/b/c/d", "c/d"},
        {"/a/b/c", "/a/b", "../"},
        {"/a/b", "/a/b", ""},
        {"/", "/a", "a"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ZCStPath(c.from).GetRelativeDifference(ZCStPath(c.to)).c_str(), c.difference) << c.from;
    ZTPathText out("untouched");
    EXPECT_EQ(FM::GetRelativeDifference(nullptr, ZCStPath("/a").GetPathRef(), out), eMemNullPointer);
    EXPECT_STREQ(out.c_str(), "");

    const ZCStPath path("/a/b/c.txt");
    const std::pair<unsigned, const char*> levels[] = {
        {0, ""}, {1, "c.txt"}, {2, "b_c.txt"}, {3, "a_b_c.txt"}, {4, "/_a_b_c.txt"}, {9, "/_a_b_c.txt"}};
    for (const auto& [count, expected] : levels)
        EXPECT_STREQ(path.GetStringFromPathToLevel(count).c_str(), expected);
    std::vector<ZTPathComponent> parts{ZTPathComponent("kept")};
    path.SplitPath(parts);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_STREQ(parts[1].c_str(), "/");
    EXPECT_STREQ(parts[4].c_str(), "c.txt");
}

TEST(ZCStPathTest, ASizeQueryMarksThePathUntilItIsAssignedAgain) {
    tonaro::testing::TempHome home;
    const ZCStPath folder(home.path().c_str());
    ZCStPath marked(folder);
    EXPECT_TRUE(marked.IsExist());
    EXPECT_EQ(marked.GetFileSize(), 0u);
    EXPECT_EQ(marked.GetErrorCode(), eFMIsNotAFile);
    EXPECT_FALSE(marked.IsExist());
    EXPECT_TRUE(marked.IsFolder());                                // the queries still answer
    EXPECT_EQ(ZCStPath(marked).GetErrorCode(), eFMIllegalPathRef); // its copy is empty
    EXPECT_EQ(ZCStPath(marked).GetPathRef(), nullptr);
    marked = folder; // equal: nothing changes, not even the mark
    EXPECT_EQ(marked.GetErrorCode(), eFMIsNotAFile);
    ZCStPath other("/elsewhere");
    other = marked; // another path's reference is copied
    EXPECT_EQ(other.GetErrorCode(), 0);
    EXPECT_EQ(text(other), home.path().string());

    platform::fs::writeFileAtomically(home.path() / "f.bin", std::string(7, 'x'));
    ZCStPath file(folder, "f.bin");
    EXPECT_EQ(file.GetFileSize(), 7u);
    EXPECT_GT(file.GetFileLastWriteTime(), 0);
    EXPECT_TRUE(file.IsExist());
}

TEST(ZCStPathTest, ComparisonsMovesAndOwnership) {
    EXPECT_FALSE(ZCStPath() == ZCStPath());
    EXPECT_TRUE(ZCStPath() != ZCStPath());
    EXPECT_TRUE(ZCStPath("/a/b/") == ZCStPath("/a//b"));
    EXPECT_FALSE(ZCStPath("/a/B") == ZCStPath("/a/b"));
    EXPECT_TRUE(ZCStPath("/a/b") < ZCStPath("/a/b/c"));
    EXPECT_TRUE(ZCStPath("/\xC3") < ZCStPath("/A")); // signed bytes

    ZCStPath source("/m/n");
    ZCStPath moved(std::move(source));
    EXPECT_EQ(text(moved), "/m/n");
    EXPECT_EQ(source.GetPathRef(), nullptr);
    EXPECT_EQ(source.GetErrorCode(), eFMIllegalPathRef);
    source = std::move(moved);
    EXPECT_EQ(text(source), "/m/n");

    ZTPathType* ref = nullptr;
    ASSERT_EQ(CreatePathRefFromString("/t/u", ref, true), 0);
    ZCStPath owner;
    owner.TakeOver(ref);
    EXPECT_EQ(owner.GetErrorCode(), 0);
    EXPECT_EQ(text(owner), "/t/u");

    // Joining into a variable that holds another reference releases that one (the leak
    // checker of this build sees a lost one).
    ZTPathType* out = nullptr;
    ASSERT_EQ(CreatePathRefFromString("/held", out, true), 0);
    ASSERT_EQ(CreatePathRef(owner.GetPathRef(), "v", out), 0);
    ZTPathText joined;
    EXPECT_STREQ(GetPathAsString(out, joined), "/t/u/v");
    DisposePathRef(out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DisposePathRef(out), 0);
    EXPECT_EQ(CreatePathRef(nullptr, "x", out), eMemNullPointer);
}

TEST(ZCStPathTest, LongTextIsCutAtTheCapacity) {
    const std::string longText = "/" + std::string(1499, 'a');
    const ZCStPath path(longText.c_str());
    EXPECT_EQ(path.GetErrorCode(), 0);
    EXPECT_EQ(std::string(path.c_str()).size(), 1023u);
    EXPECT_EQ(path.GetLeaf().size(), 255u);
    EXPECT_EQ(path.GetParent().c_str(), std::string("/")); // the parent of a one-name path

    const std::string deep = "/" + std::string(300, 'p') + "/leaf";
    EXPECT_EQ(std::string(ZCStPath(deep.c_str()).GetParent().c_str()).size(), 255u); // cut parent text
}

TEST(ZCStPathTest, SystemFoldersAreAllTheLibraryFolder) {
    tonaro::testing::TempHome home;
    const std::string library = platform::libraryFolder().string();
    for (int domain : {0, 1, 2, 3, 4, -1})
        for (int folder : {0, 3, 4, 11, 22, 23, -1}) {
            const ZCStPath path{ZEFoldersDomain(domain), ZESystemFolders(folder)};
            EXPECT_EQ(path.GetErrorCode(), 0);
            EXPECT_EQ(text(path), library);
        }
    EXPECT_EQ(text(ZCStPath(eUserDomain, eTemporaryFolder, "x/y.txt")), library + "/x/y.txt");
    EXPECT_STREQ(ZEFoldersDomainName(eUserLocalDomain), "eUserLocalDomain");
    EXPECT_STREQ(ZEFoldersDomainName(ZEFoldersDomain(4)), "Unknown Folder Domain");
    EXPECT_STREQ(ZEFoldersDomainName(ZEFoldersDomain(-1)), "Unknown Folder Domain");
    EXPECT_STREQ(ZESystemFoldersName(eKMX3PluginsFolder), "eKMX3PluginsFolder");
    EXPECT_STREQ(ZESystemFoldersName(eQuarviCacheFolder), "eQuarviCacheFolder");
    EXPECT_STREQ(ZESystemFoldersName(ZESystemFolders(23)), "Unknown System Folder");
    EXPECT_STREQ(ZESystemFoldersName(ZESystemFolders(-1)), "Unknown System Folder");
}

TEST(ZCStPathTest, FileURLsRoundTrip) {
    tonaro::testing::TempHome home;
    const ZCStPath folder(home.path().c_str());
    DummyCFURLRef url;
    ASSERT_EQ(folder.GetCFURL(url), 0);
    EXPECT_TRUE(url.IsFolder());
    EXPECT_EQ(url.GetString(), "file://" + home.path().string() + "/");
    EXPECT_EQ(text(ZCStPath(&url)), home.path().string());
    EXPECT_EQ(DummyCFURLRef("/a b/c%", false).GetString(), "file:///a%20b/c%25");
    EXPECT_EQ(ZCStPath().GetCFURL(url), eFMIllegalPathRef);
    EXPECT_EQ(ZCStPath(static_cast<const DummyCFURLRef*>(nullptr)).GetErrorCode(), eGenericErr);
    EXPECT_EQ(ZCStPath(static_cast<const DummyFSRef*>(nullptr)).GetErrorCode(), eFMIllegalPathRef);
}

} // namespace
