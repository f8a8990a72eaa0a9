#include "platform/SharedMemory.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;

class MappedFileTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name, const std::string& content) {
        const auto path = home.path() / name;
        fs::writeFileAtomically(path, content);
        return path;
    }
    tonaro::testing::TempHome home;
};

TEST_F(MappedFileTest, ReadsAndWritesThroughTheMapping) {
    const auto path = file("data.bin", "hello mapped world");
    int error = -1;
    {
        auto mapped = MappedFile::map(path, MappedFile::Access::ReadOnly, 0, error);
        ASSERT_TRUE(mapped) << error;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(std::string(static_cast<const char*>(mapped->address()), mapped->size()),
                  "hello mapped world");
        EXPECT_FALSE(mapped->flush()); // nothing to write
    }
    {
        auto mapped = MappedFile::map(path, MappedFile::Access::ReadWrite, 5, error);
        ASSERT_TRUE(mapped) << error;
        EXPECT_EQ(mapped->size(), 5u);
        std::memcpy(mapped->address(), "HELLO", 5);
        EXPECT_TRUE(mapped->flush());
    }
    EXPECT_EQ(fs::readTextFile(path), "HELLO mapped world");
}

TEST_F(MappedFileTest, FailuresAnswerErrnoValues) {
    file("empty.bin", "");
    file("short.bin", "abc");
    struct Case {
        const char* name;
        MappedFile::Access access;
        std::size_t size;
        int error;
    } cases[] = {
        {"missing.bin", MappedFile::Access::ReadOnly, 0, ENOENT},
        {"empty.bin", MappedFile::Access::ReadOnly, 0, EINVAL},
        {"short.bin", MappedFile::Access::ReadWrite, 4, EINVAL},
        {"", MappedFile::Access::ReadOnly, 0, EISDIR}, // the home folder itself
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_FALSE(MappedFile::map(home.path() / c.name, c.access, c.size, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    if (geteuid() != 0) {
        const auto locked = file("locked.bin", "x");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        int error = 0;
        EXPECT_FALSE(MappedFile::map(locked, MappedFile::Access::ReadOnly, 0, error));
        EXPECT_EQ(error, EACCES);
    }
}

TEST_F(MappedFileTest, AFileCutShortWhileMappedReadsAsZerosInsteadOfStopping) {
    const std::size_t length = 256 * 1024;
    const auto path = file("big.bin", std::string(length, 'x'));
    for (const auto access : {MappedFile::Access::ReadOnly, MappedFile::Access::ReadWrite}) {
        ASSERT_EQ(truncate(path.c_str(), length), 0);
        int error = 0;
        auto mapped = MappedFile::map(path, access, 0, error);
        ASSERT_TRUE(mapped);
        auto* bytes = static_cast<volatile unsigned char*>(mapped->address());
        EXPECT_EQ(bytes[0], 'x');
        EXPECT_FALSE(mapped->truncated());
        ASSERT_EQ(truncate(path.c_str(), 10), 0);
        EXPECT_EQ(bytes[length - 1], 0);
        EXPECT_EQ(bytes[length / 2], 0);
        if (access == MappedFile::Access::ReadWrite) bytes[length - 2] = 'y'; // lands in no file
        EXPECT_TRUE(mapped->truncated());
        EXPECT_EQ(fs::fileSize(path), 10);
    }
}

TEST_F(MappedFileTest, OtherBusErrorsStillStopTheProcess) {
    const auto path = file("small.bin", "abc");
    const auto mapAndRaise = [&] {
        int error = 0;
        auto mapped = MappedFile::map(path, MappedFile::Access::ReadOnly, 0, error); // installs the guard
        raise(SIGBUS);
    };
    EXPECT_DEATH(mapAndRaise(), "");
}

} // namespace
