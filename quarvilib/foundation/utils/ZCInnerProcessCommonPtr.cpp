/*
 * Gives a named block to several users by keeping its address as an integer value in the
 * dictionary. GetPtr takes one share and caches the pointer, DisposePtr gives that share back, and
 * the static pair allocates and frees the raw memory.
 */
#include "quarvilib/foundation/utils/ZCInnerProcessCommonPtr.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::Utils {

ZCInnerProcessCommonPtr::ZCInnerProcessCommonPtr(const char* name, int64_t size, CreateFunc create,
                                                 DisposeFunc dispose)
    : ZCInnerProcessDictionaryClient(create, dispose, size), fName(name) {}

ZCInnerProcessCommonPtr::~ZCInnerProcessCommonPtr() {
    DisposePtr();
}

void* ZCInnerProcessCommonPtr::GetPtr() {
    // The cached pointer keeps repeated calls from taking more shares; after a failure it is still
    // null, so the next call asks again.
    if (fPtr != nullptr) return fPtr;
    int64_t value = 0;
    if (GetDictionaryItem(fName.c_str(), value) == eNoErr) fPtr = reinterpret_cast<void*>(value);
    return fPtr;
}

int32_t ZCInnerProcessCommonPtr::DisposePtr() {
    if (fPtr == nullptr) return eNoErr;
    fPtr = nullptr;
    return DisposeDictionaryItem(fName.c_str());
}

uint64_t ZCInnerProcessCommonPtr::GetNumUsers() {
    int64_t refCon = 0;
    uint64_t users = 0;
    return GetDictionaryItemInfo(fName.c_str(), refCon, users) == eNoErr ? users : 0;
}

int ZCInnerProcessCommonPtr::CreatePtr(const char*, int64_t size, int64_t* value) {
    // A negative size counts as 0, and a null block is an error only for sizes above 0.
    void* block = NewZTPtr(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (block == nullptr && size > 0) return eMemNewTPtrFailed;
    *value = reinterpret_cast<int64_t>(block);
    return eNoErr;
}

void ZCInnerProcessCommonPtr::DisposePtr(const char*, int64_t, int64_t value) {
    void* block = reinterpret_cast<void*>(value);
    DisposeZTPtr(block);
}

} // namespace qrQuarviV12_6_0_140::Utils
