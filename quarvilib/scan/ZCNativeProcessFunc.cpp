#include "quarvilib/scan/ZCNativeProcessFunc.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** Companion names are formed in a fixed string of this capacity, so long names are cut. */
constexpr std::size_t kFunctionNameCapacity = 63;

} // namespace

ZCNativeProcessFunc::ZCNativeProcessFunc() : ZUValidatable(eSomeThingNotInitailzed) {}

ZCNativeProcessFunc::ZCNativeProcessFunc(const FM::ZCStPath& path, const char* name) : ZCNativeProcessFunc() {
    LoadProcessFunc(path, name);
}

ZCNativeProcessFunc::~ZCNativeProcessFunc() {
    Utils::ReleaseDLL(library_);
}

int32_t ZCNativeProcessFunc::LoadProcessFunc(const FM::ZCStPath& path, const char* name) {
    // A library held from an earlier load is released rather than leaked with its handle.
    if (library_ != nullptr) UnloadProcessFunc();
    path_ = path;
    SetErrorCode(Utils::LoadDLL(path, library_));
    if (GetErrorCode() != eNoErr) return GetErrorCode();
    alloc_ = ResolveCompanion(name, kAllocSuffix);
    dealloc_ = ResolveCompanion(name, kDeallocSuffix);
    main_ = GetAFunc(name);
    return GetErrorCode();
}

void ZCNativeProcessFunc::UnloadProcessFunc() {
    Utils::ReleaseDLL(library_);
    main_ = alloc_ = dealloc_ = nullptr;
    SetErrorCode(eSomeThingNotInitailzed);
}

void* ZCNativeProcessFunc::GetAFunc(const char* name) {
    if (!IsUsable()) return nullptr;
    void* function = nullptr;
    SetErrorCode(Utils::GetSymbol(library_, name != nullptr ? name : "", function));
    return function;
}

void* ZCNativeProcessFunc::GetAFuncIfExists(const char* name) const {
    if (library_ == nullptr || name == nullptr) return nullptr;
    return Utils::GetSymbolIfExist(library_, name);
}

void ZCNativeProcessFunc::CallAllocForProcessFunc(uint8_t* coefficients, uint8_t* states,
                                                  ZPAPI_PROCESS_MEMORY::ExternStruct* externs) const {
    if (alloc_ != nullptr) reinterpret_cast<ProcessAllocFunc>(alloc_)(coefficients, states, externs);
}

void* ZCNativeProcessFunc::ResolveCompanion(const char* name, const char* suffix) const {
    ZCFixedString<kFunctionNameCapacity> companion(name != nullptr ? name : "");
    companion << suffix;
    return GetAFuncIfExists(companion.c_str());
}

} // namespace qrQuarviV12_6_0_140
