/*
 * Collects resources loaded through a handle variable and gives them back in one call, at the
 * latest in the destructor. The variable must outlive this object while resources are remembered,
 * because the release reads the handle through the pointer.
 */
#include "quarvilib/foundation/resources/ZCResContainerUser.h"

#include "quarvilib/foundation/resources/RM.h"

namespace qrQuarviV12_6_0_140::RM {

ZCResContainerUser& ZCResContainerUser::operator=(const ZCResContainerUser& other) {
    fContainer = other.fContainer;
    return *this;
}

ZCResContainerUser::~ZCResContainerUser() {
    ReleaseAllLoadedResources();
}

bool ZCResContainerUser::operator==(const ZCResContainerUser& other) const {
    return fContainer == other.fContainer && fLoaded == other.fLoaded;
}

void ZCResContainerUser::RememberLoadedResource(ZTResourceType* resource) {
    if (resource == nullptr) return;
    if (fLoaded.empty()) fLoaded.reserve(kFirstReserve);
    fLoaded.push_back(resource);
}

void ZCResContainerUser::ReleaseAllLoadedResources() {
    // With nothing remembered, the handle variable is not read.
    if (fLoaded.empty()) return;
    RM::ReleaseResources(*fContainer, fLoaded.data(), int32_t(fLoaded.size()));
    fLoaded.clear();
}

} // namespace qrQuarviV12_6_0_140::RM
