#pragma once
// The holder of a plug-in's native process function: its library opened by path, the main
// function and its optional "_Alloc" and "_Dealloc" companions resolved by name.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {

namespace ZPAPI_PROCESS_MEMORY {
struct ExternStruct;
}

/** The status (the error code) is -7 while nothing is loaded, 0 after a load that found the main
    function, otherwise the load's error. Nothing throws. Not copyable. */
class ZCNativeProcessFunc : public ZUValidatable {
public:
    /** The allocation companion: coefficient, state and externs blocks of process memory. */
    using ProcessAllocFunc = void (*)(uint8_t* coefficients, uint8_t* states, ZPAPI_PROCESS_MEMORY::ExternStruct* externs);
    static constexpr const char* kAllocSuffix = "_Alloc";
    static constexpr const char* kDeallocSuffix = "_Dealloc";

    ZCNativeProcessFunc();
    /** Loads at once (see LoadProcessFunc). */
    ZCNativeProcessFunc(const FM::ZCStPath& path, const char* name);
    /** Releases a held library. */
    ~ZCNativeProcessFunc() override;
    ZCNativeProcessFunc(const ZCNativeProcessFunc&) = delete;
    ZCNativeProcessFunc& operator=(const ZCNativeProcessFunc&) = delete;

    /** Releases a library held from an earlier load; opens the library (-1012 no such path, -2002 not
        loadable), resolves the companions (each name cut at 63 characters; missing ones stay
        null) and the main function (-2003 when missing, the library then still held). Answers
        the status. */
    int32_t LoadProcessFunc(const FM::ZCStPath& path, const char* name);
    /** Releases the library, clears the three functions; status -7. */
    void UnloadProcessFunc();

    /** A function that must exist: null while the status is not 0; otherwise the status becomes
        the lookup's (0 or -2003). */
    void* GetAFunc(const char* name);
    /** A function that may be missing, or null; the status is not touched. */
    void* GetAFuncIfExists(const char* name) const;

    void* GetMainProcessFunc() const { return main_; }
    void* GetProcessAllocFunc() const { return alloc_; }
    void* GetProcessDeallocFunc() const { return dealloc_; }
    /** Calls the allocation function when there is one. */
    void CallAllocForProcessFunc(uint8_t* coefficients, uint8_t* states, ZPAPI_PROCESS_MEMORY::ExternStruct* externs) const;

    int32_t GetStatus() const { return GetErrorCode(); }
    const FM::ZCStPath& GetPath() const { return path_; }
    bool IsLibraryLoaded() const { return library_ != nullptr; }

private:
    void* ResolveCompanion(const char* name, const char* suffix) const;

    FM::ZCStPath path_;
    ZTNativeDLLRefType* library_ = nullptr;
    void* main_ = nullptr;
    void* alloc_ = nullptr;
    void* dealloc_ = nullptr;
};

} // namespace qrQuarviV12_6_0_140
