/*
 * Exercises mapped files, named shared memory objects and named semaphores on the running system.
 * Opening one gives an empty result on failure and an errno value through the last argument, which
 * the tests check together. Mapped files live in a temporary home folder. Shared objects and
 * semaphores have names that outlast their handles, so they get unique names and the tests that
 * create them remove them again.
 */
#include "platform/SharedMemory.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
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
    // The fixture is built anew for each test, so no files carry over between tests.
    tonaro::testing::TempHome home;
};

TEST_F(MappedFileTest, ReadsAndWritesThroughTheMapping) {
    const auto path = file("data.bin", "hello mapped world");
    int error = -1;
    {
        // Size 0 maps the whole file, 18 bytes here. The text has no terminator, so the string
        // below is built with the mapping's size.
        auto mapped = MappedFile::map(path, MappedFile::Access::ReadOnly, 0, error);
        ASSERT_TRUE(mapped) << error;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(std::string(static_cast<const char*>(mapped->address()), mapped->size()),
                  "hello mapped world");
        EXPECT_FALSE(mapped->flush()); // nothing to write
    }
    {
        // Only the first five bytes are mapped; the rest of the file must come through unchanged
        // in the final read.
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
    // The third case asks for 4 bytes of a 3-byte file and is refused even with write access.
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
        // Reset for each case, so a value left by the one before cannot pass the check.
        int error = 0;
        EXPECT_FALSE(MappedFile::map(home.path() / c.name, c.access, c.size, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // Root may read a file whatever its permission bits, so EACCES can only be expected for other
    // users.
    if (geteuid() != 0) {
        const auto locked = file("locked.bin", "x");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        int error = 0;
        EXPECT_FALSE(MappedFile::map(locked, MappedFile::Access::ReadOnly, 0, error));
        EXPECT_EQ(error, EACCES);
    }
}

TEST_F(MappedFileTest, AFileCutShortWhileMappedReadsAsZerosInsteadOfStopping) {
    // Large enough that the middle and the end lie on pages far beyond the 10 bytes that are kept.
    // Touching such a page normally raises SIGBUS.
    const std::size_t length = 256 * 1024;
    const auto path = file("big.bin", std::string(length, 'x'));
    for (const auto access : {MappedFile::Access::ReadOnly, MappedFile::Access::ReadWrite}) {
        // In the second round the file is 10 bytes long from the first. This stretches it again
        // with zeros, while byte 0 is still an x, as the check below needs.
        ASSERT_EQ(truncate(path.c_str(), length), 0);
        int error = 0;
        auto mapped = MappedFile::map(path, access, 0, error);
        ASSERT_TRUE(mapped);
        // Volatile makes every read and write really touch the memory; otherwise the compiler
        // could reuse or drop them.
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
        // Sent while the mapping is still alive, but not caused by an access to it, so the guard
        // must not swallow it.
        raise(SIGBUS);
    };
    EXPECT_DEATH(mapAndRaise(), "");
}

// The process id keeps programs running side by side apart, and the serial keeps calls within one
// process apart: process 4321 could get platformTest_open_4321_2.
std::string UniqueObjectName(const char* what) {
    static int serial = 0;
    return std::string("platformTest_") + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
}

TEST(SharedMemoryObjectTest, CreatedExclusivelyWithExactPermissionsAndZeroFilled) {
    const std::string name = UniqueObjectName("create");
    int error = -1;
    // This mask would cut 0640 down to 0600, so the permissions checked below must have been set
    // apart from creation. It holds for the whole process and is therefore put back right after
    // the call.
    const mode_t previous = ::umask(0077);
    auto created = SharedMemoryObject::open(name, SharedMemoryObject::Mode::CreateExclusive, 100, 0640, error);
    ::umask(previous);
    ASSERT_TRUE(created) << error;
    EXPECT_EQ(created->size(), 100u);
    EXPECT_EQ(created->permissions(), 0640u); // the umask does not change them
    const auto* bytes = static_cast<const unsigned char*>(created->address());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_FALSE(SharedMemoryObject::open(name, SharedMemoryObject::Mode::CreateExclusive, 100, 0600, error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_TRUE(SharedMemoryObject::remove(name));
    // The first removal took the name away, so there is nothing left to remove.
    EXPECT_FALSE(SharedMemoryObject::remove(name));
}

TEST(SharedMemoryObjectTest, OpenedWithoutResizingAndSharedBetweenMappings) {
    const std::string name = UniqueObjectName("open");
    int error = -1;
    auto created = SharedMemoryObject::open(name, SharedMemoryObject::Mode::CreateExclusive, 64, 0600, error);
    ASSERT_TRUE(created);
    std::memcpy(created->address(), "shared", 6);
    // Size 0 takes the object's own size, 64.
    auto whole = SharedMemoryObject::open(name, SharedMemoryObject::Mode::OpenExisting, 0, 0600, error);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 64u);
    EXPECT_EQ(std::memcmp(whole->address(), "shared", 6), 0);
    auto part = SharedMemoryObject::open(name, SharedMemoryObject::Mode::OpenExisting, 16, 0600, error);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size(), 16u);
    // One byte more than the object holds: refused instead of growing it, and the mapping already
    // open keeps its 64.
    EXPECT_FALSE(SharedMemoryObject::open(name, SharedMemoryObject::Mode::OpenExisting, 65, 0600, error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(whole->size(), 64u);
    SharedMemoryObject::remove(name);
}

TEST(SharedMemoryObjectTest, BadNamesAndMissingObjectsRefused) {
    int error = 0;
    // A size of 0 is an error when creating, though it means the whole object when opening an
    // existing one.
    struct Case {
        std::string name;
        SharedMemoryObject::Mode mode;
        std::size_t size;
        int expected;
    } const cases[] = {
        {"", SharedMemoryObject::Mode::CreateExclusive, 8, EINVAL},
        {"a/b", SharedMemoryObject::Mode::CreateExclusive, 8, EINVAL},
        {UniqueObjectName("empty"), SharedMemoryObject::Mode::CreateExclusive, 0, EINVAL},
        {UniqueObjectName("missing"), SharedMemoryObject::Mode::OpenExisting, 8, ENOENT},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SharedMemoryObject::open(c.name, c.mode, c.size, 0600, error)) << c.name;
        EXPECT_EQ(error, c.expected) << c.name;
    }
}

TEST(NamedSemaphoreTest, OpenedOrCreatedWaitedAndPosted) {
    const std::string name = UniqueObjectName("semaphore");
    int error = -1;
    auto first = NamedSemaphore::openOrCreate(name, 1, 0600, error);
    ASSERT_TRUE(first) << error;
    auto second = NamedSemaphore::openOrCreate(name, 5, 0600, error); // the existing count stays
    ASSERT_TRUE(second);
    // The count goes from 1 to 0 here, back to 1 by the other handle's post, to 0 by its wait and
    // to 1 at the end. On this single thread, a wait without the post before it would block for
    // good.
    EXPECT_EQ(first->wait(), 0);
    second->post();
    EXPECT_EQ(second->wait(), 0);
    first->post();
    EXPECT_TRUE(NamedSemaphore::remove(name));
    EXPECT_FALSE(NamedSemaphore::openOrCreate("bad/name", 1, 0600, error));
}

} // namespace
