#pragma once
// One loaded resource; its address is the resource handle that callers hold.

#include <cstdint>

#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/resources/ZCResKey.h"

namespace qrQuarviV12_6_0_140 {

class ZCResContainer_Base;

/** Owned by its container, which alone deletes it; read and changed under the container's lock. */
class ZCResInfo {
public:
    /** State flags. */
    static constexpr uint32_t kAdded = 0x2;   // made by an add, not yet written
    static constexpr uint32_t kUpdated = 0x4; // data replaced, not yet written
    static constexpr uint32_t kMarkedForDelete = 0x10;
    static constexpr uint32_t kOptionBit = 0x100; // the options word's bit value 2 (read by nothing)

    /** Copies the key; no data, count 0, flags 0, no base, no container. */
    explicit ZCResInfo(const ZCResKey& key) : fKey(key) {}
    /** Takes the key (its converter moved), the data, count, flags, base and container. */
    ZCResInfo(ZCResInfo&& other) noexcept;
    ZCResInfo(const ZCResInfo&) = delete;
    ZCResInfo& operator=(const ZCResInfo&) = delete;
    /** Frees the raw bytes; releasing converted data is the container's step before. */
    ~ZCResInfo() = default;

    ZCResKey fKey;
    RM::ZCResData fData;
    int32_t fRefCount = 0;
    uint32_t fFlags = 0;
    /** The record this one was derived from (holding one reference on it), or null. */
    ZCResInfo* fBaseResource = nullptr;
    ZCResContainer_Base* fContainer = nullptr;
    /** A copy of the caller's bytes that the record owns (AddResourceCopyData); freed with it. */
    Utils::ZCStMemObj fOwnedCopy;
};

} // namespace qrQuarviV12_6_0_140
