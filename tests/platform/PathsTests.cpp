/*
 * Checks where the app's folders lie: first under a temporary home, where they must also exist as
 * directories, then under the user's HOME when TONARO_HOME is unset.
 */
#include "platform/Paths.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

TEST(Paths, HomeComesFromTheEnvironmentWithItsFolders) {
    tonaro::testing::TempHome home;
    EXPECT_EQ(appHome(), home.path());
    EXPECT_EQ(documentsFolder(), home.path() / "Documents");
    EXPECT_EQ(libraryFolder(), home.path() / "Library");
    EXPECT_EQ(preferencesFolder(), home.path() / "Library" / "Preferences");
    EXPECT_EQ(temporaryFolder(), home.path() / "tmp");
    for (const auto& folder : {documentsFolder(), libraryFolder(), preferencesFolder(), temporaryFolder()})
        EXPECT_TRUE(fs::isDirectory(folder)) << folder;
}

TEST(Paths, DefaultHomeIsUnderTheUsersLocalShare) {
    tonaro::testing::TempHome fakeUser;
    const std::string user = fakeUser.path().string();
    setenv("HOME", user.c_str(), 1);
    unsetenv("TONARO_HOME");
    // Called after both variables are changed and before appHome() is asked, so that the answer
    // below rests on the new environment.
    resetAppHomeForTesting();
    EXPECT_EQ(appHome(), fakeUser.path() / ".local" / "share" / "tonaro");
    EXPECT_TRUE(fs::isDirectory(temporaryFolder()));
}

} // namespace
