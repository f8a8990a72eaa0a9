#include "quarvilib/foundation/utils/ZCBundle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/DynLib.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/keplow/InnerProcessDictionary.h"
#include "tests/quarvilib/MyPluginBundle.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::Utils;

namespace {

constexpr int32_t kNothingLoaded = -2005;

const FM::ZCStPath& bundlePath() {
    static const FM::ZCStPath path(tonaro::testing::myPluginBundle().c_str());
    return path;
}

/** A copy of the test bundle of its own: whether its program is loaded depends on this test
    alone, not on the other tests of the process that load the shared bundle. */
struct OwnBundle {
    OwnBundle() : copy(tonaro::testing::copyOfMyPluginBundle(home.path())), path(copy.c_str()) {}
    bool programLoaded() const { return platform::DynLib::isLoaded(copy / "My.Plugin"); }
    tonaro::testing::TempHome home;
    const std::filesystem::path copy;
    const FM::ZCStPath path;
};

uint64_t usersOfTheCachedBundle(const FM::ZCStPath& path) {
    ZCFixedString<1023> key;
    key << loadBundleIPDPrefix << path.c_str();
    uint64_t users = 0;
    return GetDictionaryItemInfo(key.c_str(), nullptr, nullptr, &users) == 0 ? users : 0;
}

TEST(ZCBundleTest, LoadingABundleOpensItsExecutable) {
    ZCBundle bundle;
    EXPECT_EQ(bundle.GetErrorCode(), kNothingLoaded);
    EXPECT_FALSE(bundle.IsLoaded());
    ASSERT_EQ(bundle.Load(bundlePath()), 0);
    EXPECT_TRUE(bundle.IsLoaded());
    auto* answer = reinterpret_cast<int (*)()>(bundle.GetFunctionPointerForName("MyPluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(bundle.GetFunctionPointerForName("NoSuchSymbol"), nullptr);
    FM::ZCStPath executable;
    EXPECT_EQ(bundle.GetExecutablePath(executable), 0);
    EXPECT_EQ(executable, FM::ZCStPath(bundlePath(), "My.Plugin"));
    bundle.Unload();
    EXPECT_EQ(bundle.GetErrorCode(), kNothingLoaded);
    EXPECT_EQ(bundle.GetNativeDLLRef(), nullptr);
}

TEST(ZCBundleTest, MissingBundlesFailWithTheirCode) {
    for (bool caching : {true, false}) {
        ZCBundle bundle;
        bundle.SetUseCaching(caching);
        testing::internal::CaptureStdout();
        EXPECT_EQ(bundle.Load(FM::ZCStPath("/no/such/X.bundle")), eFMIllegalPathRef);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(bundle.IsLoaded());
        EXPECT_EQ(bundle.GetErrorCode(), eFMIllegalPathRef);
    }
    // A failed load stores nothing.
    EXPECT_EQ(GetDictionaryItemInfo("LoadBundle: /no/such/X.bundle", nullptr, nullptr, nullptr),
              kInnerProcessNoSuchItem);
}

TEST(ZCBundleTest, CachedBundlesAreSharedAndReleasedAfterUse) {
    const OwnBundle own;
    ZCBundle first;
    ZCBundle second;
    ASSERT_EQ(first.Load(own.path), 0);
    ASSERT_EQ(second.Load(own.path), 0);
    EXPECT_EQ(first.GetNativeDLLRef(), second.GetNativeDLLRef());
    EXPECT_EQ(usersOfTheCachedBundle(own.path), 2u);
    first.Unload();
    EXPECT_EQ(usersOfTheCachedBundle(own.path), 1u);
    EXPECT_TRUE(own.programLoaded());
    second.Unload();
    EXPECT_EQ(usersOfTheCachedBundle(own.path), 0u);
    EXPECT_FALSE(own.programLoaded());
}

TEST(ZCBundleTest, ABundleKeptAfterUseStaysLoaded) {
    // A copy of its own, which stays loaded for the rest of the process.
    tonaro::testing::TempHome home;
    const auto copy = tonaro::testing::copyOfMyPluginBundle(home.path());
    const uint64_t itemsBefore = GetDictionaryNumItems();
    {
        ZCBundle kept;
        kept.SetReleaseAfterUser(false);
        ASSERT_EQ(kept.Load(FM::ZCStPath(copy.c_str())), 0);
    }
    EXPECT_TRUE(platform::DynLib::isLoaded(copy / "My.Plugin"));
    EXPECT_EQ(GetDictionaryNumItems(), itemsBefore + 1);
}

TEST(ZCBundleTest, WithoutCachingEachBundleHasItsOwnReference) {
    const OwnBundle own;
    ZCBundle bundle;
    bundle.SetUseCaching(false);
    ASSERT_EQ(bundle.Load(own.path), 0);
    EXPECT_EQ(usersOfTheCachedBundle(own.path), 0u);
    EXPECT_TRUE(own.programLoaded());
    bundle.Unload();
    EXPECT_FALSE(own.programLoaded());
}

} // namespace
