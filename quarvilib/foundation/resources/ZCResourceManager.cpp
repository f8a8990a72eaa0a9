#include "quarvilib/foundation/resources/ZCResourceManager.h"

#include "quarvilib/foundation/resources/ZCResContainerFactory.h"

namespace qrQuarviV12_6_0_140 {

ZCResourceManager::ZCResourceManager(const char* ownerName) : fOwnerName(ownerName != nullptr ? ownerName : "") {}

ZCResourceManager::~ZCResourceManager() {
    DeleteAllContainers();
}

ZCResContainer_Base& ZCResourceManager::LockRegistered(ZTResContainerType* handle) {
    if (handle == nullptr) throw int(eMemNullPointer);
    const auto found = fRegistry.find(ToResContainer(handle));
    if (found == fRegistry.end()) throw int(eRMContainerNotFound);
    (*found)->Lock();
    return **found;
}

ZCResContainer_Base& ZCResourceManager::LockHolderOf(ZTResourceType* handle) {
    if (handle == nullptr) throw int(eRMInvalidResRef);
    for (ZCResContainer_Base* container : fRegistry) {
        container->Lock();
        if (container->HoldsRecord(ToResRecord(handle))) return *container;
        container->Unlock();
    }
    throw int(eRMContainerNotFound);
}

ZCResContainer_Base* ZCResourceManager::FindByResourcesFolder(const FM::ZCStPath& folder) const {
    for (ZCResContainer_Base* container : fRegistry)
        if (container->fResourcesFolderPath == folder) return container;
    return nullptr;
}

int32_t ZCResourceManager::Register(const ZCResContainerInfo& info, ZTResContainerType*& handle,
                                    bool takeLibrary, bool ownErrorCode) {
    if (!info.IsUsable()) return info.GetErrorCode();
    if (ZCResContainer_Base* shared = FindByResourcesFolder(info.fResourcesFolderPath)) {
        ++shared->fRefCount;
        shared->NotifyAttach();
        if (takeLibrary && shared->fNativeLibrary == nullptr) shared->fNativeLibrary = info.fNativeLibrary;
        handle = ToResContainerHandle(shared);
        return eNoErr;
    }
    std::unique_ptr<ZCResContainer_Base> made = ZCResContainerFactory::Create(info);
    if (!made) return eMemNewFailed;
    if (!made->IsUsable()) return ownErrorCode ? made->GetErrorCode() : int32_t(eRMInvalidResContainer);
    made->fRefCount = 1;
    made->fManager = this;
    fRegistry.insert(made.get());
    handle = ToResContainerHandle(made.release());
    return eNoErr;
}

int32_t ZCResourceManager::AttachResContainer(ZTNativeDLLRefType* library, ZTResContainerType*& handle,
                                              uint32_t flags) {
    return CatchErrorCodes([&] {
        ZCStMutexObtain managerLock(fLock);
        return Register(ZCResContainerInfo(library, flags), handle, true, true);
    });
}

int32_t ZCResourceManager::OpenResContainer(const FM::ZCStPath& path, int32_t mode, ZTResContainerType*& handle,
                                            uint32_t flags) {
    handle = nullptr;
    return CatchErrorCodes([&] {
        ZCStMutexObtain managerLock(fLock);
        return Register(ZCResContainerInfo(path, flags, mode), handle, false, false);
    });
}

void ZCResourceManager::Delete(ZCResContainer_Base* container) {
    fRegistry.erase(container);
    // A thread still inside the container finishes before it goes.
    container->Lock();
    container->Unlock();
    delete container;
}

int32_t ZCResourceManager::DetachResContainer(ZTResContainerType*& handle) {
    return CatchErrorCodes([&]() -> int32_t {
        ZCStMutexObtain managerLock(fLock);
        if (handle == nullptr) return eMemNullPointer;
        ZCResContainer_Base* container = ToResContainer(handle);
        handle = nullptr;
        if (fRegistry.count(container) == 0) return eRMContainerNotFound;
        if (container->fRefCount-- == 1)
            Delete(container);
        else
            container->NotifyDetach();
        return eNoErr;
    });
}

void ZCResourceManager::DeleteAllContainers() {
    ZCStMutexObtain managerLock(fLock);
    while (!fRegistry.empty())
        Delete(*fRegistry.begin());
}

bool ZCResourceManager::IsRegistered(ZTResContainerType* handle) {
    ZCStMutexObtain managerLock(fLock);
    return fRegistry.count(ToResContainer(handle)) != 0;
}

int32_t ZCResourceManager::GetRetainCount(const FM::ZCStPath& path) {
    ZCStMutexObtain managerLock(fLock);
    const ZCResContainer_Base* container = FindByResourcesFolder(path);
    return container != nullptr ? container->fRefCount : 0;
}

int32_t ZCResourceManager::GetResourceManagerInfo(ZSResourceManagerInfo& info, ZTResContainerType* handle) {
    ZCStMutexObtain managerLock(fLock);
    bool found = false;
    for (ZCResContainer_Base* container : fRegistry) {
        if (handle != nullptr && container != ToResContainer(handle)) continue;
        found = true;
        container->Lock();
        ++info.fContainers;
        info.fRetainCount += uint64_t(int64_t(container->fRefCount));
        info.fLoadedResources += container->GetNumLoadedResources();
        container->Unlock();
    }
    if (handle == nullptr || found || info.fContainers != 0) return eNoErr;
    return eRMInvalidResContainer;
}

void ZCResourceManager::DumpResFileMap() {
    ZCStMutexObtain managerLock(fLock);
    for (ZCResContainer_Base* container : fRegistry) {
        container->Lock();
        container->Unlock();
    }
}

} // namespace qrQuarviV12_6_0_140
