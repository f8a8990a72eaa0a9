#include "quarvilib/foundation/resources/ZCStResContainer.h"

#include <algorithm>
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"

namespace qrQuarviV12_6_0_140::RM {
namespace {

bool textBefore(const ZCFixedString<31>& a, const ZCFixedString<31>& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

} // namespace

ZCStResContainer::ZCStResContainer(const FM::ZCStPath& path, int32_t mode, uint32_t flags)
    : ZCResContainerUser(fContainer) {
    fErrorCode = RM::OpenResContainer(path, mode, fContainer, flags);
    fOpened = fErrorCode == eNoErr;
}

ZCStResContainer::ZCStResContainer(ZTNativeDLLRefType* library, uint32_t flags) : ZCResContainerUser(fContainer) {
    fErrorCode = RM::AttachResContainer(library, fContainer, flags);
    fAttached = fErrorCode == eNoErr;
}

ZCStResContainer::ZCStResContainer(ZTResContainerType* container)
    : ZCResContainerUser(fContainer), fContainer(container) {}

ZCStResContainer::~ZCStResContainer() {
    if (fContainer == nullptr || fErrorCode != eNoErr) return;
    ReleaseAllLoadedResources();
    if (fAttached)
        RM::DetachResContainer(fContainer);
    else if (fOpened)
        RM::CloseResContainer(fContainer);
}

int ZCStResContainer::GetContainerPath(FM::ZCStPath& path) const {
    return RM::GetContainerPath(fContainer, path);
}

int ZCStResContainer::GetResourcesFolderPath(FM::ZCStPath& path) const {
    return RM::GetResourcesFolderPath(fContainer, path);
}

int ZCStResContainer::GetPathToActualFile(const ZCResKey& key, FM::ZCStPath& path) const {
    return RM::GetPathToActualFile(fContainer, key, path);
}

int ZCStResContainer::GetRawResSize(const ZCResKey& key, uint64_t& size) const {
    return RM::GetRawResSize(fContainer, key, size);
}

bool ZCStResContainer::DoesNativeResourceExist(const ZCResKey& key) const {
    return RM::DoesResourceExist(fContainer, key);
}

int ZCStResContainer::GetResourceList(std::vector<ZCResKey>& keys) const {
    TypeList types;
    int result = RM::GetResTypeList(fContainer, types);
    if (result != eNoErr) return result;
    std::sort(types.begin(), types.end(), textBefore);
    for (const auto& type : types) {
        TypeList identifiers;
        result = RM::GetResIDList(fContainer, type, identifiers);
        if (result != eNoErr) continue;
        std::sort(identifiers.begin(), identifiers.end(), textBefore);
        for (const auto& identifier : identifiers) keys.emplace_back(type, identifier);
    }
    return result;
}

int ZCStResContainer::GetResourceListByType(const ZCFixedStringBase& type, std::vector<ZCResKey>& keys) const {
    TypeList identifiers;
    const int result = RM::GetResIDList(fContainer, type, identifiers);
    for (const auto& identifier : identifiers) keys.emplace_back(ZCResKey::Text(type.c_str()), identifier);
    return result;
}

} // namespace qrQuarviV12_6_0_140::RM
