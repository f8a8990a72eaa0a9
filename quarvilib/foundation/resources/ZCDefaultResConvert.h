#pragma once
// The identity converter: a resource's data are its stored bytes.

#include <memory>

#include "quarvilib/foundation/resources/ZCResConvertObj.h"

namespace qrQuarviV12_6_0_140 {

class ZCDefaultResConvert final : public RM::ZCResConvertObj {
public:
    ZCDefaultResConvert() : RM::ZCResConvertObj(ZCFourCC("nada")) {}

    /** The library's one identity converter ("nada"), shared by every key made without another. */
    static const std::shared_ptr<const RM::ZCResConvertObj>& Shared();

    /** The data are the raw bytes ("ZCStMemeObj"). */
    int ConvertFromRawData(RM::ZCResData& data) const override;
    /** The raw bytes become the data (copied unless they already are the raw block). */
    int DeconvertToRawData(RM::ZCResData& data) const override;
    /** Frees the raw bytes only; the type name gains ":Released". */
    int Release(RM::ZCResData& data) const override;
};

} // namespace qrQuarviV12_6_0_140
