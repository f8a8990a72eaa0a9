/*
 * Opens or creates a named shared-memory object once a semaphore named after it has let the caller
 * through. The constructor does all the work, and the accessors report null and 0 when it made no
 * object.
 */
#include "hostrel/host/ZCStSharedMemObj.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <boost/interprocess/exceptions.hpp>

#include "platform/SharedMemory.h"

namespace qrQuarviV12_6_0_140::Utils {

namespace {

[[noreturn]] void Raise(int error) {
    throw boost::interprocess::interprocess_exception(boost::interprocess::error_info(error));
}

} // namespace

ZCFixedString<64> ZCStSharedMemObj::SemaphoreName(const char* name) {
    // Cutting first leaves room for the suffix: a 100-character name gives its first 63 characters
    // plus "M".
    ZCFixedString<63> head(name);
    ZCFixedString<64> semaphore(head);
    semaphore << "M";
    return semaphore;
}

ZCStSharedMemObj::ZCStSharedMemObj(const char* name, int64_t size, const char* initialText, int32_t flags)
    : fName(name), fFlags(flags) {
    int error = 0;
    {
        auto guard = platform::NamedSemaphore::openOrCreate(SemaphoreName(name).c_str(), 1, kPermissions, error);
        if (!guard) Raise(error);
        if ((error = guard->wait()) != 0) Raise(error);
        guard->post();
    }
    // Reached after the semaphore wait, so an unlisted flags value still waits but leaves fObject
    // null.
    if (flags < kOpen || flags > kOpenKeep) return;
    if (size < 0) Raise(EINVAL);
    using Mode = platform::SharedMemoryObject::Mode;
    fObject = platform::SharedMemoryObject::open(fName.c_str(), flags == kCreateExclusive ? Mode::CreateExclusive
                                                                                          : Mode::OpenExisting,
                                                 std::size_t(size), kPermissions, error);
    if (!fObject) Raise(error);
    if (flags == kCreateExclusive || flags == kOpenAndFill) {
        auto* bytes = static_cast<char*>(fObject->address());
        std::memset(bytes, 0, fObject->size());
        // The zeroes written before end a shorter text; one of 10 bytes in a 4-byte object is cut
        // to 4, without a terminator.
        if (initialText != nullptr)
            std::memcpy(bytes, initialText, std::min(std::strlen(initialText), fObject->size()));
    }
}

// Defined here because the header only declares SharedMemoryObject, which unique_ptr needs
// complete to delete.
ZCStSharedMemObj::~ZCStSharedMemObj() = default;

void* ZCStSharedMemObj::GetPtr() const {
    return fObject ? fObject->address() : nullptr;
}

std::size_t ZCStSharedMemObj::GetPtrSize() const {
    return fObject ? fObject->size() : 0;
}

bool ZCStSharedMemObj::remove_shared_memory() {
    platform::NamedSemaphore::remove(SemaphoreName(fName.c_str()).c_str());
    return platform::SharedMemoryObject::remove(fName.c_str());
}

} // namespace qrQuarviV12_6_0_140::Utils
