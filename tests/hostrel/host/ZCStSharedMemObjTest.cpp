// Named shared memory for process-memory externals: created privately and exclusively, opened
// only when it exists and is this user's, never resized.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include <boost/interprocess/exceptions.hpp>

#include "hostrel/host/ZCStSharedMemObj.h"
#include "platform/SharedMemory.h"

namespace qr = qrQuarviV12_6_0_140;
using Obj = qr::Utils::ZCStSharedMemObj;
using IpcError = boost::interprocess::interprocess_exception;

namespace {

// The process id keeps test processes running at the same time apart, and the serial keeps names
// within one process apart. The first call, with "text" in process 42, gives
// hostrelTest_text_42_1.
std::string UniqueName(const char* what) {
    static int serial = 0;
    return std::string("hostrelTest_") + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
}

// Clears the system-wide names at the end of a test, also when an ASSERT leaves it early. Tests
// declare it before their Obj, so it is destroyed after the Obj and the names go last.
struct Removed {
    explicit Removed(std::string n) : name(std::move(n)) {}
    ~Removed() {
        platform::SharedMemoryObject::remove(name);
        platform::NamedSemaphore::remove(Obj::SemaphoreName(name.c_str()).c_str());
    }
    std::string name;
};

TEST(SharedMemObj, CreatedPrivatelyWithTheTextThenZeros) {
    const Removed name(UniqueName("text"));
    Obj created(name.name.c_str(), 64, "abc", Obj::kCreateExclusive);
    ASSERT_TRUE(created.is_memory_allocated());
    ASSERT_EQ(created.GetPtrSize(), 64u);
    const char* bytes = static_cast<const char*>(created.GetPtr());
    EXPECT_EQ(std::string(bytes, 3), "abc");
    for (int i = 3; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    int error = 0;
    // Opens the object a second time through the platform layer, so permissions and content are
    // checked on the named object itself and not on the creator's own view of it.
    auto object = platform::SharedMemoryObject::open(name.name, platform::SharedMemoryObject::Mode::OpenExisting, 0,
                                                     0600, error);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->permissions(), 0600u);
    EXPECT_EQ(std::memcmp(object->address(), "abc", 3), 0);
}

TEST(SharedMemObj, OpeningKeepsOrFillsAndNeverResizes) {
    const Removed name(UniqueName("open"));
    Obj created(name.name.c_str(), 32, "xyz", Obj::kCreateExclusive);
    Obj kept(name.name.c_str(), 32, nullptr, Obj::kOpen);
    EXPECT_EQ(std::memcmp(kept.GetPtr(), "xyz", 3), 0);
    // Asks for 16 of the 32 bytes. The fill turns "xyz" into 'q' followed by zeros, and the first
    // mapping sees it because both map the same memory: byte 1 was 'y' and reads 0 afterwards.
    Obj filled(name.name.c_str(), 16, "q", Obj::kOpenAndFill);
    EXPECT_EQ(static_cast<const char*>(created.GetPtr())[0], 'q');
    EXPECT_EQ(static_cast<const char*>(created.GetPtr())[1], 0);
    EXPECT_THROW(Obj(name.name.c_str(), 4096, nullptr, Obj::kOpen), IpcError); // shorter than asked
    // A mode that is none of the named ones does not throw; it leaves an object that holds no
    // memory.
    Obj none(name.name.c_str(), 32, nullptr, 7);
    EXPECT_FALSE(none.is_memory_allocated());
    EXPECT_THROW(Obj(name.name.c_str(), -1, nullptr, Obj::kOpen), IpcError);
}

TEST(SharedMemObj, MissingOrPreCreatedObjectsAreRefused) {
    const Removed missing(UniqueName("missing"));
    EXPECT_THROW(Obj(missing.name.c_str(), 16, nullptr, Obj::kOpen), IpcError);
    const Removed taken(UniqueName("taken"));
    int error = 0;
    // The name is taken beforehand, with wider permissions than 0600. Exclusive creation has to
    // fail on it instead of adopting it, even though the size is the 16 bytes asked for.
    auto planted = platform::SharedMemoryObject::open(taken.name, platform::SharedMemoryObject::Mode::CreateExclusive,
                                                      16, 0666, error);
    ASSERT_TRUE(planted);
    EXPECT_THROW(Obj(taken.name.c_str(), 16, nullptr, Obj::kCreateExclusive), IpcError);
}

TEST(SharedMemObj, RemovedFromTheSystemOnce) {
    const Removed name(UniqueName("remove"));
    Obj created(name.name.c_str(), 8, nullptr, Obj::kCreateExclusive);
    // The first call takes the name away, so the second finds nothing to remove and opening by
    // name throws, although `created` is still alive.
    EXPECT_TRUE(created.remove_shared_memory());
    EXPECT_FALSE(created.remove_shared_memory());
    EXPECT_THROW(Obj(name.name.c_str(), 8, nullptr, Obj::kOpen), IpcError);
}

TEST(SharedMemObj, GuardSemaphoreNamedAfterTheFirst63Characters) {
    // 70 characters are cut to 63 before the "M" is added, which makes a name of 64; a short name
    // such as "abc" keeps all its characters.
    const std::string longName(70, 'n');
    EXPECT_EQ(std::string(Obj::SemaphoreName(longName.c_str()).c_str()), std::string(63, 'n') + "M");
    EXPECT_EQ(std::string(Obj::SemaphoreName("abc").c_str()), "abcM");
}

} // namespace
