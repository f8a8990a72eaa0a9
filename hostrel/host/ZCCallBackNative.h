/*
 * Turns the plug-in's callbacks either into a call on one shared process memory object or into a
 * value stored through an out pointer by Answer. The class adds no state beyond the memory
 * pointer, so its answers to the capability questions stay the same for the object's whole life.
 * GetProcessMemory hands the same memory object to the rest of the host, so buffers requested by
 * callback and work done directly on that reference meet in one place.
 */
#pragma once
// Host callback answers for in-process processing: buffer requests go to the instance's native
// process memory; converters, hardware type and word size are answered here.
// On the plug-in's threads (its GUI on the main thread, the unit's parameter queue), never the
// render thread.
#include "hostrel/host/DSPConverters.h"
#include "hostrel/host/ZCCallBackCommon.h"
#include "hostrel/host/ZCProcessMemoryNative.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCCallBackNative : public ZCCallBackCommon {
public:
    // Constants of the class rather than of an instance, so host code can read the reported values
    // without a callback object.
    static constexpr uint32_t kHardwareType = 3509;
    static constexpr int32_t kWordSize = 4;

    // Takes a reference, so the pointer kept from it needs no null test later. Only the address is
    // stored: memory must outlive this object.
    explicit ZCCallBackNative(ProcessMemory::ZCProcessMemoryNative& memory) : fMemory(&memory) {}

    BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) override {
        return fMemory->ChainBuffers(a, b);
    }
    int32_t GetHostSupportsGFSDLLs(bool* supports) override { return Answer(supports, false); }
    int32_t Execute_RealTime(BUFFER_HEADER* chain) override {
        fMemory->ExecuteAndSwitchCoefs(chain);
        return 0;
    }
    int32_t Execute_StandBy(BUFFER_HEADER* chain) override {
        fMemory->ExecuteDontSwitchCoefs(chain);
        return 0;
    }
    int32_t DisposeBuffer(BUFFER_HEADER* chain) override {
        fMemory->DisposeBufferChain(chain);
        return 0;
    }
    int32_t CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer) override {
        // The argument is evaluated before Answer runs, so *buffer is written only once
        // CreateNewBuffer has returned; if that call throws, *buffer keeps its old value.
        return Answer(buffer, fMemory->CreateNewBuffer(*request));
    }
    int32_t GetConvertFrac(ZTConvertFrac* converter) override { return Answer(converter, &Double_to_DSP); }
    int32_t GetConvertInt(ZTConvertInt* converter) override { return Answer(converter, &Long_to_DSP); }
    int32_t GetUnConvertFrac(ZTUnConvertFrac* converter) override {
        return Answer(converter, &DSP_to_Double);
    }
    int32_t GetUnConvertInt(ZTUnConvertInt* converter) override { return Answer(converter, &DSP_to_Long); }
    int32_t GetConvertFix(ZTConvertFrac* converter) override { return Answer(converter, &Double_to_DSPFix); }
    int32_t GetUnConvertFix(ZTUnConvertFrac* converter) override {
        return Answer(converter, &DSPFix_to_Double);
    }
    int32_t GetConvertDFrac(ZTConvertDFrac* converter) override {
        return Answer(converter, &Double_to_DNative);
    }
    int32_t GetUnConvertDFrac(ZTUnConvertDFrac* converter) override {
        return Answer(converter, &DNative_to_Double);
    }
    int32_t GetHardwareType(uint32_t* type) override { return Answer(type, kHardwareType); }
    int32_t GetWordSize(int32_t* size) override { return Answer(size, kWordSize); }
    int32_t CopyStatesSaved() override {
        fMemory->CopyStatesSaved();
        return 0;
    }
    int32_t AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request,
                                          ProcessMemory::ZSProcessMemoryAllocationResult* result) override {
        return fMemory->AllocateProcessMemoryForChild(*request, *result);
    }
    int32_t DisposeProcessMemoryForChild(int64_t child) override {
        return fMemory->DeallocateProcessMemoryForChild(child);
    }
    int32_t CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request,
                                    BUFFER_HEADER** buffer) override {
        return Answer(buffer, fMemory->CreateNewBufferForChild(child, *request));
    }
    int32_t DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain) override {
        fMemory->DisposeBufferChainForChild(child, chain);
        return 0;
    }
    int32_t Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain) override {
        fMemory->ExecuteDontSwitchCoefsForChild(child, chain);
        return 0;
    }
    int32_t Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain) override {
        fMemory->ExecuteAndSwitchCoefsForChild(child, chain);
        return 0;
    }
    // Ignores both arguments and runs nothing, but still returns 0, the same status a forwarded
    // call gives.
    int32_t CallProcessSideFunc(int64_t, int64_t) override { return 0; }
    int32_t SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function) override {
        fMemory->SetDeallocFuncForChild(child, function);
        return 0;
    }

    // The const covers only the pointer: the caller gets a mutable reference to the very object
    // the callbacks work on.
    ProcessMemory::ZCProcessMemoryNative& GetProcessMemory() const { return *fMemory; }

private:
    // T comes from the out pointer and V from the value, so a constant or function address is
    // converted to the caller's type by the assignment, and a converter with the wrong signature
    // fails to compile. GetWordSize(&n), for example, stores 4 in n and returns 0. out must not be
    // null.
    template <typename T, typename V> static int32_t Answer(T* out, V value) {
        *out = value;
        return 0;
    }

    ProcessMemory::ZCProcessMemoryNative* fMemory; // not owned
};

} // namespace qrQuarviV12_6_0_140
