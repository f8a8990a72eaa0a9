/*
 * Checks how bundle paths are recognised, joined and followed back to their bundle. Recognition
 * goes by the extension alone, while the checks for an existing bundle also need a folder on disk,
 * so those tests build real folders in a temporary home. The last test goes both ways, from a
 * bundle to the program inside it and from a program path back up to the bundle, and uses the
 * result of the first step as input to the second.
 */
#include "quarvilib/foundation/files/BundlePaths.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

TEST(BundlePathsTest, ExtensionsAndExistingBundles) {
    tonaro::testing::TempHome home;
    const ZCStPath root(home.path().c_str());
    for (const char* folder : {"X.BUNDLE", "x.App", "y.framework", "z.appex", "a.bundles"})
        platform::fs::createDirectories(home.path() / folder);
    platform::fs::writeFileAtomically(home.path() / "a.bundle", "x");
    // bundlePath and onlyBundle depend on the name, existing also on the disk. For example
    // a.bundle is a plain file here, so its extension counts but it is no existing bundle, and
    // none.bundle gives the same answers without being there at all.
    struct Case {
        const char* name;
        bool bundlePath, existing, onlyBundle;
    } cases[] = {
        {"X.BUNDLE", true, true, true},     {"x.App", true, true, false},
        {"y.framework", true, true, false}, {"z.appex", true, true, false},
        {"a.bundle", true, false, true},    {"a.bundles", false, false, false},
        {"none.bundle", true, false, true},
    };
    for (const Case& c : cases) {
        const ZCStPath path(root, c.name);
        EXPECT_EQ(IsBundlePath(path), c.bundlePath) << c.name;
        EXPECT_EQ(IsBundlePath(path.GetPathRef()), c.bundlePath) << c.name;
        EXPECT_EQ(IsExistingBundle(path), c.existing) << c.name;
        EXPECT_EQ(IsExistingBundleAndOnlyBundle(path), c.existing && c.onlyBundle) << c.name;
        EXPECT_EQ(IsBundleAndOnlyBundlePath(path), c.onlyBundle) << c.name;
    }
    // Both strings have 16 characters and differ in the last one, which lies beyond the compared
    // part, and in case, which is ignored.
    EXPECT_TRUE(IsSameExtension("abcdefghijklmnoX", "ABCDEFGHIJKLMNOY")); // 15 characters count
    EXPECT_FALSE(IsSameExtension("abc", "abd"));
    EXPECT_TRUE(IsSameExtension(nullptr, ""));
}

TEST(BundlePathsTest, FoldersInsideABundleAreJoinedNotLookedUp) {
    const ZCStPath bundle("/p/X.bundle");
    ZCStPath folder;
    EXPECT_EQ(GetPathToBundleResourcesFolder(bundle, folder), 0);
    EXPECT_STREQ(folder.c_str(), "/p/X.bundle/Contents/Resources");
    EXPECT_EQ(GetPathToBundleLinux64Folder(bundle, folder), 0);
    EXPECT_STREQ(folder.c_str(), "/p/X.bundle/Contents/Linux64");
    EXPECT_EQ(GetPathToBundleLinux32Folder(bundle, folder), 0);
    EXPECT_STREQ(folder.c_str(), "/p/X.bundle/Contents/Linux32");
    EXPECT_EQ(GetPathToBundleDLLFolder(bundle, folder), 0);
    EXPECT_STREQ(folder.c_str(), "/p/X.bundle");
    // An empty bundle path is refused before the output is written, so folder still holds the
    // result of the DLL call above.
    EXPECT_EQ(GetPathToBundleResourcesFolder(ZCStPath(), folder), eMemNullPointer);
    EXPECT_STREQ(folder.c_str(), "/p/X.bundle"); // left alone
}

TEST(BundlePathsTest, TheProgramOfABundleAndTheBundleOfAProgram) {
    tonaro::testing::TempHome home;
    const auto bundle = home.path() / "Fx.bundle";
    platform::fs::createDirectories(bundle);
    ZCStPath program("/untouched");
    // The bundle folder exists but is still empty. The program looked for carries the bundle's
    // name without its extension, so writing a file named Fx is enough to make the next call
    // succeed.
    EXPECT_EQ(GetPathToBundleMainExecutable(ZCStPath(bundle.c_str()), program), eBundleExecutableNotFound);
    platform::fs::writeFileAtomically(bundle / "Fx", "elf");
    EXPECT_EQ(GetPathToBundleMainExecutable(ZCStPath(bundle.c_str()), program), 0);
    EXPECT_EQ(std::string(program.c_str()), (bundle / "Fx").string());
    // A bundle that is missing and an existing folder without a bundle extension give the same
    // code.
    EXPECT_EQ(GetPathToBundleMainExecutable(ZCStPath((home.path() / "none.bundle").c_str()), program), -2008);
    EXPECT_EQ(GetPathToBundleMainExecutable(ZCStPath(home.path().c_str()), program), -2008);

    ZCStPath found;
    // Starts from the path found above, so the two failed calls before it must have left program
    // as it was.
    EXPECT_EQ(GetPathToBundleGivenMainExecutable(program, found), 0);
    EXPECT_EQ(std::string(found.c_str()), bundle.string());
    // This test makes no such folders, the text is enough: going up from X passes Linux64 and
    // Contents and stops at X.bundle. The path in the last check has no bundle extension at any
    // level and gives the code for no bundle.
    EXPECT_EQ(GetPathToBundleGivenMainExecutable(ZCStPath("/p/X.bundle/Contents/Linux64/X"), found), 0);
    EXPECT_STREQ(found.c_str(), "/p/X.bundle");
    EXPECT_EQ(GetPathToBundleGivenMainExecutable(ZCStPath("/p/q/r/s"), found), -2008);
}

} // namespace
