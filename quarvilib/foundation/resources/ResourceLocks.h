#pragma once
// Scope holders of the resource manager's locks.

#include "quarvilib/foundation/resources/ZCResContainer_Base.h"
#include "quarvilib/foundation/threads/ThreadMutexInited.h"

namespace qrQuarviV12_6_0_140 {

/** Holds a framework mutex for the scope. */
class ZCStMutexObtain final {
public:
    explicit ZCStMutexObtain(qrThread::ThreadMutexInited& mutex) : fMutex(mutex) { fMutex.obtain(); }
    ~ZCStMutexObtain() { fMutex.release(); }
    ZCStMutexObtain(const ZCStMutexObtain&) = delete;
    ZCStMutexObtain& operator=(const ZCStMutexObtain&) = delete;

private:
    qrThread::ThreadMutexInited& fMutex;
};

/** Releases a container's lock, taken before, when it leaves the scope. */
class ZCResContainerLockRelease final {
public:
    explicit ZCResContainerLockRelease(ZCResContainer_Base& container) : fContainer(container) {}
    ~ZCResContainerLockRelease() { fContainer.Unlock(); }
    ZCResContainerLockRelease(const ZCResContainerLockRelease&) = delete;
    ZCResContainerLockRelease& operator=(const ZCResContainerLockRelease&) = delete;

private:
    ZCResContainer_Base& fContainer;
};

} // namespace qrQuarviV12_6_0_140
