#pragma once
// Loading libraries and finding their symbols (the dynamic loader).

#include <cstdint>

#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
}

namespace qrQuarviV12_6_0_140::Utils {

/** -1012 when nothing is at the path; otherwise TryLoadDLL, printing "Failed to load DLL: %s\n"
    with the loader's text to standard output when it fails. */
int32_t LoadDLL(const FM::ZCStPath& path, ZTNativeDLLRefType*& handle);
/** Loads with every symbol bound now and kept local: -2002 (handle unchanged) on failure. */
int32_t TryLoadDLL(const FM::ZCStPath& path, ZTNativeDLLRefType*& handle);
/** The symbol's address in a loader handle; null when absent. */
void* GetSymbol(ZTNativeDLLRefType* handle, const char* name);
/** Stores the address (null when absent): -2003 when absent. */
int32_t GetSymbol(ZTNativeDLLRefType* handle, const char* name, void*& function);
void* GetSymbolIfExist(ZTNativeDLLRefType* handle, const char* name);
int32_t GetSymbolIfExist(ZTNativeDLLRefType* handle, const char* name, void*& function);
/** A typed function pointer: -2003 (and null) when absent. */
template <typename Function>
int32_t GetSymbol(ZTNativeDLLRefType* handle, const char* name, Function*& function) {
    void* address = nullptr;
    const int32_t result = GetSymbol(handle, name, address);
    function = reinterpret_cast<Function*>(address);
    return result;
}
/** Unloads a loader handle and nulls it; 0 for null, else the loader's result. */
int32_t ReleaseDLL(ZTNativeDLLRefType*& handle);
/** Frameworks by name are not supported here: -1, the reference left alone. */
int32_t LoadFrameworkBundle(const char* name, ZTNativeDLLRefType*& reference);

} // namespace qrQuarviV12_6_0_140::Utils
