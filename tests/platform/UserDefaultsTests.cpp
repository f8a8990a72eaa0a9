/*
 * Drives the settings store against real files in a temporary home and checks what it answers,
 * what it writes, and what becomes of a file it refuses. The usual path is to open a store on a
 * path, set values, call synchronize, and then open a second store on the same path, so that the
 * answers must come from disk. Registered defaults lie beneath the set values and show through
 * wherever nothing is set. The refusal tests put the bad file in place before they construct the
 * store, because refusal and the copy set aside are settled during construction.
 */
#include "platform/UserDefaults.h"

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

// The getters convert between kinds: the text "YES" reads as true and 1, the number 120 reads as
// true and "120", and text that is neither, such as "Song", reads as false and 0. A missing key
// gives false, 0 and empty text.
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
    // The typed getters answer 0 both for "name" and for a missing key, so it takes objectForKey
    // and isNone to tell the two apart.
    EXPECT_TRUE(defaults.objectForKey("absent").isNone());
    EXPECT_TRUE(defaults.dictionaryForKey("absent").empty());

    defaults.setBool("metronome", false);
    defaults.setInteger("tempo", 90);
    EXPECT_FALSE(defaults.boolForKey("metronome"));
    EXPECT_EQ(defaults.integerForKey("tempo"), 90);
    // Removal takes away the set 90 and uncovers the registered 120. It does not leave the key at
    // 0.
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
    // The first store has gone out of scope by now, so the file is the one source these values can
    // have.
    UserDefaults again(file);
    // The registered NO contradicts the stored true on purpose: if the flag had been lost on disk,
    // the next check would read false.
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
    // A binary property list ends with the trailer that says where its objects lie. Cutting three
    // bytes spoils the trailer while most of the content is still there.
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(fs::writeFileAtomically(file, bytes));

    UserDefaults defaults(file);
    defaults.registerDefaults({{"tempo", 120}});
    // An answer of 90 here would mean that part of the damaged list had been taken over.
    EXPECT_EQ(defaults.integerForKey("tempo"), 120);
    ASSERT_FALSE(defaults.damagedCopy().empty());
    // The copy must match the cut bytes exactly, so that the old settings can still be examined or
    // rescued.
    EXPECT_EQ(fs::readFile(defaults.damagedCopy()), std::optional(bytes));
    defaults.setInteger("tempo", 100);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).integerForKey("tempo"), 100);
    // The older copy still lies in the folder, yet this store opened a good file. damagedCopy
    // therefore speaks of what this store met when it was created, not of what the folder holds.
    EXPECT_TRUE(UserDefaults(file).damagedCopy().empty());
}

TEST(UserDefaults, AnythingButASmallRegularFileIsSetAsideUnreadAndTheStoreStartsWithTheDefaults) {
    namespace stdfs = std::filesystem;
    struct Case {
        const char* what;
        // An ASSERT inside a lambda leaves just that lambda, which is why the caller wraps place
        // in ASSERT_NO_FATAL_FAILURE.
        std::function<void(const stdfs::path&)> place;
        // The checks use symlink_status so that a link is judged as a link. Following it would
        // report the device behind it.
        std::function<bool(const stdfs::path&)> isWhatWasPlaced;
    } cases[] = {
        {"a FIFO", [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         [](const stdfs::path& p) { return stdfs::is_fifo(stdfs::symlink_status(p)); }},
        {"a link to an endless device", [](const stdfs::path& p) { stdfs::create_symlink("/dev/zero", p); },
         [](const stdfs::path& p) { return stdfs::is_symlink(stdfs::symlink_status(p)); }},
        {"a file of 300 MB",
         [](const stdfs::path& p) {
             // The file starts with a valid list holding tempo 90, and truncate then stretches it
             // to 300 << 20 = 314,572,800 bytes. A store that accepted the head of it would answer
             // 90 instead of 120.
             ASSERT_TRUE(
                 fs::writeFileAtomically(p, PropertyList(PropertyList::Dictionary{{"tempo", 90}}).toXml()));
             ASSERT_EQ(::truncate(p.c_str(), 300 << 20), 0);
         },
         [](const stdfs::path& p) { return fs::fileSize(p) == int64_t(300) << 20; }},
        {"a folder", [](const stdfs::path& p) { ASSERT_TRUE(fs::createDirectories(p / "inside")); },
         [](const stdfs::path& p) { return stdfs::is_directory(stdfs::symlink_status(p / "inside")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tonaro::testing::TempHome home;
        const stdfs::path file = home.path() / "tonaro.plist";
        ASSERT_NO_FATAL_FAILURE(c.place(file));

        // Opening a FIFO for reading blocks until a writer appears. The store is therefore built
        // on another thread, where a timed wait can notice that it hangs.
        auto made = std::async(std::launch::async, [&file] { return std::make_unique<UserDefaults>(file); });
        // For the FIFO, opening and closing the write end lets a blocked reader finish. Without
        // that, made.get() below would wait forever instead of letting the test report its
        // failure.
        if (made.wait_for(tonaro::testing::scaledSeconds(10)) != std::future_status::ready) {
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK)); // frees a read that blocks on the FIFO
            ADD_FAILURE() << "the settings file was read although it is no small regular file";
        }
        const std::unique_ptr<UserDefaults> defaults = made.get();
        defaults->registerDefaults({{"tempo", 120}});
        EXPECT_EQ(defaults->integerForKey("tempo"), 120);
        EXPECT_EQ(defaults->damagedCopy(), stdfs::path(file.string() + ".damaged"));
        EXPECT_TRUE(c.isWhatWasPlaced(defaults->damagedCopy()));
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(file))) << "moved aside, not copied";
        defaults->setInteger("tempo", 100);
        EXPECT_TRUE(defaults->synchronize()) << "the settings' own file takes the place";
        EXPECT_EQ(UserDefaults(file).integerForKey("tempo"), 100);
    }
}

// A refused file can be copied or moved, and both ways have to find a free name. A plain rename
// onto an existing file would silently replace it.
TEST(UserDefaults, ARefusedFileGoesBesideTheOlderOnesAndReplacesNone) {
    namespace stdfs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const stdfs::path&)> place;
    } cases[] = {
        {"damaged bytes, copied",
         [](const stdfs::path& p) { ASSERT_TRUE(fs::writeFileAtomically(p, "\x01\x02")); }},
        {"a FIFO, moved", [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tonaro::testing::TempHome home;
        const stdfs::path file = home.path() / "tonaro.plist";
        // Earlier refusals: a folder with what it holds, and a file.
        ASSERT_TRUE(fs::createDirectories(home.path() / "tonaro.plist.damaged"));
        ASSERT_TRUE(fs::writeFileAtomically(home.path() / "tonaro.plist.damaged" / "inside", "older folder"));
        ASSERT_TRUE(fs::writeFileAtomically(home.path() / "tonaro.plist.damaged (1)", "older file"));
        ASSERT_NO_FATAL_FAILURE(c.place(file));

        UserDefaults defaults(file);

        EXPECT_TRUE(defaults.refusedAtCreation());
        // The plain .damaged name is held by a folder and (1) by a file, so the first free name is
        // (2), whatever kind of entry holds the others.
        EXPECT_EQ(defaults.damagedCopy(), stdfs::path(file.string() + ".damaged (2)"));
        EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(defaults.damagedCopy())));
        EXPECT_EQ(fs::readTextFile(home.path() / "tonaro.plist.damaged" / "inside"), "older folder");
        EXPECT_EQ(fs::readTextFile(home.path() / "tonaro.plist.damaged (1)"), "older file");
    }
    tonaro::testing::TempHome home;
    // A file that does not exist yet is not a refused one.
    EXPECT_FALSE(UserDefaults(home.path() / "tonaro.plist").refusedAtCreation()) << "a first start";
}

TEST(UserDefaults, DamagedStartsKeepTheNewestFourCopiesTheOldestGoing) {
    namespace stdfs = std::filesystem;
    tonaro::testing::TempHome home;
    const stdfs::path file = home.path() / "tonaro.plist";
    // Counts by name prefix, so the copy without a number and the numbered ones are both found.
    const auto copiesKept = [&home] {
        std::vector<std::string> names;
        for (const std::string& name : fs::listDirectory(home.path()))
            if (name.starts_with("tonaro.plist.damaged")) names.push_back(name);
        return names;
    };
    constexpr int kStarts = 9;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE(start);
        // The bad file is written anew for each round, since a store that starts on a good or
        // missing file would set nothing aside.
        ASSERT_TRUE(fs::writeFileAtomically(file, "damaged start " + std::to_string(start)));
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.refusedAtCreation());
        ASSERT_FALSE(defaults.damagedCopy().empty());
        EXPECT_EQ(fs::readTextFile(defaults.damagedCopy()), "damaged start " + std::to_string(start));
        // The limit is checked after each start, so the folder may not grow past four copies even
        // for a while.
        EXPECT_LE(copiesKept().size(), 4u);
    }
    // Oldest first, under the names they took.
    const char* const names[] = {"tonaro.plist.damaged", "tonaro.plist.damaged (1)", "tonaro.plist.damaged (2)",
                                 "tonaro.plist.damaged (3)"};
    // With nine starts, k = 0 expects start 9 - 3 + 0 = 6 and k = 3 expects start 9. The names
    // thus stay in order of age: once the oldest copy goes, the remaining ones answer to lower
    // names, and the newest is found under (3).
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fs::readTextFile(home.path() / names[k]), "damaged start " + std::to_string(kStarts - 3 + k));
}

TEST(UserDefaults, StandardStoreLivesInThePreferencesFolder) {
    // The temporary home has to exist before standard() is called, because the expected path lies
    // inside it.
    tonaro::testing::TempHome home;
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.file(), home.path() / "Library" / "Preferences" / "tonaro.plist");
    defaults.setString("k", "v");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(defaults.file()).stringForKey("k"), "v");
}

// Each key has a single writer counting from 0 to 199, so its last value is 199 however the
// threads interleave. The shared reads of k0 and the writes to disk at i = 0, 50, 100 and 150 add
// contention.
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
    // The last synchronize in the loops comes at i = 150, so this one, after all threads are
    // joined, is what brings the final values to disk.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults again(home.path() / "p.plist");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(again.integerForKey("k" + std::to_string(t)), 199);
}

TEST(UserDefaults, AFailedWriteKeepsTheValuesForTheNextOne) {
    tonaro::testing::TempHome home;
    const auto folder = home.path() / "Preferences";
    // A plain file where the folder should be makes the write fail whatever rights the user has.
    // Taking away permissions would not stop a test run as root.
    ASSERT_TRUE(fs::writeFileAtomically(folder, std::string("a file where the folder belongs")));
    UserDefaults defaults(folder / "p.plist");
    defaults.setString("lastProject", "Song");
    EXPECT_FALSE(defaults.synchronize());

    ASSERT_TRUE(fs::removeTree(folder));
    // Nothing is set again between the two calls, so the store must still remember that "Song" is
    // unwritten after the failure.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(folder / "p.plist").stringForKey("lastProject"), "Song");
}

} // namespace
