/*
 * Forwards a plug-in's buffer and execution requests to the process memory object behind fMemory,
 * and answers its capability questions by writing a constant or a function address through the
 * caller's out pointer. The return value is a status and the real answer travels in the out
 * parameter, except in ChainBuffers, which returns the pointer itself. Calls that carry a child
 * pass it on unchanged as the first argument, so finding that child's memory is left to fMemory.
 */
#include "hostrel/host/ZCCallBackNative.h"

#include "hostrel/host/DSPConverters.h"
#include "hostrel/host/ZCProcessMemoryNative.h"

namespace qrQuarviV12_6_0_140 {

BUFFER_HEADER* ZCCallBackNative::ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) {
    return fMemory->ChainBuffers(a, b);
}

int32_t ZCCallBackNative::GetHostSupportsGFSDLLs(bool* supports) {
    *supports = false;
    return 0;
}

// The status is 0 whatever the memory object did with the chain. Execute_StandBy differs only in
// calling the variant that does not switch the coefs.
int32_t ZCCallBackNative::Execute_RealTime(BUFFER_HEADER* chain) {
    fMemory->ExecuteAndSwitchCoefs(chain);
    return 0;
}

int32_t ZCCallBackNative::Execute_StandBy(BUFFER_HEADER* chain) {
    fMemory->ExecuteDontSwitchCoefs(chain);
    return 0;
}

int32_t ZCCallBackNative::DisposeBuffer(BUFFER_HEADER* chain) {
    fMemory->DisposeBufferChain(chain);
    return 0;
}

// request is dereferenced without a test, so it must not be null. The status is 0 in every case,
// so a caller has to judge the outcome by *buffer.
int32_t ZCCallBackNative::CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer) {
    *buffer = fMemory->CreateNewBuffer(*request);
    return 0;
}

int32_t ZCCallBackNative::GetConvertFrac(ZTConvertFrac* converter) {
    *converter = &Double_to_DSP;
    return 0;
}

int32_t ZCCallBackNative::GetConvertInt(ZTConvertInt* converter) {
    *converter = &Long_to_DSP;
    return 0;
}

int32_t ZCCallBackNative::GetUnConvertFrac(ZTUnConvertFrac* converter) {
    *converter = &DSP_to_Double;
    return 0;
}

int32_t ZCCallBackNative::GetUnConvertInt(ZTUnConvertInt* converter) {
    *converter = &DSP_to_Long;
    return 0;
}

// Shares the ZTConvertFrac type with GetConvertFrac, so the compiler would accept Double_to_DSP
// here as well; the two have to be kept apart by hand.
int32_t ZCCallBackNative::GetConvertFix(ZTConvertFrac* converter) {
    *converter = &Double_to_DSPFix;
    return 0;
}

int32_t ZCCallBackNative::GetUnConvertFix(ZTUnConvertFrac* converter) {
    *converter = &DSPFix_to_Double;
    return 0;
}

int32_t ZCCallBackNative::GetConvertDFrac(ZTConvertDFrac* converter) {
    *converter = &Double_to_DNative;
    return 0;
}

int32_t ZCCallBackNative::GetUnConvertDFrac(ZTUnConvertDFrac* converter) {
    *converter = &DNative_to_Double;
    return 0;
}

int32_t ZCCallBackNative::GetHardwareType(uint32_t* type) {
    *type = kHardwareType;
    return 0;
}

int32_t ZCCallBackNative::GetWordSize(int32_t* size) {
    *size = kWordSize;
    return 0;
}

int32_t ZCCallBackNative::CopyStatesSaved() {
    fMemory->CopyStatesSaved();
    return 0;
}

int32_t ZCCallBackNative::AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request,
                                                        ProcessMemory::ZSProcessMemoryAllocationResult* result) {
    // Unlike the buffer calls, this hands back the status of fMemory itself. Both pointers are
    // turned into references, so neither may be null.
    return fMemory->AllocateProcessMemoryForChild(*request, *result);
}

int32_t ZCCallBackNative::DisposeProcessMemoryForChild(int64_t child) {
    return fMemory->DeallocateProcessMemoryForChild(child);
}

int32_t ZCCallBackNative::CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request, BUFFER_HEADER** buffer) {
    *buffer = fMemory->CreateNewBufferForChild(child, *request);
    return 0;
}

int32_t ZCCallBackNative::DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain) {
    fMemory->DisposeBufferChainForChild(child, chain);
    return 0;
}

int32_t ZCCallBackNative::Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain) {
    fMemory->ExecuteDontSwitchCoefsForChild(child, chain);
    return 0;
}

int32_t ZCCallBackNative::Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain) {
    fMemory->ExecuteAndSwitchCoefsForChild(child, chain);
    return 0;
}

int32_t ZCCallBackNative::SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function) {
    fMemory->SetDeallocFuncForChild(child, function);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
