#pragma once
// Host callback answers for in-process processing: buffer requests go to the instance's native
// process memory; converters, hardware type and word size are answered here.
#include "hostrel/host/ZCCallBackCommon.h"

namespace qrQuarviV12_6_0_140 {

namespace ProcessMemory {
class ZCProcessMemoryNative;
}

class HOSTREL_API ZCCallBackNative : public ZCCallBackCommon {
public:
    static constexpr uint32_t kHardwareType = 3509;
    static constexpr int32_t kWordSize = 4;

    explicit ZCCallBackNative(ProcessMemory::ZCProcessMemoryNative& memory) : fMemory(&memory) {}

    BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) override;
    int32_t GetHostSupportsGFSDLLs(bool* supports) override;
    int32_t Execute_RealTime(BUFFER_HEADER* chain) override;
    int32_t Execute_StandBy(BUFFER_HEADER* chain) override;
    int32_t DisposeBuffer(BUFFER_HEADER* chain) override;
    int32_t CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer) override;
    int32_t GetConvertFrac(ZTConvertFrac* converter) override;
    int32_t GetConvertInt(ZTConvertInt* converter) override;
    int32_t GetUnConvertFrac(ZTUnConvertFrac* converter) override;
    int32_t GetUnConvertInt(ZTUnConvertInt* converter) override;
    int32_t GetConvertFix(ZTConvertFrac* converter) override;
    int32_t GetUnConvertFix(ZTUnConvertFrac* converter) override;
    int32_t GetConvertDFrac(ZTConvertDFrac* converter) override;
    int32_t GetUnConvertDFrac(ZTUnConvertDFrac* converter) override;
    int32_t GetHardwareType(uint32_t* type) override;
    int32_t GetWordSize(int32_t* size) override;
    int32_t CopyStatesSaved() override;
    int32_t AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request,
                                          ProcessMemory::ZSProcessMemoryAllocationResult* result) override;
    int32_t DisposeProcessMemoryForChild(int64_t child) override;
    int32_t CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request, BUFFER_HEADER** buffer) override;
    int32_t DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain) override;
    int32_t Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain) override;
    int32_t Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain) override;
    int32_t CallProcessSideFunc(int64_t, int64_t) override { return 0; }
    int32_t SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function) override;

    ProcessMemory::ZCProcessMemoryNative& GetProcessMemory() const { return *fMemory; }

private:
    ProcessMemory::ZCProcessMemoryNative* fMemory; // not owned
};

} // namespace qrQuarviV12_6_0_140
