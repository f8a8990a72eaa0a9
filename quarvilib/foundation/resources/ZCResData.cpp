/*
 * Moves a loaded resource between objects so that just one of them keeps the data pointer.
 */
#include "quarvilib/foundation/resources/ZCResData.h"

namespace qrQuarviV12_6_0_140::RM {

ZCResData& ZCResData::operator=(ZCResData&& other) noexcept {
    if (this == &other) return *this;
    fRawData = std::move(other.fRawData);
    // A pointer already held here is overwritten, not freed, so it must be released beforehand.
    fDataPtr = other.fDataPtr;
    fDataSize = other.fDataSize;
    fDataTypeName = other.fDataTypeName;
    other.fDataPtr = nullptr;
    other.fDataSize = 0;
    other.fDataTypeName.clear();
    return *this;
}

} // namespace qrQuarviV12_6_0_140::RM
