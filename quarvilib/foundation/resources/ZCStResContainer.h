#pragma once
// A resource container opened or attached for a scope.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
}

namespace qrQuarviV12_6_0_140::RM {

/** Valid while it holds a handle; its error code is the open's or attach's result. At the end
    it releases what was loaded through it, then detaches or closes what it attached or opened.
    Used by one thread at a time. */
class ZCStResContainer : public ZUValidatable, public ZCResContainerUser {
public:
    ZCStResContainer(const FM::ZCStPath& path, int32_t mode, uint32_t flags);
    ZCStResContainer(ZTNativeDLLRefType* library, uint32_t flags);
    /** Wraps a handle; the destructor neither closes nor detaches it. */
    explicit ZCStResContainer(ZTResContainerType* container);
    ZCStResContainer(const ZCStResContainer&) = delete;
    ZCStResContainer& operator=(const ZCStResContainer&) = delete;
    ~ZCStResContainer() override;

    bool IsValidSelf() const override { return fContainer != nullptr; }
    ZTResContainerType* GetResContainerRef() const { return fContainer; }
    ZTResContainerType** GetResContainerRefRef() { return &fContainer; }

    int GetContainerPath(FM::ZCStPath& path) const;
    int GetResourcesFolderPath(FM::ZCStPath& path) const;
    int GetPathToActualFile(const ZCResKey& key, FM::ZCStPath& path) const;
    int GetRawResSize(const ZCResKey& key, uint64_t& size) const;
    bool DoesNativeResourceExist(const ZCResKey& key) const;
    /** One key per identifier of every type, types and identifiers sorted ascending; a type
        whose identifiers cannot be listed is skipped. */
    int GetResourceList(std::vector<ZCResKey>& keys) const;
    /** One key per identifier of the type, in the container's order. */
    int GetResourceListByType(const ZCFixedStringBase& type, std::vector<ZCResKey>& keys) const;

private:
    ZTResContainerType* fContainer = nullptr;
    bool fOpened = false;
    bool fAttached = false;
};

} // namespace qrQuarviV12_6_0_140::RM
