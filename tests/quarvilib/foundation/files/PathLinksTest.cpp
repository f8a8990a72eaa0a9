/*
 * Checks making, recognising and resolving links. Symbolic links are real and are made in a
 * temporary home, with a flag that decides what happens when the link's path is already taken. The
 * steps of the first test build on each other, since one link is created, kept, replaced and
 * finally left dangling. The other link types have no counterpart on this platform, so their
 * functions answer without doing anything.
 */
#include "quarvilib/foundation/files/PathLinks.h"

#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

class PathLinksTest : public ::testing::Test {
protected:
    ZCStPath at(const char* name) const { return ZCStPath(root, name); }
    // Gives the target or the code as text, so one comparison covers success and failure. The
    // resolved path belongs to the caller, and owner takes it over before the result is examined,
    // which releases it on both ways out.
    static std::string resolved(const ZTPathType* link) {
        ZTPathType* target = nullptr;
        const int32_t result = ResolvePOSIXSymlink(link, target);
        ZCStPath owner;
        owner.TakeOver(target);
        return result == 0 ? std::string(owner.c_str()) : "code " + std::to_string(result);
    }

    tonaro::testing::TempHome home;
    // Built from home, so it must stay below it.
    ZCStPath root{home.path().c_str()};
};

TEST_F(PathLinksTest, SymbolicLinksAreMadeResolvedAndReplacedByTheFlags) {
    platform::fs::writeFileAtomically(home.path() / "target.txt", "t");
    platform::fs::writeFileAtomically(home.path() / "other.txt", "o");
    const ZCStPath target = at("target.txt"), link = at("links/deeper/link");
    EXPECT_EQ(CreatePOSIXSymlink(target.GetPathRef(), 1, link.GetPathRef()), 0); // parents made
    EXPECT_TRUE(IsPOSIXSymlink(link.GetPathRef()));
    EXPECT_FALSE(IsPOSIXSymlink(target.GetPathRef()));
    EXPECT_EQ(resolved(link.GetPathRef()), std::string(target.c_str()));

    const ZCStPath other = at("other.txt");
    // The flag matters once something is at the link's path: 1 answers an error, 0 answers success
    // but keeps the old link, and 2 replaces it. After a 0 the link may therefore point somewhere
    // other than the target passed in.
    EXPECT_EQ(CreatePOSIXSymlink(other.GetPathRef(), 1, link.GetPathRef()), eFMFileAllreadyExists);
    EXPECT_EQ(CreatePOSIXSymlink(other.GetPathRef(), 0, link.GetPathRef()), 0); // kept as it was
    EXPECT_EQ(resolved(link.GetPathRef()), std::string(target.c_str()));
    EXPECT_EQ(CreatePOSIXSymlink(other.GetPathRef(), 2, link.GetPathRef()), 0); // replaced
    EXPECT_EQ(resolved(link.GetPathRef()), std::string(other.c_str()));

    // The target has to exist when the link is made, even with the replacing flag.
    EXPECT_EQ(CreatePOSIXSymlink(at("missing").GetPathRef(), 2, link.GetPathRef()), eFMFileNotFound);
    EXPECT_EQ(CreatePOSIXSymlink(nullptr, 2, link.GetPathRef()), eMemNullPointer);
    EXPECT_EQ(resolved(target.GetPathRef()), "code " + std::to_string(eFMIsNoAFileSystemLink));
    EXPECT_EQ(resolved(nullptr), "code " + std::to_string(eMemNullPointer));
    // Deleting the target leaves the link dangling. Resolving it then gives a code different from
    // the one for a path that is no link.
    ASSERT_EQ(unlink(other.c_str()), 0);
    EXPECT_EQ(resolved(link.GetPathRef()), "code " + std::to_string(eFMSymlinkBroken));
    // A dangling link is still something at the link's path.
    EXPECT_EQ(CreatePOSIXSymlink(target.GetPathRef(), 1, link.GetPathRef()), eFMFileAllreadyExists);
}

TEST_F(PathLinksTest, PlatformLinksAndAliasesDoNotExistHere) {
    // A marker value that must not be dereferenced. Comparing it at the end shows that none of
    // these calls wrote to the output.
    ZTPathType* untouched = reinterpret_cast<ZTPathType*>(0x1);
    EXPECT_FALSE(IsFileSystemLink(root.GetPathRef()));
    // Success is returned although nothing was resolved, so callers have to ask IsFileSystemLink
    // first or look at the output. The alias call below behaves the same way.
    EXPECT_EQ(ResolveFileSystemLink(root.GetPathRef(), untouched), 0);
    EXPECT_FALSE(IsMacAlias(root.GetPathRef()));
    EXPECT_EQ(ResolveMacAlias(root.GetPathRef(), untouched), 0);
    EXPECT_EQ(CreateFileSystemLink(root.GetPathRef(), 0, untouched, "x"), 0);
    EXPECT_EQ(untouched, reinterpret_cast<ZTPathType*>(0x1));
    EXPECT_FALSE(root.IsFileSystemLink());
    EXPECT_FALSE(root.IsLocked());
}

} // namespace
