/*
 * Checks two ways of getting a path below the Library folder. A cache path takes a whole source
 * path and hangs it below the cache root, so different sources keep different cache files. A named
 * folder comes from a fixed set of indicator texts. Both work on the path alone and create
 * nothing, which means a returned path may not exist yet.
 */
#include "quarvilib/foundation/files/ZCStCachePath.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/NamedFolders.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

class ZCStCachePathTest : public ::testing::Test {
protected:
    // Must come before library, which is initialised after it and depends on where the home is.
    tonaro::testing::TempHome home;
    std::string library = platform::libraryFolder().string();
};

TEST_F(ZCStCachePathTest, MirrorsTheWholePathBelowTheCacheRoot) {
    const ZCStCachePath cached(ZCStPath("/a/b/c.xml"));
    EXPECT_EQ(cached.GetErrorCode(), 0);
    EXPECT_EQ(std::string(cached.c_str()), library + "/a/b/c.xml");
    EXPECT_TRUE(cached == ZCStCachePath(ZCStPath("/a/b/c.xml")));
    EXPECT_FALSE(ZCStCachePath(ZCStPath("/a/b")) == ZCStCachePath(ZCStPath("/a/c")));
    // The copy has to take over the finished path. Treated as a new source, it would get the
    // Library folder in front a second time.
    const ZCStCachePath copy(cached);
    EXPECT_TRUE(copy == cached); // a copy is not mapped again

    // An empty source has no cache path. The object then holds an error and a null reference
    // instead of the bare cache root.
    EXPECT_EQ(ZCStCachePath(ZCStPath()).GetErrorCode(), eFMIllegalPathRef);
    EXPECT_EQ(ZCStCachePath(ZCStPath()).GetPathRef(), nullptr);

    ZTPathType* out = nullptr;
    EXPECT_EQ(CreatePathRefToCacheFile(nullptr, out), eFMIllegalPathRef);
    ZTPathType* source = ZCStPath("/s/t").CreatePathRefCopy();
    ZTPathType* same = source;
    // The same variable is source and output here. The call releases the old reference and stores
    // a new one, so source must not be used afterwards and the new reference alone is disposed of
    // below.
    EXPECT_EQ(CreatePathRefToCacheFile(same, same), 0); // the source's reference is released
    ZTPathText text;
    EXPECT_EQ(std::string(GetPathAsString(same, text)), library + "/s/t");
    DisposePathRef(same);
}

TEST_F(ZCStCachePathTest, NamedFoldersComeFromTheirIndicators) {
    ZCStPath folder("/untouched");
    // A known indicator fills in the path even when the folder is missing, and the code reports
    // that it is not there. Once the folder has been made, the same call answers 0.
    EXPECT_EQ(GetPathFromIndicator("MainPluginFolder", folder), eFMFileNotFound);
    EXPECT_EQ(std::string(folder.c_str()), library + "/Quarvi Plugins");
    EXPECT_FALSE(platform::fs::exists(folder.c_str())); // nothing is created
    platform::fs::createDirectories(folder.c_str());
    EXPECT_EQ(GetPathFromIndicator("MainPluginFolder", folder), 0);

    struct Case {
        const char* indicator;
        const char* folder;
    } cases[] = {{"MainInstallationFolder", "Quarvi"},
                 {"V9PluginFolder", "Quarvi Plugins V9"},
                 {"ZPAPIShellsFolder", "Quarvi Plugins ZPAPI"},
                 {"V10PluginFolder", "Quarvi Plugins V10"},
                 {"V11PluginFolder", "Quarvi Plugins V11"}};
    for (const Case& c : cases) {
        ZCStPath named;
        EXPECT_EQ(GetPathFromIndicator(c.indicator, named), eFMFileNotFound);
        EXPECT_EQ(std::string(named.c_str()), library + "/" + c.folder);
        EXPECT_TRUE(IsValidIndicator(c.indicator));
    }
    // Indicators must match exactly, in case and in length. An unknown one leaves the output as it
    // was, unlike a known one whose folder is missing.
    for (const char* outside : {"V12PluginFolder", "mainpluginfolder", "", "MainPluginFolderX"}) {
        ZCStPath unchanged("/untouched");
        EXPECT_EQ(GetPathFromIndicator(outside, unchanged), eSomeThingNotInitailzed) << outside;
        EXPECT_STREQ(unchanged.c_str(), "/untouched");
    }
    EXPECT_EQ(GetPathFromIndicator(nullptr, folder), eSomeThingNotInitailzed);
    // This indicator counts as valid although GetPathFromIndicator has no folder for it, so a
    // positive answer here does not promise a path.
    EXPECT_TRUE(IsValidIndicator("V12PluginFolder"));
    EXPECT_FALSE(IsValidIndicator("V13PluginFolder"));
    EXPECT_FALSE(IsValidIndicator(nullptr));
}

} // namespace
