#include "quarvilib/runtime/ZCProcessMemoryLink.h"

#include <cstddef>

namespace qrQuarviV12_6_0_140 {

using namespace ZPAPI_PROCESS_MEMORY;

int ZCProcessMemoryLink::SetExecCallBack(ZTExecCallBack callback, int64_t refCon) {
    fProcessorType = 0;
    fWordSize = kDefaultWordSize;
    fConverters = ZSConverters();
    fCallback = callback;
    fRefCon = refCon;
    Call(kGetProcessorType, nullptr, nullptr, &fProcessorType);
    Call(kGetDSPWordSize, nullptr, nullptr, &fWordSize);
    askConverters();
    return 0;
}

template <typename Slot> void ZCProcessMemoryLink::ask(int operation, Slot& slot) const {
    Call(operation, nullptr, nullptr, &slot);
}

void ZCProcessMemoryLink::askConverters() {
    ask(kGetConvertFrac, fConverters.convertFrac);
    ask(kGetConvertInt, fConverters.convertInt);
    ask(kGetConvertDFrac, fConverters.convertDFrac);
    ask(kGetUnConvertFrac, fConverters.unconvertFrac);
    ask(kGetUnConvertInt, fConverters.unconvertInt);
    ask(kGetUnConvertDFrac, fConverters.unconvertDFrac);
    fConverters.convertFrac2 = fConverters.convertFrac;
    if (Call(kGetConvertFrac2, nullptr, nullptr, &fConverters.convertFrac2) != 0)
        fConverters.convertFrac2 = fConverters.convertFrac;
    fConverters.unconvertFrac2 = fConverters.unconvertFrac;
    if (Call(kGetUnConvertFrac2, nullptr, nullptr, &fConverters.unconvertFrac2) != 0)
        fConverters.unconvertFrac2 = fConverters.unconvertFrac;
}

int ZCProcessMemoryLink::Call(int operation, void* a, void* b, void* c) const {
    return fCallback != nullptr ? fCallback(operation, fRefCon, a, b, c) : -1;
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::NewBuffer(int space, int operation, int coefFlag, int address,
                                                            int count, int64_t extRefCon) const {
    Buffer request;
    request.memSpace = space;
    request.operation = operation;
    request.coefFlag = coefFlag;
    request.refCon = fRefCon;
    request.extRefCon = extRefCon;
    request.address = address;
    request.count = count;
    Buffer* buffer = nullptr;
    if (Call(kNewBuffer, &request, nullptr, &buffer) != 0) return nullptr;
    return buffer;
}

int ZCProcessMemoryLink::SendBuffers(Buffer* chain, int operation) const {
    return chain != nullptr ? Call(operation, chain, nullptr, nullptr) : 0;
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::ChainBufs(Buffer* first, Buffer* second) const {
    Buffer* chain = nullptr;
    if (Call(kJoinBuffers, first, second, &chain) != 0) return nullptr;
    return chain;
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::ChainOrFree(Buffer* first, Buffer* second) const {
    Buffer* chain = ChainBufs(first, second);
    if (chain == nullptr) {
        FreeBuffers(first);
        FreeBuffers(second);
    }
    return chain;
}

int ZCProcessMemoryLink::FreeBuffers(Buffer*& chain) const {
    if (chain == nullptr) return 0;
    const int result = Call(kDisposeBuffer, chain, nullptr, nullptr);
    chain = nullptr;
    return result;
}

int ZCProcessMemoryLink::SendAndFreeBuffers(Buffer*& chain, int operation, bool send) const {
    if (chain == nullptr) return 0;
    if (send) SendBuffers(chain, operation);
    return FreeBuffers(chain);
}

namespace {

int ConvertOne(const ZSConverters& converters, int32_t value, void* address) {
    return converters.convertInt(value, address);
}

int ConvertOne(const ZSConverters& converters, double value, void* address) {
    return converters.convertFrac(value, address);
}

} // namespace

template <typename Value>
ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::writeStates(int index, std::span<const Value> values) const {
    Buffer* buffer = NewBuffer(kStatesSpace, WriteOperation(), 0, fStatesOffset + index, int(values.size()), 0);
    if (buffer == nullptr) return nullptr;
    auto* at = static_cast<std::byte*>(buffer->data);
    for (const Value value : values) at += ConvertOne(fConverters, value, at);
    SendAndFreeBuffers(buffer, kExecuteRealTime, true);
    return nullptr;
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::InitOneState(int index, int32_t value) const {
    return writeStates(index, std::span<const int32_t>(&value, 1));
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::InitOneState(int index, float value) const {
    const double asDouble = value;
    return writeStates(index, std::span<const double>(&asDouble, 1));
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::InitStatesBuffer(int index, std::span<const int32_t> values) const {
    return writeStates(index, values);
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::InitStatesBuffer(int index, std::span<const double> values) const {
    return writeStates(index, values);
}

ZCProcessMemoryLink::Buffer* ZCProcessMemoryLink::PrepareStatesBuffer(bool processActive, int operation, int index,
                                                                      int count) const {
    if (!processActive) return nullptr;
    return NewBuffer(kStatesSpace, operation, 0, fStatesOffset + index, count, 0);
}

} // namespace qrQuarviV12_6_0_140
