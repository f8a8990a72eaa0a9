#pragma once
// The process memory of one plug-in instance: coefficient blocks (two, switched with the running
// process), the state block and its saved copy, the external buffers, and the children of
// chained instances. Writers change it only through buffer chains.
// Allocated and disposed on the main thread with the plug-in's start and teardown; the render
// thread runs PreProcess and PostProcess around each process call; the plug-in's threads (GUI and
// parameters) write through buffer chains.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hostrel/host/HostrelExport.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"

namespace qrQuarviV12_6_0_140::Utils {
class ZCStSharedMemObj;
}

namespace qrQuarviV12_6_0_140::ProcessMemory {

using BUFFER_HEADER = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
using ExternStruct = ZPAPI_PROCESS_MEMORY::ExternStruct;

/** The process code's clean-up: active coefficient block, state block, externs table. */
using ZTDeallocFunc = void (*)(void* coefficients, void* states, ExternStruct* externs);

/** Buffer operations. */
enum EBufferOperation : int32_t { kOpWrite = 0, kOpRead = 1, kOpExchange = 2, kOpFill = 4 };

/** Words of data a buffer carries in its own pool slot. */
constexpr int32_t kSlotDataWords = 10;

struct ZSProcessMemoryAllocationResult {
    uint64_t totalBytes = 0;
    uint64_t coefsBytes = 0;
    uint64_t statesBytes = 0;
    uint64_t externalsBytes = 0;
    void* coefs[2] = {nullptr, nullptr};
    uint32_t* activeCoefsIndex = nullptr; // 0 or 1
    void* states = nullptr;
    void* savedStates = nullptr;
    ExternStruct* externs = nullptr; // null without externals
    ZCFixedString<63> ownerName;
    int64_t allocationID = 0;
    ExtBuffVector externals;
};

class HOSTREL_API ZCProcessMemoryBackEnd {
public:
    static constexpr std::size_t kDefaultAlignment = 64;
    static constexpr std::size_t kReservedChildren = 1000;
    static constexpr int32_t kFirstExternalSpace = 100;
    static constexpr int32_t kLastExternalSpace = 1299;
    static constexpr int32_t kSecondHalfSpace = 500;

    ZCProcessMemoryBackEnd();
    virtual ~ZCProcessMemoryBackEnd();
    ZCProcessMemoryBackEnd(const ZCProcessMemoryBackEnd&) = delete;
    ZCProcessMemoryBackEnd& operator=(const ZCProcessMemoryBackEnd&) = delete;

    /** A new empty object of the same kind, for a child. */
    virtual ZCProcessMemoryBackEnd* NewZCProcessMemoryObj() const;
    virtual void CopyStatesSavedSelf();
    /** The audio thread, right before the process function: adopts a pending coefficient switch. */
    virtual void PreProcess();
    /** The audio thread, right after the process function: refreshes the saved states. */
    virtual void PostProcess();
    virtual void WaitForChildrenSwitch();

    // Request and allocation.
    void SetProcessMemoryRequest(const ZSProcessMemoryRequest& request);
    void SetOwnerNameOfRequest(const char* name) { fOwnerName = name; }
    /** 0; -4002 when the block or a shared-memory external cannot be obtained. */
    int32_t AllocateProcessMemory();
    int32_t CalcProcessMemoryRequirment(const ZSProcessMemoryRequest& request,
                                        ZSProcessMemoryAllocationResult& result) const;
    void DisposeProcessMemory();

    // Buffers.
    void ExecuteDontSwitchCoefs(BUFFER_HEADER* chain);
    /** From the plug-in's threads, never the audio thread: returns once the process sees the
        new coefficients in its active block and both blocks hold them. */
    void ExecuteAndSwitchCoefs(BUFFER_HEADER* chain);
    void CopyStatesSaved();

    // Children.
    int32_t AllocateProcessMemoryForChild(const ZSProcessMemoryRequest& request,
                                          ZSProcessMemoryAllocationResult& result);
    int32_t DeallocateProcessMemoryForChild(int64_t allocationID);
    ZCProcessMemoryBackEnd* FindChildByAllocationID(int64_t allocationID) const;
    void ExecuteDontSwitchCoefsForChild(int64_t allocationID, BUFFER_HEADER* chain);
    void ExecuteAndSwitchCoefsForChild(int64_t allocationID, BUFFER_HEADER* chain);

    void SetDeallocFunc(ZTDeallocFunc function) { fDeallocFunc = function; }
    void SetDeallocFuncForChild(int64_t allocationID, ZTDeallocFunc function);
    void CallDeallocFunc();

    // Addresses.
    void* GetActiveCoefsPtr() const { return fResult.coefs[fActiveCoefs.load()]; }
    void* GetPassiveCoefsPtr() const { return fResult.coefs[1 - fActiveCoefs.load()]; }
    void* GetStatesPtr() const { return fResult.states; }
    void* GetReadStatesPtr() const { return fResult.savedStates; }
    ExternStruct* GetExternsPtr(std::size_t index) const;
    /** Where the buffer's first word lies in process memory; null when its space has no target
        or its word range leaves the target. */
    void* GetDirectMemTarget(const BUFFER_HEADER& header) const;
    void* GetDirectMemTarget(const BUFFER_HEADER& header, int32_t operation) const;
    /** Where a new buffer's data lives: its slot (the words right behind the header), a separate
        block (null when it cannot be had) or process memory in place. */
    void* GetTarget(BUFFER_HEADER& header) const;
    /** The buffer's data is a block of its own beyond its slot's words, freed with the buffer. */
    bool NeedsSeparateData(const BUFFER_HEADER& header) const;

    // Switching.
    void MarkForSwitch() { fNextCoefs.store(1 - fActiveCoefs.load()); }
    void SwitchCoefs() { fActiveCoefs.store(fNextCoefs.load()); }
    void RecursiveSwitchCoefs();
    void SwitchChildren() { fActiveChildren.store(fRequestedChildren.load()); }
    static bool IsSwitchNeededForSingleBuffer(const BUFFER_HEADER& header);
    bool MarkIfSwitchNeededForSingleBuffer(const BUFFER_HEADER& header);
    void CopyBufferCoefsActiveToPassive(const BUFFER_HEADER& header);
    void CopyChildrenActiveToPassive();

    // Accessors.
    const ZSProcessMemoryRequest& GetProcessMemoryRequest() const { return fRequest; }
    const ZSProcessMemoryAllocationResult& GetProcessMemoryAllocationResult() const { return fResult; }
    const ExtBuffVector& GetExternalRequests() const { return fRequest.extBuffs; }
    std::size_t GetAllocatedSize() const { return fBlock.GetPtrSize(); }
    std::size_t GetExternalsAlignment() const { return fExternalsAlignment; }
    bool IsProcessRunning() const { return fProcessRunning->load() != 0; }
    const std::vector<ZCProcessMemoryBackEnd*>& GetActiveChildrenVec() const;
    const std::vector<ZCProcessMemoryBackEnd*>& GetPassiveChildrenVec() const;
    ZCProcessMemoryBackEnd* GetParent() const { return fParent; }
    BUFFER_HEADER* GetPendingSwitchChain() const { return fPendingSwitch.load(); }

    void SetAlignments(std::size_t alignment, std::size_t externalsAlignment);
    void SetStatesDoubleBuffering(bool on) { fStatesDoubleBuffering = on; }
    void SetProcessRunningPtr(std::atomic<uint8_t>* flag) { fProcessRunning = flag != nullptr ? flag : &fOwnRunning; }
    static bool IsSimpleSharedMemory(ZCFourCC code) { return (uint32_t(code) >> 24) == 'S'; }
    /** The name of a simple-shared-memory external of this process: "qrExtMem_", the code's four
        characters, the process id and a random part, so no other party can guess or pre-create it. */
    static ZCFixedString<255> MakeSharedMemoryName(ZCFourCC code);

    static unsigned GetTraceProcessMemoryLevel();
    static void SetTraceTraceProcessMemory(unsigned level);
    /** The reports composed at trace level above 0; empty otherwise. */
    const std::string& GetLastReport() const { return fLastReport; }

    static ZCProcessMemoryBackEnd* OwnerOf(const BUFFER_HEADER& header) {
        return reinterpret_cast<ZCProcessMemoryBackEnd*>(header.refCon);
    }

private:
    using ChildList = std::vector<ZCProcessMemoryBackEnd*>;

    ZCProcessMemoryBackEnd* Top();
    int32_t LayOutExternals(unsigned char* tableStart);
    void ExecuteOne(BUFFER_HEADER& header);
    /** A read of the states space while the audio thread keeps a saved copy of them. */
    bool ReadsSavedStates(const BUFFER_HEADER& header) const;
    /** A write of the states space: its words reach the states when the buffer is executed. */
    static bool WritesStates(const BUFFER_HEADER& header);
    /** The buffer's data is not process memory itself but its slot or a block of its own. */
    bool CarriesData(const BUFFER_HEADER& header) const;
    /** The buffer's words of the saved states into `data`, under the saved-states lock. */
    void CopySavedStates(const BUFFER_HEADER& header, void* data) const;
    /** `words` of `data` into the states at `target`, each whole, under the saved-states lock. */
    void WriteStates(int32_t* target, const int32_t* data, int32_t words) const;
    void CopyStatesToSaved();
    bool InTarget(int32_t space, int64_t external, int64_t firstWord, int64_t words) const;
    std::size_t TargetWords(int32_t space, int64_t external) const;
    void ComposeRequestReport();
    void ComposeAllocationReport();
    ChildList& ActiveChildren() { return fChildren[fActiveChildren.load()]; }
    ChildList& PassiveChildren() { return fChildren[1 - fActiveChildren.load()]; }

    ZSProcessMemoryRequest fRequest;
    ZCFixedString<63> fOwnerName;
    ZSProcessMemoryAllocationResult fResult;
    ChildList fChildren[2];
    std::atomic<uint32_t> fActiveChildren{0};
    std::atomic<uint32_t> fRequestedChildren{0};
    std::size_t fAlignment = kDefaultAlignment;
    std::size_t fExternalsAlignment = kDefaultAlignment;
    std::atomic<uint32_t> fActiveCoefs{0};
    std::atomic<uint32_t> fNextCoefs{0};
    uint32_t fSwitchTarget = 0; // the block a writer's chain filled; under the writers' lock
    std::atomic<uint8_t> fOwnRunning{0};
    std::atomic<uint8_t>* fProcessRunning = &fOwnRunning;
    bool fStatesDoubleBuffering = true;
    Utils::ZCStMemObj fBlock;
    ZTDeallocFunc fDeallocFunc = nullptr;
    std::vector<std::unique_ptr<Utils::ZCStSharedMemObj>> fSharedObjects;
    ZCProcessMemoryBackEnd* fParent = nullptr;
    std::atomic<BUFFER_HEADER*> fPendingSwitch{nullptr};
    std::atomic<uint8_t> fPreProcessing{0};
    // Writers (GUI and parameter threads) take turns, so no switch publishes another writer's
    // half-written passive block; the audio thread never takes it.
    std::mutex fWriters;
    // Guards the saved copy of the states against the audio thread's refresh, which only tries it.
    mutable std::mutex fSavedStatesLock;
    std::string fLastReport;
};

} // namespace qrQuarviV12_6_0_140::ProcessMemory
