#include "quarvilib/foundation/resources/ZCResInfo.h"

#include <utility>

namespace qrQuarviV12_6_0_140 {

ZCResInfo::ZCResInfo(ZCResInfo&& other) noexcept
    : fKey(other.fKey), fData(std::move(other.fData)), fRefCount(other.fRefCount), fFlags(other.fFlags),
      fBaseResource(other.fBaseResource), fContainer(other.fContainer),
      fOwnedCopy(std::move(other.fOwnedCopy)) {
    fKey.fConverter = std::move(other.fKey.fConverter);
    other.fRefCount = 0;
    other.fFlags = 0;
    other.fBaseResource = nullptr;
    other.fContainer = nullptr;
}

} // namespace qrQuarviV12_6_0_140
