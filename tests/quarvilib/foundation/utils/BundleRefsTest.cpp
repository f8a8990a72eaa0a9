#include "quarvilib/foundation/utils/BundleRefs.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "tests/quarvilib/MyPluginBundle.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::Utils;

namespace {

const FM::ZCStPath& bundlePath() {
    static const FM::ZCStPath path(tonaro::testing::myPluginBundle().c_str());
    return path;
}

ZTNativeDLLRefType* loadPlugin() {
    ZTNativeDLLRefType* handle = nullptr;
    EXPECT_EQ(LoadDLL(FM::ZCStPath(bundlePath(), "My.Plugin"), handle), 0);
    return handle;
}

TEST(BundleRefsTest, TheBundleAroundAFunctionIsFoundByWalkingUp) {
    ZTNativeDLLRefType* handle = loadPlugin();
    ZTNativeDLLRefType* bundle = nullptr;
    ASSERT_EQ(GetNativeDLLRefOfFunction(GetSymbol(handle, "MyPluginAnswer"), bundle), 0);
    ASSERT_TRUE(IsBundleReference(bundle));
    EXPECT_EQ(GetDLLRetainCount(bundle), 1);
    FM::ZCStPath folder;
    EXPECT_EQ(GetPathToOpenAppex(bundle, folder), 0);
    EXPECT_EQ(folder, bundlePath());
    ReduceDLLRetainCount(bundle);
    EXPECT_FALSE(IsBundleReference(bundle));
    ReleaseDLL(handle);

    // The test program lies in no bundle; an address in no image has no bundle either.
    bundle = reinterpret_cast<ZTNativeDLLRefType*>(1);
    EXPECT_EQ(GetNativeDLLRefOfFunction(reinterpret_cast<const void*>(&loadPlugin), bundle), eDLLNotFound);
    EXPECT_EQ(bundle, nullptr);
    EXPECT_EQ(GetNativeDLLRefOfFunction(nullptr, bundle), eDLLNotFound);
}

TEST(BundleRefsTest, TheFolderOfAnOpenLibraryOrBundle) {
    ZTNativeDLLRefType* handle = loadPlugin();
    FM::ZCStPath folder;
    EXPECT_EQ(GetPathToOpenDLL(handle, folder), 0);
    EXPECT_EQ(folder, bundlePath());
    ZTNativeDLLRefType* bundle = nullptr;
    ASSERT_EQ(CreateBundleFromPath(bundlePath(), bundle), 0);
    FM::ZCStPath bundleFolder;
    EXPECT_EQ(GetPathToOpenDLL(bundle, bundleFolder), 0);
    EXPECT_EQ(bundleFolder, bundlePath());
    EXPECT_EQ(GetPathToOpenAppex(handle, bundleFolder), eGenericErr); // a loader handle is no bundle
    ReduceDLLRetainCount(bundle);
    ReleaseDLL(handle);
    ZTNativeDLLRefType* none = nullptr;
    EXPECT_EQ(CreateBundleFromPath(FM::ZCStPath("/no/such/X.bundle"), none), eMemNullPointer);
    EXPECT_EQ(none, nullptr);
}

TEST(BundleRefsTest, BundleTestAndVersionTexts) {
    EXPECT_TRUE(IsBundle(bundlePath()));
    EXPECT_FALSE(IsBundle(FM::ZCStPath(bundlePath(), "TheResources")));
    struct Case {
        bool shortVersion;
        const char* expected;
    } cases[] = {{true, "2.5.1"}, {false, "2501"}}; // no info string: the bundle version
    for (const Case& c : cases) {
        ZCFixedString<31> text("old");
        EXPECT_EQ(GetVersionString(bundlePath(), text, c.shortVersion), 0);
        EXPECT_STREQ(text.c_str(), c.expected);
    }
    ZCFixedString<3> cut;
    EXPECT_EQ(GetVersionString(bundlePath(), cut, true), 0);
    EXPECT_STREQ(cut.c_str(), "2.5");
    ZCFixedString<31> untouched("old");
    EXPECT_EQ(GetVersionString(FM::ZCStPath("/no/such/X.bundle"), untouched, true), eGenericErr);
    EXPECT_STREQ(untouched.c_str(), "old");
    uint8_t major = 9, minor = 9, bugFix = 9;
    EXPECT_EQ(GetVersionNumbers(nullptr, major, minor, bugFix), 0);
    EXPECT_EQ(major + minor + bugFix, 0);
}

} // namespace
