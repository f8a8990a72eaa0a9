#include "quarvilib/foundation/utils/DynamicLibraries.h"

#include <cstdio>

#include "platform/DynLib.h"
#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::Utils {

int32_t LoadDLL(const FM::ZCStPath& path, ZTNativeDLLRefType*& handle) {
    if (!path.IsExist()) return eFMIllegalPathRef;
    const int32_t result = TryLoadDLL(path, handle);
    if (result != eNoErr) std::printf("Failed to load DLL: %s\n", platform::DynLib::lastError().c_str());
    return result;
}

int32_t TryLoadDLL(const FM::ZCStPath& path, ZTNativeDLLRefType*& handle) {
    return CatchErrorCodes([&]() -> int32_t {
        void* opened = platform::DynLib::open(FM::GetNativeText(path.GetPathRef()));
        if (opened == nullptr) return eDLLLoadingFailed;
        handle = static_cast<ZTNativeDLLRefType*>(opened);
        return eNoErr;
    });
}

void* GetSymbol(ZTNativeDLLRefType* handle, const char* name) {
    return platform::DynLib::symbol(handle, name);
}

int32_t GetSymbol(ZTNativeDLLRefType* handle, const char* name, void*& function) {
    function = GetSymbol(handle, name);
    return function == nullptr ? eFuncPointerNotFound : eNoErr;
}

void* GetSymbolIfExist(ZTNativeDLLRefType* handle, const char* name) {
    return GetSymbol(handle, name);
}

int32_t GetSymbolIfExist(ZTNativeDLLRefType* handle, const char* name, void*& function) {
    return GetSymbol(handle, name, function);
}

int32_t ReleaseDLL(ZTNativeDLLRefType*& handle) {
    if (handle == nullptr) return eNoErr;
    const int32_t result = platform::DynLib::close(handle);
    handle = nullptr;
    return result;
}

int32_t LoadFrameworkBundle(const char*, ZTNativeDLLRefType*&) {
    return eGenericErr;
}

} // namespace qrQuarviV12_6_0_140::Utils
