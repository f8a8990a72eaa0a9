/*
 * Checks how Bundle finds resources, reads Info.plist, recognises package folders and picks its
 * executable, using real files under a temporary home. The fixture lays out Effect.bundle before
 * each test. Tests then add files or folders and, where the answer should change, build a new
 * Bundle on the same path.
 */
#include "platform/Bundle.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = home.path() / "Effect.bundle";
        fs::createDirectories(root / "Skins");
        // Written out of order, with one file of another type and one hidden file, so that the
        // listing test can show sorting and filtering at once. The contents do not matter.
        for (const char* name : {"b.png", "a.png", "c.txt", ".hidden.png"})
            fs::writeFileAtomically(root / "Skins" / name, "x");
        fs::writeFileAtomically(root / "readme.txt", "x");
        PropertyList::Dictionary info{{"CFBundleIdentifier", "com.example.effect"}, {"Version", 3}};
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-built bundle.
        ASSERT_TRUE(PropertyList(info).writeAtomically(root / "Info.plist"));
    }
    tonaro::testing::TempHome home;
    std::filesystem::path root;
};

TEST_F(BundleTest, FindsResourcesByNameTypeAndSubfolder) {
    Bundle bundle(root);
    // The type may be repeated in the name or left empty when the name carries it. "a" exists only
    // in Skins, so a search without a subfolder must not descend into it.
    struct Case {
        const char* name;
        const char* type;
        const char* subdir;
        bool found;
    } cases[] = {
        {"readme", "txt", "", true}, {"readme.txt", "txt", "", true}, {"readme.txt", "", "", true},
        {"a", "png", "Skins", true}, {"a", "png", "", false},         {"missing", "txt", "", false},
    };
    for (const auto& c : cases) {
        auto path = bundle.resourcePath(c.name, c.type, c.subdir);
        EXPECT_EQ(path.has_value(), c.found) << c.name << " " << c.subdir;
        if (path) {
            EXPECT_TRUE(fs::exists(*path));
        }
    }
    const auto pngs = bundle.pathsForResources("png", "Skins");
    // Four files are in Skins; c.txt has the wrong type and .hidden.png is left out. This check is
    // fatal because the lines below index the result.
    ASSERT_EQ(pngs.size(), 2u);
    EXPECT_EQ(pngs[0].filename(), "a.png");
    EXPECT_EQ(pngs[1].filename(), "b.png");
}

TEST_F(BundleTest, ReadsItsInfoPlist) {
    Bundle bundle(root);
    EXPECT_EQ(bundle.identifier(), "com.example.effect");
    EXPECT_EQ(bundle.infoValue("Version").asInteger(), 3);
    EXPECT_TRUE(bundle.infoValue("Missing").isNone());
    // The fixture writes no Info.plist in the home folder itself, and a bundle there has an empty
    // identifier instead of failing.
    EXPECT_EQ(Bundle(home.path()).identifier(), "");
}

TEST_F(BundleTest, PackagesNeedABundleExtensionAndAnInfoPlist) {
    // Makes a folder with an Info.plist in the given subfolder, or directly inside when that name
    // is empty. The plist is a bare element, so its presence is what counts.
    const auto make = [&](const char* name, const char* plistFolder) {
        const auto folder = home.path() / name;
        fs::createDirectories(folder / plistFolder);
        fs::writeFileAtomically(folder / plistFolder / "Info.plist", "<plist/>");
        return folder;
    };
    EXPECT_TRUE(Bundle::isPackage(root));
    // Extensions match whatever their case, and the plist may lie at the top or in Contents.
    EXPECT_TRUE(Bundle::isPackage(make("X.FRAMEWORK", "")));
    EXPECT_TRUE(Bundle::isPackage(make("y.App", "Contents")));
    EXPECT_TRUE(Bundle::isPackage(make("z.appex", "")));
    // The whole extension has to match: "bundles" merely begins with a known one.
    EXPECT_FALSE(Bundle::isPackage(make("a.bundles", "")));
    EXPECT_FALSE(Bundle::isPackage(make("plain", "")));
    fs::createDirectories(home.path() / "Empty.bundle");
    // The right extension is not enough without a plist, and below, a plain file or a missing path
    // does not pass either.
    EXPECT_FALSE(Bundle::isPackage(home.path() / "Empty.bundle"));
    fs::writeFileAtomically(home.path() / "file.bundle", "x");
    EXPECT_FALSE(Bundle::isPackage(home.path() / "file.bundle"));
    EXPECT_FALSE(Bundle::isPackage(home.path() / "missing.bundle"));
}

TEST_F(BundleTest, FromPathNeedsAnExistingFolder) {
    EXPECT_TRUE(Bundle::fromPath(root).has_value());
    EXPECT_EQ(Bundle::fromPath(root)->identifier(), "com.example.effect");
    EXPECT_FALSE(Bundle::fromPath(home.path() / "missing.bundle").has_value());
    // A path that exists but is a file is refused too, as is an empty path.
    EXPECT_FALSE(Bundle::fromPath(root / "readme.txt").has_value());
    EXPECT_FALSE(Bundle::fromPath({}).has_value());
}

TEST_F(BundleTest, ExecutableIsTheFolderNameOrTheInfoPlistsChoice) {
    // With no executable named in the plist, the folder name without its extension is tried:
    // "Effect". That file does not exist yet.
    EXPECT_FALSE(Bundle(root).executablePath().has_value());
    fs::writeFileAtomically(root / "Effect", "elf");
    EXPECT_EQ(Bundle(root).executablePath(), root / "Effect");

    const auto framework = home.path() / "Lib.framework";
    fs::createDirectories(framework);
    PropertyList::Dictionary info{{"CFBundleExecutable", "Engine"}};
    ASSERT_TRUE(PropertyList(info).writeAtomically(framework / "Info.plist"));
    fs::writeFileAtomically(framework / "Lib", "elf");
    // The plist names Engine, which is missing. Lib exists but is not used in its place, because a
    // valid name in the plist settles the choice.
    EXPECT_FALSE(Bundle(framework).executablePath().has_value());
    fs::writeFileAtomically(framework / "Engine", "elf");
    EXPECT_EQ(Bundle(framework).executablePath(), framework / "Engine");

    // A name that leads out of the bundle is not taken.
    PropertyList::Dictionary escaping{{"CFBundleExecutable", "../Effect.bundle/Effect"}};
    ASSERT_TRUE(PropertyList(escaping).writeAtomically(framework / "Info.plist"));
    // The escaping name leads to a file that does exist, written at the start of this test, so it
    // is turned down for leaving the bundle. The choice then falls back to the folder name, Lib.
    EXPECT_EQ(Bundle(framework).executablePath(), framework / "Lib");
}

TEST_F(BundleTest, MainBundleFollowsTonaroResources) {
    // Set before Bundle::main() is called, which must then take this folder as its path and read
    // the plist there.
    setenv("TONARO_RESOURCES", root.c_str(), 1);
    EXPECT_EQ(Bundle::main().path(), root);
    EXPECT_EQ(Bundle::main().identifier(), "com.example.effect");
}

} // namespace
