#include "quarvilib/foundation/resources/ZCRMUtils.h"

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/RMCurrentManager.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStRes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140 {
namespace {

/** The record keeps `block` (its data) and frees it when it goes. */
int Adopt(ZTResourceType* resource, Utils::ZCStMemObj& block) {
    return RM::OnResource(resource, [&](ZCResContainer_Base&, ZCResInfo* record) {
        record->fOwnedCopy = std::move(block);
        return int(eNoErr);
    });
}

} // namespace

int ZCRMUtils::DuplicateResToRes(ZTResContainerType* source, const ZCFixedString<31>& sourceType, int16_t sourceID,
                                 ZTResContainerType* target, const ZCFixedString<31>& targetType, int16_t targetID,
                                 uint32_t options) {
    RM::ZCStRes original(source, ZCResKey(sourceType, sourceID));
    if (!original.IsUsable()) return original.GetErrorCode();
    const uint64_t size = original.GetResSize();
    const void* data = original.GetResData();
    Utils::ZCStMemObj copy;
    if (size > 0) {
        if (const int copied = copy.Assign(data, size); copied != eNoErr) return copied;
    }
    ZTResourceType* added = nullptr;
    const int result =
        RM::AddOrReplaceResource(target, ZCResKey(targetType, targetID), copy.GetPtr(), size, added, options);
    if (result != eNoErr) return result;
    Adopt(added, copy);
    return RM::WriteResource(added);
}

} // namespace qrQuarviV12_6_0_140
