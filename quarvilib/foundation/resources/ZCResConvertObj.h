#pragma once
// The base of every converter between a resource's stored bytes and the object its users want.

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140::RM {

class ZCResData;

/** Converters are shared between keys, records and threads: they keep no state about the
    resources they convert. */
class ZCResConvertObj {
public:
    ZCResConvertObj(ZCFourCC identifier, const void* componentInfo = nullptr)
        : fIdentifier(identifier), fComponentInfo(componentInfo) {}
    virtual ~ZCResConvertObj() = default;
    ZCResConvertObj(const ZCResConvertObj&) = delete;
    ZCResConvertObj& operator=(const ZCResConvertObj&) = delete;

    /** Makes the data from the raw bytes; non-zero fails the load. */
    virtual int ConvertFromRawData(ZCResData& data) const = 0;
    /** Makes the raw bytes from the data. */
    virtual int DeconvertToRawData(ZCResData& data) const = 0;
    /** Frees what the converter owns of the data. */
    virtual int Release(ZCResData& data) const = 0;

    ZCFourCC GetIdentifier() const { return fIdentifier; }
    const void* GetComponentInfo() const { return fComponentInfo; }

private:
    ZCFourCC fIdentifier;
    const void* fComponentInfo;
};

} // namespace qrQuarviV12_6_0_140::RM
