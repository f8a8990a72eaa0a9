/*
 * Exercises the fs functions inside temporary homes: atomic writes, whole reads, comparison, moves
 * and folder handling. Failure is told by the return value alone, as false, an empty optional, an
 * empty list or -1, depending on the function. Two tests go beyond plain results: one counts the
 * process's read calls and one races two threads for a single name.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/ReadCounts.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

TEST(FileSystem, WritesAtomicallyAndReadsBack) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "note.txt";
    ASSERT_TRUE(fs::writeFileAtomically(file, std::string("first")));
    ASSERT_TRUE(fs::writeFileAtomically(file, std::string("second")));
    EXPECT_EQ(fs::readTextFile(file), "second");
    // "second" is 6 bytes long and "first" only 5, so the size also shows that the old content was
    // replaced.
    EXPECT_EQ(fs::fileSize(file), 6);
    const std::vector<uint8_t> bytes{0, 1, 2};
    ASSERT_TRUE(fs::writeFileAtomically(file, bytes));
    EXPECT_EQ(fs::readFile(file), bytes);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // A temporary file made by mkstemp starts with mode 0600, so an atomic write that goes through
    // one must widen the mode for the finished file.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // No temporary with a visible name stays beside the note. listDirectory leaves out dot files,
    // so one of those would not show here.
    EXPECT_EQ(fs::listDirectory(home.path()), (std::vector<std::string>{"note.txt"}));

    EXPECT_FALSE(fs::writeFileAtomically(home.path() / "no" / "such" / "f", std::string("x")));
    EXPECT_FALSE(fs::readFile(home.path() / "absent"));
    EXPECT_FALSE(fs::readTextFile(home.path()));
    EXPECT_EQ(fs::fileSize(home.path() / "absent"), -1);
}

TEST(FileSystem, AFileIsReadWholeInOneCallAndOneThatTellsNoSizeAsItsBytesCome) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "big.bin";
    std::vector<uint8_t> bytes(size_t(4) << 20);
    // i * 31 repeats every 256 bytes, so alone it would make all 4096-byte blocks alike. The
    // second term tells neighbouring blocks apart: byte 0 is 0 and byte 4096 is 1, so swapped or
    // repeated neighbours fail the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + i / 4096);
    ASSERT_TRUE(fs::writeFileAtomically(file, bytes));

    const long long before = tonaro::testing::processReadCount("syscr");
    const std::optional<std::vector<uint8_t>> read = fs::readFile(file);
    // The count covers the whole process, so it is taken as a difference around the read. A
    // negative start means no count is available, and the limit is then not checked.
    const long long calls = tonaro::testing::processReadCount("syscr") - before;
    EXPECT_EQ(read, bytes);
    if (before >= 0) EXPECT_LE(calls, 4) << "4 MB read in pieces";

    // The system's files tell a size of 0 and hold more.
    const char* const unsized = "/proc/self/environ";
    std::ifstream in(unsized, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(fs::readTextFile(unsized), expected);
    EXPECT_EQ(fs::readFile(unsized), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST(FileSystem, SameContentIsTheSameBytesOfTwoRegularFiles) {
    tonaro::testing::TempHome home;
    const auto file = home.path() / "file";
    std::vector<uint8_t> bytes(3 << 20, 7); // beyond one block of the comparison
    ASSERT_TRUE(fs::writeFileAtomically(file, bytes));
    std::vector<uint8_t> lastByteChanged = bytes;
    // Only a comparison that runs to the very end sees this change.
    lastByteChanged.back() = 8;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(7);
    const struct Case {
        const char* what;
        std::vector<uint8_t> other;
        bool same;
    } cases[] = {
        {"the same bytes", bytes, true},
        {"the last byte another", lastByteChanged, false},
        {"one byte more", longer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs::writeFileAtomically(home.path() / "other", c.other));
        EXPECT_EQ(fs::sameContent(file, home.path() / "other"), c.same);
        // Both orders are tried so that the longer file comes once first and once second; a match
        // of the shorter one's full length must not be enough.
        EXPECT_EQ(fs::sameContent(home.path() / "other", file), c.same);
    }
    EXPECT_FALSE(fs::sameContent(file, home.path() / "absent"));
    EXPECT_FALSE(fs::sameContent(home.path(), home.path())) << "a folder";
}

TEST(FileSystem, MoveReplacesOnlyWhenAsked) {
    tonaro::testing::TempHome home;
    const auto a = home.path() / "a", b = home.path() / "b";
    fs::writeFileAtomically(a, std::string("A"));
    fs::writeFileAtomically(b, std::string("B"));
    EXPECT_FALSE(fs::moveItem(a, b, false));
    EXPECT_EQ(fs::readTextFile(b), "B");
    EXPECT_TRUE(fs::moveItem(a, b, true));
    EXPECT_EQ(fs::readTextFile(b), "A");
    EXPECT_FALSE(fs::exists(a));
    // The first successful move took a away, so there is no source left, and leave to replace does
    // not help.
    EXPECT_FALSE(fs::moveItem(a, b, true));
    EXPECT_TRUE(fs::moveItem(b, home.path() / "c", false));
}

TEST(FileSystem, RacingMovesOntoOneFreeNameNeverReplaceEachOther) {
    tonaro::testing::TempHome home;
    const auto target = home.path() / "taken";
    for (int round = 0; round < 100; ++round) {
        const auto a = home.path() / "a", b = home.path() / "b";
        fs::writeFileAtomically(a, std::string("A"));
        fs::writeFileAtomically(b, std::string("B"));
        std::atomic<int> moved{0};
        // Neither thread may replace. A test for existence followed by a plain rename could let
        // both moves succeed, the second one destroying the first one's file, so the successes
        // must add up to exactly 1.
        std::thread other([&] { moved += fs::moveItem(b, target, false) ? 1 : 0; });
        moved += fs::moveItem(a, target, false) ? 1 : 0;
        // The join comes before the count is read and before the locals that the lambda refers to
        // go out of scope.
        other.join();
        ASSERT_EQ(moved.load(), 1) << "round " << round;
        EXPECT_NE(fs::exists(a), fs::exists(b)) << "the loser keeps its file";
        fs::removeTree(a);
        fs::removeTree(b);
        // The name must be free again, or neither thread could win the next round.
        fs::removeTree(target);
    }
}

TEST(FileSystem, FoldersAreCreatedListedAndRemoved) {
    tonaro::testing::TempHome home;
    const auto deep = home.path() / "x" / "y" / "z";
    EXPECT_TRUE(fs::createDirectories(deep));
    // A folder that already exists counts as success.
    EXPECT_TRUE(fs::createDirectories(deep));
    for (const char* name : {"b", "a", ".hidden", "C"})
        fs::writeFileAtomically(deep / name, std::string());
    // The order is by byte value, so "C" (0x43) comes before "a" (0x61), and the dot file is left
    // out.
    EXPECT_EQ(fs::listDirectory(deep), (std::vector<std::string>{"C", "a", "b"}));
    EXPECT_TRUE(fs::removeTree(home.path() / "x"));
    EXPECT_FALSE(fs::exists(home.path() / "x"));
    EXPECT_TRUE(fs::listDirectory(home.path() / "x").empty());
    EXPECT_GE(fs::freeMegabytes(home.path()), 0);
    EXPECT_EQ(fs::freeMegabytes(home.path() / "absent"), -1);
}

} // namespace
