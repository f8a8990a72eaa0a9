#include "quarvilib/foundation/resources/ZCDefaultResConvert.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResData.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kTypeName = "ZCStMemeObj";

} // namespace

const std::shared_ptr<const RM::ZCResConvertObj>& ZCDefaultResConvert::Shared() {
    // Made on first use (keys made by static initialisers of other units may come first).
    static const std::shared_ptr<const RM::ZCResConvertObj> converter =
        std::make_shared<ZCDefaultResConvert>();
    return converter;
}

int ZCDefaultResConvert::ConvertFromRawData(RM::ZCResData& data) const {
    data.fDataPtr = data.fRawData.GetPtr();
    data.fDataSize = data.fRawData.GetPtrSize();
    data.fDataTypeName = kTypeName;
    return eNoErr;
}

int ZCDefaultResConvert::DeconvertToRawData(RM::ZCResData& data) const {
    int result = eNoErr;
    if (data.fDataPtr != nullptr && data.fDataPtr == data.fRawData.GetPtr())
        result = data.fRawData.ResizePtr(data.fDataSize);
    else
        result = data.fRawData.Assign(data.fDataPtr, data.fDataSize);
    data.fDataTypeName = kTypeName;
    return result;
}

int ZCDefaultResConvert::Release(RM::ZCResData& data) const {
    data.fRawData.DisposePtr();
    data.fDataPtr = nullptr;
    data.fDataSize = 0;
    data.fDataTypeName << ":Released";
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
