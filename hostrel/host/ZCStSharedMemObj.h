#pragma once
// A named shared-memory object, mapped read-write, for the simple-shared-memory external
// buffers of process memory.
// Made where process memory is laid out, never on the render thread (it waits on a semaphore).
#include <cstdint>
#include <memory>

#include "hostrel/host/HostrelExport.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace platform {
class SharedMemoryObject;
}

namespace qrQuarviV12_6_0_140::Utils {

class HOSTREL_API ZCStSharedMemObj {
public:
    enum ZECreateFlags : int32_t {
        kOpen = 0,            // open the existing object, keep its contents
        kCreateExclusive = 1, // create it, failing when the name exists; fill it
        kOpenAndFill = 2,     // open the existing object and fill it
        kOpenKeep = 3,        // as kOpen
    };
    /** Permissions of a created object: its user only. */
    static constexpr unsigned kPermissions = 0600;

    /** Waits on the name's guard semaphore (the first 63 characters plus "M"), then creates or
        opens and maps `size` bytes. Filling copies `initialText` (may be null) to the start and
        zeroes the rest. Any other flags value gives an object without memory. An object that
        exists is never resized: opening one shorter than `size` or of another user fails.
        Failures raise boost::interprocess::interprocess_exception. */
    ZCStSharedMemObj(const char* name, int64_t size, const char* initialText, int32_t flags);
    ~ZCStSharedMemObj();
    ZCStSharedMemObj(const ZCStSharedMemObj&) = delete;
    ZCStSharedMemObj& operator=(const ZCStSharedMemObj&) = delete;

    void* GetPtr() const;
    std::size_t GetPtrSize() const;
    const ZCFixedString<255>& GetName() const { return fName; }
    int32_t GetCreateFlags() const { return fFlags; }
    bool is_memory_allocated() const { return fObject != nullptr; }
    /** Deletes the named object from the system; true when it was there. */
    bool remove_shared_memory();
    /** The guard semaphore's name of an object name. */
    static ZCFixedString<64> SemaphoreName(const char* name);

private:
    ZCFixedString<255> fName;
    int32_t fFlags;
    std::unique_ptr<platform::SharedMemoryObject> fObject;
};

} // namespace qrQuarviV12_6_0_140::Utils
