#include "platform/UserDefaults.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

TEST(UserDefaults, RegisteredDefaultsAnswerUntilSet) {
    tonaro::testing::TempHome home;
    UserDefaults defaults(home.path() / "prefs.plist");
    defaults.registerDefaults({{"metronome", "YES"}, {"count-in", "NO"}, {"tempo", 120}, {"name", "Song"}});
    struct Case {
        const char* key;
        bool b;
        int64_t i;
        std::string s;
    } cases[] = {
        {"metronome", true, 1, "YES"}, {"count-in", false, 0, "NO"}, {"tempo", true, 120, "120"},
        {"name", false, 0, "Song"},    {"absent", false, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaults.boolForKey(c.key), c.b) << c.key;
        EXPECT_EQ(defaults.integerForKey(c.key), c.i) << c.key;
        EXPECT_EQ(defaults.stringForKey(c.key), c.s) << c.key;
    }
    EXPECT_TRUE(defaults.objectForKey("absent").isNone());
    EXPECT_TRUE(defaults.dictionaryForKey("absent").empty());

    defaults.setBool("metronome", false);
    defaults.setInteger("tempo", 90);
    EXPECT_FALSE(defaults.boolForKey("metronome"));
    EXPECT_EQ(defaults.integerForKey("tempo"), 90);
    defaults.removeObject("tempo");
    EXPECT_EQ(defaults.integerForKey("tempo"), 120);
}

TEST(UserDefaults, ValuesSurviveARestartOfTheStore) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "Library" / "Preferences" / "test.plist";
    {
        UserDefaults defaults(file);
        defaults.setBool("flag", true);
        defaults.setInteger("count", -7);
        defaults.setDouble("gain", 0.5);
        defaults.setString("path", "/a/b");
        defaults.setObject("window", PropertyList::Dictionary{{"x", 10}, {"y", 20}});
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults again(file);
    again.registerDefaults({{"flag", "NO"}});
    EXPECT_TRUE(again.boolForKey("flag"));
    EXPECT_EQ(again.integerForKey("count"), -7);
    EXPECT_DOUBLE_EQ(again.doubleForKey("gain"), 0.5);
    EXPECT_FLOAT_EQ(again.floatForKey("gain"), 0.5f);
    EXPECT_EQ(again.stringForKey("path"), "/a/b");
    EXPECT_EQ(again.dictionaryForKey("window").at("y").asInteger(), 20);
}

TEST(UserDefaults, DamagedFileIsKeptBesideAndTheStoreStartsWithDefaults) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "damaged.plist";
    std::vector<uint8_t> bytes = PropertyList(PropertyList::Dictionary{{"tempo", 90}}).toBinary();
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(fs::writeFileAtomically(file, bytes));

    UserDefaults defaults(file);
    defaults.registerDefaults({{"tempo", 120}});
    EXPECT_EQ(defaults.integerForKey("tempo"), 120);
    ASSERT_FALSE(defaults.damagedCopy().empty());
    EXPECT_EQ(fs::readFile(defaults.damagedCopy()), std::optional(bytes));
    defaults.setInteger("tempo", 100);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).integerForKey("tempo"), 100);
    EXPECT_TRUE(UserDefaults(file).damagedCopy().empty());
}

TEST(UserDefaults, StandardStoreLivesInThePreferencesFolder) {
    tonaro::testing::TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.file(), home.path() / "Library" / "Preferences" / "tonaro.plist");
    defaults.setString("k", "v");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(defaults.file()).stringForKey("k"), "v");
}

TEST(UserDefaults, ConcurrentSettersAndReadersKeepEveryValue) {
    tonaro::testing::TempHome home;
    UserDefaults defaults(home.path() / "p.plist");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                defaults.setInteger("k" + std::to_string(t), i);
                (void)defaults.integerForKey("k0");
                if (i % 50 == 0) defaults.synchronize();
            }
        });
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults again(home.path() / "p.plist");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(again.integerForKey("k" + std::to_string(t)), 199);
}

} // namespace
