/*
 * Checks that reading a small file gives its whole content up to a limit and refuses anything
 * longer. The tests write files of known sizes into a temporary home, read them back and compare
 * both the state and the bytes. One test makes large allocations fail during the read to bound the
 * buffer, and another reads a kernel file whose reported size is 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/FileSystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempHome.h"

namespace {

using platform::fs::SmallFile;

// 8 shifted by 20 bits is 8,388,608 bytes, which is 8 MiB.
constexpr std::size_t kSettingsLimit = 8u << 20;

void writeBytes(const std::filesystem::path& p, std::size_t size) {
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
}

struct SizeCase {
    const char* name;
    std::size_t size;
    std::size_t limit;
    SmallFile::State state;
};

TEST(SmallFileRead, ReadsAFileUpToItsLimitAndRefusesALongerOne) {
    const SizeCase cases[] = {
        {"empty", 0, 16, SmallFile::State::Read},
        {"under the limit", 15, 16, SmallFile::State::Read},
        {"at the limit", 16, 16, SmallFile::State::Read},
        {"one over the limit", 17, 16, SmallFile::State::Refused},
        {"a settings file", 2400, kSettingsLimit, SmallFile::State::Read},
        {"past the growth step, at the limit", 10'000, 10'000, SmallFile::State::Read},
    };
    tonaro::testing::TempHome home;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path. Opening it for writing truncates it, so a shorter case holds
        // nothing of a longer one before it.
        const auto file = home.path() / "file";
        writeBytes(file, c.size);
        const SmallFile found = platform::fs::readSmallFile(file, c.limit);
        EXPECT_EQ(found.state, c.state);
        if (c.state == SmallFile::State::Read) EXPECT_EQ(found.bytes, std::string(c.size, 'x'));
    }
    // A device that never ends is refused unopened.
    EXPECT_EQ(platform::fs::readSmallFile("/dev/zero", 16).state, SmallFile::State::Refused);
}

// The buffer follows the file, not the limit: an 8 MiB limit must not cost 8 MiB for 2.4 KB.
TEST(SmallFileRead, AllocatesForWhatTheFileHoldsNotForItsLimit) {
    if (!tonaro::testing::kAllocationsCanBeRefused)
        GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    tonaro::testing::TempHome home;
    const auto file = home.path() / "settings";
    writeBytes(file, 2400);
    SmallFile found;
    {
        // The block ends the refusal right after the read, so that the checks below can allocate
        // freely. 2400 bytes fit far below the 64 KiB bound, while a buffer as large as the limit
        // would fail.
        tonaro::testing::FailingLargeAllocations noLargeBuffer(64 * 1024);
        found = platform::fs::readSmallFile(file, kSettingsLimit);
    }
    EXPECT_EQ(found.state, SmallFile::State::Read);
    EXPECT_EQ(found.bytes.size(), 2400u);
}

// A file whose size says 0 but that holds more (the kernel's files), read whole up to the limit.
TEST(SmallFileRead, ReadsAFileThatHoldsMoreThanItsSizeSays) {
    const std::filesystem::path file = "/proc/self/auxv";
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // More than one byte, so that the limit of one less at the end is still above zero.
    ASSERT_GT(expected.size(), 1u);
    // The premise of the test: if the size were reported truly, the reads below would prove
    // nothing.
    ASSERT_EQ(std::filesystem::file_size(file), 0u);

    // A limit equal to the content still reads it whole; one byte less refuses it.
    const SmallFile atLimit = platform::fs::readSmallFile(file, expected.size());
    EXPECT_EQ(atLimit.state, SmallFile::State::Read);
    EXPECT_EQ(atLimit.bytes, expected);
    EXPECT_EQ(platform::fs::readSmallFile(file, expected.size() - 1).state, SmallFile::State::Refused);
}

} // namespace
