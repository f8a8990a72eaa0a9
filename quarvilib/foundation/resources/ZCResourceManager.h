#pragma once
// The registry of open resource containers: creates a container the first time its resources
// folder is asked for, shares it by reference count, deletes it with the last user.

#include <cstdint>
#include <set>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/resources/ResourceLocks.h"
#include "quarvilib/foundation/resources/ZCResContainer_Base.h"
#include "quarvilib/foundation/resources/ZSResourceManagerInfo.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/threads/ThreadMutex.h"

namespace qrQuarviV12_6_0_140 {

/** Owns every registered container. Lock order is always the manager lock, then a container's
    lock; no operation takes the manager lock while it holds a container lock. Handles are
    looked up by address before anything is read through them, so a stale handle answers a
    code instead of touching freed memory. */
class ZCResourceManager final {
public:
    explicit ZCResourceManager(const char* ownerName);
    /** Deletes every container whatever its count. */
    ~ZCResourceManager();
    ZCResourceManager(const ZCResourceManager&) = delete;
    ZCResourceManager& operator=(const ZCResourceManager&) = delete;

    const ZCFixedString<255>& GetOwnerName() const { return fOwnerName; }

    // Containers (under the manager lock)
    /** The container of the library's bundle, shared by resources folder or created. */
    int32_t AttachResContainer(ZTNativeDLLRefType* library, ZTResContainerType*& handle, uint32_t flags);
    /** The same from a bundle path; the handle is nulled first; an invalid new container
        answers -3005. */
    int32_t OpenResContainer(const FM::ZCStPath& path, int32_t mode, ZTResContainerType*& handle,
                             uint32_t flags);
    /** Clears the caller's handle, drops one reference; the last deletes the container. */
    int32_t DetachResContainer(ZTResContainerType*& handle);
    /** Deletes every container whatever its count and empties the registry. */
    void DeleteAllContainers();
    bool IsRegistered(ZTResContainerType* handle);
    /** The count of the container whose resources folder is `path`; 0 when none. */
    int32_t GetRetainCount(const FM::ZCStPath& path);
    /** Adds every container's figures (only the handle's unless null); -3005 when a handle is
        given, is not registered and the container counter is 0. */
    int32_t GetResourceManagerInfo(ZSResourceManagerInfo& info, ZTResContainerType* handle);
    /** Takes and releases each container's lock in turn. */
    void DumpResFileMap();

    // Lookup
    /** Runs `operation(container)` with the container locked and the manager lock released;
        -4003 for a null handle, -3002 for one not registered. Thrown ints become the result. */
    template <typename Operation> int32_t WithContainer(ZTResContainerType* handle, Operation&& operation);
    /** Runs `operation(container, record)` on the container holding the record, locked; -3004
        for a null handle, -3002 when no registered container holds it. */
    template <typename Operation> int32_t WithResource(ZTResourceType* handle, Operation&& operation);

private:
    using Registry = std::set<ZCResContainer_Base*>;

    /** `operation(container)` on the container that `locate` finds and locks under the manager
        lock, which is released before the operation runs. */
    template <typename Locate, typename Operation> int32_t WithLocked(Locate&& locate, Operation&& operation);

    /** The locked container of the handle (the caller unlocks it), or a thrown code. Called with
        the manager lock held. */
    ZCResContainer_Base& LockRegistered(ZTResContainerType* handle);
    /** The locked container holding the record, or a thrown code; manager lock held. */
    ZCResContainer_Base& LockHolderOf(ZTResourceType* handle);
    int32_t Register(const ZCResContainerInfo& info, ZTResContainerType*& handle, bool takeLibrary,
                     bool ownErrorCode);
    ZCResContainer_Base* FindByResourcesFolder(const FM::ZCStPath& folder) const;
    void Delete(ZCResContainer_Base* container);

    ZCFixedString<255> fOwnerName;
    Registry fRegistry; // guarded by fLock
    qrThread::ThreadMutex fLock;
};

template <typename Locate, typename Operation>
int32_t ZCResourceManager::WithLocked(Locate&& locate, Operation&& operation) {
    return CatchErrorCodes([&]() -> int32_t {
        ZCResContainer_Base* container = nullptr;
        {
            ZCStMutexObtain managerLock(fLock);
            container = &locate();
        }
        ZCResContainerLockRelease release(*container);
        return operation(*container);
    });
}

template <typename Operation>
int32_t ZCResourceManager::WithContainer(ZTResContainerType* handle, Operation&& operation) {
    return WithLocked([&]() -> ZCResContainer_Base& { return LockRegistered(handle); }, operation);
}

template <typename Operation>
int32_t ZCResourceManager::WithResource(ZTResourceType* handle, Operation&& operation) {
    return WithLocked([&]() -> ZCResContainer_Base& { return LockHolderOf(handle); },
                      [&](ZCResContainer_Base& container) { return operation(container, ToResRecord(handle)); });
}

} // namespace qrQuarviV12_6_0_140
