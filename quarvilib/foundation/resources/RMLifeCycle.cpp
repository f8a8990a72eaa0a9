// The manager's life cycle and the current-manager queries.
#include <atomic>

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/RMCurrentManager.h"

namespace qrQuarviV12_6_0_140::RM {
namespace {

std::atomic<ZCResourceManager*> gCurrentManager{nullptr};

/** Serialises Init and Dispose. */
qrThread::ThreadMutex& InitDisposeLock() {
    static qrThread::ThreadMutex lock;
    return lock;
}

} // namespace

ZCResourceManager* CurrentManager() {
    return gCurrentManager.load(std::memory_order_acquire);
}

int Init(uint64_t, const char* ownerName) {
    return CatchErrorCodes([&] {
        ZCStMutexObtain initLock(InitDisposeLock());
        if (CurrentManager() == nullptr) gCurrentManager.store(new ZCResourceManager(ownerName));
        return int(eNoErr);
    });
}

void Dispose() {
    ZCStMutexObtain initLock(InitDisposeLock());
    ZCResourceManager* manager = CurrentManager();
    if (manager == nullptr) return;
    manager->DeleteAllContainers();
    gCurrentManager.store(nullptr);
    delete manager;
}

int GetRuntimeEnviron() {
    constexpr int kManagerRunning = 2;
    return CurrentManager() != nullptr ? kManagerRunning : 0;
}

ZCResourceManager* GetResourceManagerObjectCurrent() {
    return CurrentManager();
}

ZCFixedString<255> GetResourceManagerObjectCurrentOwnerName() {
    const ZCResourceManager* manager = CurrentManager();
    return manager != nullptr ? manager->GetOwnerName() : ZCFixedString<255>();
}

ZCResourceManager* GetResourceManagerObjectFromContainerPtr(ZTResContainerType* container) {
    ZCResourceManager* manager = nullptr;
    OnContainer(container, [&](ZCResContainer_Base& registered) {
        manager = registered.fManager;
        return int(eNoErr);
    });
    return manager;
}

bool IsResContainerFromCurrentResourceManagerObject(ZTResContainerType* container) {
    if (container == nullptr) return true;
    ZCResourceManager* manager = CurrentManager();
    return manager != nullptr && manager->IsRegistered(container);
}

void DumpResFileMap() {
    if (ZCResourceManager* manager = CurrentManager()) manager->DumpResFileMap();
}

} // namespace qrQuarviV12_6_0_140::RM
