#include "quarvilib/foundation/resources/ZCStRes.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"

namespace qrQuarviV12_6_0_140::RM {

ZCStRes::ZCStRes() : ZUValidatable(eRMInvalidResRef) {}

ZCStRes::ZCStRes(ZTResContainerType* container, const ZCResKey& key) {
    fErrorCode = RM::GetAResource(container, key, fResource, 0);
}

ZCStRes::ZCStRes(ZCResContainerUser& user, const ZCResKey& key) : fReleaseInDestructor(false) {
    fErrorCode = RM::GetAResource(user.ResourceContainer(), key, fResource, 0);
    if (fErrorCode == eNoErr) user.RememberLoadedResource(fResource);
}

ZCStRes::ZCStRes(const ZCStRes& other)
    : ZUValidatable(other), fResource(other.fResource), fReleaseInDestructor(other.fReleaseInDestructor) {
    if (fResource != nullptr) fErrorCode = RM::RetainResource(fResource);
}

ZCStRes::~ZCStRes() {
    if (fResource != nullptr && fErrorCode == eNoErr && fReleaseInDestructor) RM::ReleaseResource(fResource);
}

int ZCStRes::LoadResource(ZTResContainerType* container, const ZCResKey& key) {
    if (fResource != nullptr) return fErrorCode;
    fErrorCode = RM::GetAResource(container, key, fResource, 0);
    return fErrorCode;
}

void* ZCStRes::GetResData() {
    void* data = nullptr;
    fErrorCode = RM::GetResData(fResource, data);
    return data;
}

uint64_t ZCStRes::GetResSize() {
    uint64_t size = 0;
    fErrorCode = RM::GetResSize(fResource, size);
    return size;
}

int ZCStRes::CopyResourceToZCStMemObj(Utils::ZCStMemObj& data) {
    if (!IsValidSelf() || fErrorCode != eNoErr) return fErrorCode;
    return RM::CopyResourceToZCStMemObj(fResource, data);
}

int ZCStRes::CopyResourceToStdString(std::string& text) {
    if (!IsValidSelf() || fErrorCode != eNoErr) return fErrorCode;
    const int held = fErrorCode;
    const uint64_t size = GetResSize();
    const void* data = GetResData();
    if (data != nullptr) text.assign(static_cast<const char*>(data), std::size_t(size));
    return held;
}

} // namespace qrQuarviV12_6_0_140::RM
