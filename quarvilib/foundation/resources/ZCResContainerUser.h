#pragma once
// A user of a container handle that remembers every resource loaded through it and releases
// them all at the end.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/resources/ResHandles.h"

namespace qrQuarviV12_6_0_140::RM {

/** Refers to a handle variable owned by someone else (a plug-in instance record, an algorithm,
    a ZCStResContainer). Used by one thread at a time. */
class ZCResContainerUser {
public:
    explicit ZCResContainerUser(ZTResContainerType*& container) : fContainer(&container) {}
    /** The same handle variable; the list starts empty. */
    ZCResContainerUser(const ZCResContainerUser& other) : fContainer(other.fContainer) {}
    /** Refers to the other's variable; both lists stay as they are. */
    ZCResContainerUser& operator=(const ZCResContainerUser& other);
    /** Releases what was loaded through it. */
    virtual ~ZCResContainerUser();

    bool operator==(const ZCResContainerUser& other) const;

    ZTResContainerType*& ResourceContainer() const { return *fContainer; }
    void SetContainerRef(ZTResContainerType*& container) { fContainer = &container; }
    /** Kept for release; null is ignored. */
    void RememberLoadedResource(ZTResourceType* resource);
    /** Releases every remembered resource in the referred container and forgets them. */
    void ReleaseAllLoadedResources();
    const std::vector<ZTResourceType*>& GetLoadedResources() const { return fLoaded; }

private:
    static constexpr std::size_t kFirstReserve = 32;

    ZTResContainerType** fContainer;
    std::vector<ZTResourceType*> fLoaded;
};

} // namespace qrQuarviV12_6_0_140::RM
