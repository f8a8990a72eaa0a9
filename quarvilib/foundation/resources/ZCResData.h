#pragma once
// The part of a loaded resource that converters read and fill.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::RM {

class ZCResData {
public:
    ZCResData() = default;
    ZCResData(ZCResData&& other) noexcept { *this = std::move(other); }
    /** Takes the raw bytes, the data pointer, size and type name; the source is left with a
        null pointer, size 0 and an empty type name. Self-assignment does nothing. */
    ZCResData& operator=(ZCResData&& other) noexcept;
    ZCResData(const ZCResData&) = delete;
    ZCResData& operator=(const ZCResData&) = delete;

    /** The resource as stored. */
    Utils::ZCStMemObj fRawData;
    /** The converted data: into the raw bytes for the identity converter. */
    void* fDataPtr = nullptr;
    /** Bytes for the identity converter, 1 for a converter that hands out one object. */
    uint64_t fDataSize = 0;
    /** What the data pointer points to; a release appends ":Released". */
    ZCFixedString<31> fDataTypeName;
};

} // namespace qrQuarviV12_6_0_140::RM
