// The container functions of the resource API.
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/RMCurrentManager.h"
#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"
#include "quarvilib/foundation/strings/NumberParsing.h"

namespace qrQuarviV12_6_0_140::RM {

int IsResContainer(const FM::ZCStPath& path, bool& isContainer) {
    isContainer = FM::IsExistingBundle(path);
    return eNoErr;
}

int AttachResContainer(ZTNativeDLLRefType* library, ZTResContainerType*& container, uint32_t flags) {
    ZCResourceManager* manager = CurrentManager();
    return manager != nullptr ? manager->AttachResContainer(library, container, flags) : int(eRMContainerNotFound);
}

int OpenResContainer(const FM::ZCStPath& path, int32_t mode, ZTResContainerType*& container, uint32_t flags) {
    ZCResourceManager* manager = CurrentManager();
    if (manager == nullptr) {
        container = nullptr;
        return eRMContainerNotFound;
    }
    return manager->OpenResContainer(path, mode, container, flags);
}

int DetachResContainer(ZTResContainerType*& container) {
    ZCResourceManager* manager = CurrentManager();
    if (manager != nullptr) return manager->DetachResContainer(container);
    if (container == nullptr) return eMemNullPointer;
    container = nullptr;
    return eRMContainerNotFound;
}

int CloseResContainer(ZTResContainerType*& container) {
    return DetachResContainer(container);
}

int WriteResContainer(ZTResContainerType* container) {
    return OnContainer(container, [](ZCResContainer_Base& c) { return c.WriteAllResources(); });
}

bool IsOpenResContainer(ZTResContainerType* container) {
    return AskContainer(container, [](ZCResContainer_Base&) { return true; });
}

bool IsBundleResContainer(ZTResContainerType* container) {
    return AskContainer(container, [](ZCResContainer_Base& c) {
        return dynamic_cast<ZCResContainer_Bundle*>(&c) != nullptr;
    });
}

int GetContainerPath(ZTResContainerType* container, FM::ZCStPath& path) {
    return OnContainer(container, [&](ZCResContainer_Base& c) {
        path = c.GetContainerPath();
        return int(eNoErr);
    });
}

int GetResourcesFolderPath(ZTResContainerType* container, FM::ZCStPath& path) {
    return OnContainer(container, [&](ZCResContainer_Base& c) {
        path = c.GetResourcesFolderPath();
        return int(eNoErr);
    });
}

int GetPathToActualFile(ZTResContainerType* container, const ZCResKey& key, FM::ZCStPath& path) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetPathToActualFile(key, path); });
}

int GetPathToTheoreticalFile(ZTResContainerType* container, const ZCResKey& key, FM::ZCStPath& path) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetPathToTheoreticalFile(key, path); });
}

int GetModificationTime(ZTResContainerType* container, const ZCResKey& key, int64_t& time) {
    FM::ZCStPath actual;
    const int result = GetPathToActualFile(container, key, actual);
    if (result == eNoErr) time = actual.GetFileLastWriteTime();
    return result;
}

int GetResTypeList(ZTResContainerType* container, TypeList& types) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetResTypeList(types); });
}

int GetResIDList(ZTResContainerType* container, const ZCFixedStringBase& type, TypeList& identifiers) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetResIDList(type, identifiers); });
}

int GetResIDList(ZTResContainerType* container, const ZCFixedStringBase& type, std::vector<int16_t>& identifiers) {
    TypeList texts;
    const int listed = GetResIDList(container, type, texts);
    if (listed != eNoErr) return listed;
    int result = eNoErr;
    for (const auto& text : texts) {
        short number = 0;
        result = ZUAtoi(text.c_str(), number);
        identifiers.push_back(number);
    }
    return result;
}

int GetRetainCount(ZTResContainerType* container) {
    int count = 0;
    OnContainer(container, [&](ZCResContainer_Base& c) {
        count = c.fRefCount;
        return int(eNoErr);
    });
    return count;
}

int GetRetainCount(const FM::ZCStPath& resourcesFolder) {
    ZCResourceManager* manager = CurrentManager();
    return manager != nullptr ? manager->GetRetainCount(resourcesFolder) : 0;
}

int GetOSRetainCount(ZTResContainerType*) {
    return 0;
}

int GetResourceManagerInfo(ZSResourceManagerInfo& info, ZTResContainerType* container) {
    ZCResourceManager* manager = CurrentManager();
    if (manager != nullptr) return manager->GetResourceManagerInfo(info, container);
    return container == nullptr || info.fContainers != 0 ? int(eNoErr) : int(eRMInvalidResContainer);
}

bool HasResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute) {
    return AskContainer(container, [&](ZCResContainer_Base& c) { return c.HasResourceAttrib(key, attribute); });
}

bool GetResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute,
                       ZCFixedStringBase& value) {
    return AskContainer(container,
                        [&](ZCResContainer_Base& c) { return c.GetResourceAttrib(key, attribute, value); });
}

void SetResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute,
                       const char* value) {
    OnContainer(container, [&](ZCResContainer_Base& c) {
        c.SetResourceAttrib(key, attribute, value);
        return int(eNoErr);
    });
}

} // namespace qrQuarviV12_6_0_140::RM
