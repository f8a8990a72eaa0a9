#pragma once
// An algorithm's side of the host execution callback: the callback and its reference value, the
// word format the host asked for, and the buffer operations over process memory.
#include <cstdint>
#include <span>

#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

/** Every buffer it obtains is returned to the caller (who sends and frees it) or sent and freed
    before the operation returns. Runs on its caller's thread; the host serialises the callback.
    No buffer operation before SetExecCallBack. */
class ZCProcessMemoryLink final {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

    static constexpr int kDefaultWordSize = 4;

    // Binding.

    /** Stores the callback, resets processor type, word size and converters to their defaults,
        then asks the host for each (11, 12, 7, 8, 20, 9, 10, 21, 13, 14); 0. */
    int SetExecCallBack(ZTExecCallBack callback, int64_t refCon);
    ZTExecCallBack GetExecCallBack() const { return fCallback; }
    int64_t GetExecRefcon() const { return fRefCon; }
    int GetProcessorType() const { return fProcessorType; }
    void SetProcessorType(int type) { fProcessorType = type; }
    int GetDSPWordSize() const { return fWordSize; }
    const ZSConverters& Converters() const { return fConverters; }
    /** Any other operation of the callback; -1 without a callback. */
    int Call(int operation, void* a, void* b, void* c) const;

    // Memory-operation codes: write = base, read = base + 1, read-write = base + 2, and a fourth
    // = base + 4.
    void SetMemOperationEnums(int base) { fOperationBase = base; }
    int WriteOperation() const { return fOperationBase; }
    int ReadOperation() const { return fOperationBase + 1; }
    int ReadWriteOperation() const { return fOperationBase + 2; }
    int FirstWordOperation() const { return fOperationBase + 4; }

    // Areas.
    void SetStatesOfs(int offset) { fStatesOffset = offset; }
    int GetStatesOfs() const { return fStatesOffset; }
    void SetCoefsOfs(int offset) { fCoefsOffset = offset; }
    int GetCoefsOfs() const { return fCoefsOffset; }

    // Buffers.

    /** Operation 5; null when the host answers non-zero. */
    Buffer* NewBuffer(int space, int operation, int coefFlag, int address, int count, int64_t extRefCon) const;
    /** 0 for a null chain; else the callback with the code (0 or 1). */
    int SendBuffers(Buffer* chain, int operation) const;
    /** Operation 3; null when the host refuses (both buffers then stay the caller's). */
    Buffer* ChainBufs(Buffer* first, Buffer* second) const;
    /** Operation 3; when the host refuses, both buffers are freed and the answer is null. */
    Buffer* ChainOrFree(Buffer* first, Buffer* second) const;
    /** Operation 4 (0 for null); the reference becomes null. */
    int FreeBuffers(Buffer*& chain) const;
    /** 0 for a null chain; sends with the code first when `send`, then frees; the free's result. */
    int SendAndFreeBuffers(Buffer*& chain, int operation, bool send) const;

    // States, written at once.

    /** A state buffer of one word at state offset + index, sent and freed; null. */
    Buffer* InitOneState(int index, int32_t value) const;
    Buffer* InitOneState(int index, float value) const;
    Buffer* InitStatesBuffer(int index, std::span<const int32_t> values) const;
    Buffer* InitStatesBuffer(int index, std::span<const double> values) const;
    /** Null while processing is inactive; else a state buffer at state offset + index. */
    Buffer* PrepareStatesBuffer(bool processActive, int operation, int index, int count) const;

private:
    template <typename Value> Buffer* writeStates(int index, std::span<const Value> values) const;
    void askConverters();
    template <typename Slot> void ask(int operation, Slot& slot) const;

    ZTExecCallBack fCallback = nullptr;
    int64_t fRefCon = 0;
    int fProcessorType = 0;
    int fWordSize = kDefaultWordSize;
    ZSConverters fConverters;
    int fOperationBase = 0;
    int fStatesOffset = 0;
    int fCoefsOffset = 0;
};

} // namespace qrQuarviV12_6_0_140
