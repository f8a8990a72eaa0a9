/*
 * Lays out one block of memory per object, with two coefs blocks, the live states, a saved copy of
 * them and the externals, and applies chains of buffers to it while the audio thread runs. Writers
 * fill the passive coefs block, mark its owner and wait until PreProcess has made that block the
 * active one. The lists of children are doubled and switched in a similar way. The top of the tree
 * holds the writers' lock and the pending chain for all objects below it, while each object guards
 * its own saved states, which PostProcess refreshes.
 */
#include "hostrel/host/ZCProcessMemoryBackEnd.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <unistd.h>

#include "hostrel/host/ZCStSharedMemObj.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/threads/ThreadFunctions.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

namespace {

constexpr std::size_t kTableEntryBytes = sizeof(ExternStruct);
// Limit for each of the two reports: fLastReport holds at most 2 * 2047 = 4094 characters after an
// allocation.
constexpr std::size_t kReportCapacity = 2047;
std::atomic<unsigned> kTraceProcessMemory{0};

constexpr uint32_t kLMEM = MakeFourCC("LMEM");

unsigned char* AlignUp(unsigned char* at, std::size_t alignment) {
    // 0 and 1 mean no alignment, and returning here keeps 0 out of the modulo. Otherwise 0x1003
    // with alignment 16 leaves 3 and moves up by 13 to 0x1010.
    if (alignment <= 1) return at;
    const auto address = reinterpret_cast<uintptr_t>(at);
    const uintptr_t rest = address % alignment;
    return rest == 0 ? at : at + (alignment - rest);
}

/** Words of one external's data in the block (both halves of an 'LMEM' one); 0 for Count <= 0. */
uint64_t ExternalWords(const sEXT_BUFF& external) {
    // Tested before the cast, since a negative Count would turn into a huge unsigned number. An
    // 'LMEM' external with Count 100 takes 200 words.
    if (external.Count <= 0) return 0;
    const uint64_t words = uint64_t(external.Count);
    return uint32_t(external.MemSpace) == kLMEM ? 2 * words : words;
}

// Has no time limit: another thread must make the condition false, which is why the waits for a
// switch also test IsProcessRunning.
void YieldWhile(const auto& condition) {
    while (condition()) qrThread::yield();
}

int32_t* Words(void* at) {
    return static_cast<int32_t*>(at);
}

} // namespace

ZCProcessMemoryBackEnd::ZCProcessMemoryBackEnd() {
    fChildren[0].reserve(kReservedChildren);
    fChildren[1].reserve(kReservedChildren);
}

ZCProcessMemoryBackEnd::~ZCProcessMemoryBackEnd() {
    DisposeProcessMemory();
    // Both lists hold the same pointers between switches, so only the active one is walked;
    // deleting through both would free each child twice.
    for (ZCProcessMemoryBackEnd* child : ActiveChildren()) delete child;
}

ZCProcessMemoryBackEnd* ZCProcessMemoryBackEnd::NewZCProcessMemoryObj() const {
    return new ZCProcessMemoryBackEnd();
}

void ZCProcessMemoryBackEnd::SetProcessMemoryRequest(const ZSProcessMemoryRequest& request) {
    fRequest = request;
}

void ZCProcessMemoryBackEnd::SetAlignments(std::size_t alignment, std::size_t externalsAlignment) {
    fAlignment = alignment;
    fExternalsAlignment = externalsAlignment;
}

int32_t ZCProcessMemoryBackEnd::CalcProcessMemoryRequirment(const ZSProcessMemoryRequest& request,
                                                            ZSProcessMemoryAllocationResult& result) const {
    const uint64_t externalsCount = request.extBuffs.size();
    result.coefsBytes = 4 * request.numCoefs;
    result.statesBytes = 4 * request.numStates;
    result.externalsBytes = kTableEntryBytes * externalsCount;
    for (const sEXT_BUFF& external : request.extBuffs)
        if (!IsSimpleSharedMemory(external.MemSpace)) result.externalsBytes += 4 * ExternalWords(external);
    // Five alignments cover the five AlignUp calls of AllocateProcessMemory, and each external has
    // one of its own in reserve. With 10 coefs, 6 states, no externals and alignment 16: 0 + 2 *
    // 40 + 2 * 24 + 5 * 16 = 208 bytes. Simple shared externals add no data bytes, as their data
    // lives outside the block.
    result.totalBytes = result.externalsBytes + 2 * result.coefsBytes + 2 * result.statesBytes + 5 * fAlignment +
                        externalsCount * fExternalsAlignment;
    return 0;
}

int32_t ZCProcessMemoryBackEnd::AllocateProcessMemory() {
    DisposeProcessMemory();
    CalcProcessMemoryRequirment(fRequest, fResult);
    if (fBlock.ResizePtr(fResult.totalBytes) != 0 || fBlock.GetPtrSize() != fResult.totalBytes) {
        fBlock.DisposePtr();
        return eMemNewTPtrFailed;
    }
    auto* start = static_cast<unsigned char*>(fBlock.GetPtr());
    if (start != nullptr) std::memset(start, 0, fResult.totalBytes);
    unsigned char* at = AlignUp(start, fAlignment);
    fResult.coefs[0] = at;
    at = AlignUp(at + fResult.coefsBytes, fAlignment);
    fResult.coefs[1] = at;
    at = AlignUp(at + fResult.coefsBytes, fAlignment);
    fResult.states = at;
    at = AlignUp(at + fResult.statesBytes, fAlignment);
    fResult.savedStates = at;
    at = AlignUp(at + fResult.statesBytes, fAlignment);
    // A copy: LayOutExternals writes Offset, refCon and localOfs into it, and the request keeps
    // the values it came with.
    fResult.externals = fRequest.extBuffs;
    fResult.externs = fRequest.extBuffs.empty() ? nullptr : reinterpret_cast<ExternStruct*>(at);
    if (fResult.externs != nullptr) {
        const int32_t laidOut = LayOutExternals(at);
        if (laidOut != 0) {
            DisposeProcessMemory();
            return laidOut;
        }
    }
    // Gives the address of the live index, not its value, so a reader of the result follows later
    // switches. The address belongs to this object and ends with it.
    fResult.activeCoefsIndex = reinterpret_cast<uint32_t*>(&fActiveCoefs);
    fResult.ownerName = fOwnerName;
    fResult.allocationID = fRequest.execRefCon;
    if (GetTraceProcessMemoryLevel() > 0) {
        ComposeRequestReport();
        ComposeAllocationReport();
    }
    return 0;
}

int32_t ZCProcessMemoryBackEnd::LayOutExternals(unsigned char* tableStart) {
    unsigned char* data = tableStart + kTableEntryBytes * fResult.externals.size();
    for (std::size_t i = 0; i < fResult.externals.size(); ++i) {
        sEXT_BUFF& external = fResult.externals[i];
        ExternStruct& entry = fResult.externs[i];
        entry = ExternStruct();
        const uint64_t bytes = 4 * ExternalWords(external);
        external.Offset = 0;
        // The index is what GetDirectMemTarget expects in extRefCon. localOfs stays -1 for an
        // empty external and for one in shared memory.
        external.refCon = int64_t(i);
        external.localOfs = -1;
        if (bytes == 0) continue;
        entry.sizeInBytes = int32_t(bytes);
        if (IsSimpleSharedMemory(external.MemSpace)) {
            try {
                // Asks for fExternalsAlignment extra bytes so that the aligned start still has
                // room for all the data. fSharedObjects owns the object and keeps the memory
                // behind entry.data until DisposeProcessMemory.
                auto object = std::make_unique<Utils::ZCStSharedMemObj>(
                    MakeSharedMemoryName(external.MemSpace).c_str(), int64_t(fExternalsAlignment + bytes), nullptr,
                    Utils::ZCStSharedMemObj::kCreateExclusive);
                entry.data = AlignUp(static_cast<unsigned char*>(object->GetPtr()), fExternalsAlignment);
                fSharedObjects.push_back(std::move(object));
            } catch (const std::exception&) {
                return eMemNewTPtrFailed;
            }
            continue;
        }
        data = AlignUp(data, fExternalsAlignment);
        entry.data = data;
        external.localOfs = data - tableStart;
        data += bytes;
    }
    return 0;
}

ZCFixedString<255> ZCProcessMemoryBackEnd::MakeSharedMemoryName(ZCFourCC code) {
    // The serial separates names within the process, the process id separates running processes,
    // and the random words make it unlikely to meet a name left behind by an earlier process.
    // Creation is exclusive, so a name already taken would fail the allocation.
    static std::atomic<uint64_t> serial{0};
    std::random_device device;
    char text[256];
    std::snprintf(text, sizeof text, "qrExtMem_%s_%d_%08x%08x_%llu", code.GetString().c_str(), int(::getpid()),
                  unsigned(device()), unsigned(device()), static_cast<unsigned long long>(serial.fetch_add(1)));
    return ZCFixedString<255>(text);
}

void ZCProcessMemoryBackEnd::DisposeProcessMemory() {
    // Composed before the reset below, which clears the name and the ID. totalBytes is 0 once
    // disposed, so a repeated call reports nothing.
    if (fResult.totalBytes != 0 && GetTraceProcessMemoryLevel() > 0)
        fLastReport = std::string("Disposing Process memory allocations for ") + fResult.ownerName.c_str() +
                      "\nAllocationID: " + std::to_string(fResult.allocationID);
    // Runs first because the function receives pointers into the block and the externs table,
    // which the next lines release.
    CallDeallocFunc();
    for (auto& object : fSharedObjects) object->remove_shared_memory();
    fSharedObjects.clear();
    fBlock.DisposePtr();
    fResult = ZSProcessMemoryAllocationResult();
}

void ZCProcessMemoryBackEnd::CallDeallocFunc() {
    const ZTDeallocFunc function = fDeallocFunc;
    // Cleared before the call, so one registration leads to at most one call, even if the function
    // comes back into disposal.
    fDeallocFunc = nullptr;
    if (function != nullptr) function(GetActiveCoefsPtr(), fResult.states, fResult.externs);
}

void ZCProcessMemoryBackEnd::SetDeallocFuncForChild(int64_t allocationID, ZTDeallocFunc function) {
    if (ZCProcessMemoryBackEnd* child = FindChildByAllocationID(allocationID)) child->SetDeallocFunc(function);
}

ExternStruct* ZCProcessMemoryBackEnd::GetExternsPtr(std::size_t index) const {
    return fResult.externs != nullptr && index < fResult.externals.size() ? fResult.externs + index : nullptr;
}

// Targets.

std::size_t ZCProcessMemoryBackEnd::TargetWords(int32_t space, int64_t external) const {
    if (space == ZPAPI_PROCESS_MEMORY::kCoefsSpace) return fResult.coefsBytes / 4;
    if (space == ZPAPI_PROCESS_MEMORY::kStatesSpace) return fResult.statesBytes / 4;
    if (external < 0 || uint64_t(external) >= fResult.externals.size()) return 0;
    const sEXT_BUFF& description = fResult.externals[std::size_t(external)];
    const uint64_t words = ExternalWords(description);
    // Only one half of an 'LMEM' external is addressable at a time: with Count 100 it has 200
    // words, but a buffer may cover at most 100, since the second half is reached through its own
    // memory space.
    return uint32_t(description.MemSpace) == kLMEM ? words / 2 : words;
}

bool ZCProcessMemoryBackEnd::InTarget(int32_t space, int64_t external, int64_t firstWord, int64_t words) const {
    // The end may equal the size: with 10 words, address 8 and count 2 pass, count 3 does not. The
    // sum is formed in 64 bits, where two 32-bit values cannot wrap round.
    return firstWord >= 0 && words >= 0 && uint64_t(firstWord + words) <= TargetWords(space, external);
}

void* ZCProcessMemoryBackEnd::GetDirectMemTarget(const BUFFER_HEADER& header) const {
    return GetDirectMemTarget(header, header.operation);
}

void* ZCProcessMemoryBackEnd::GetDirectMemTarget(const BUFFER_HEADER& header, int32_t operation) const {
    const int32_t space = header.memSpace;
    void* base = nullptr;
    if (space == ZPAPI_PROCESS_MEMORY::kCoefsSpace) {
        // Reads go to the passive block as well. ExecuteAndSwitchCoefs copies the written words
        // across after a switch, so that both blocks agree on them again.
        base = GetPassiveCoefsPtr();
    } else if (space == ZPAPI_PROCESS_MEMORY::kStatesSpace) {
        // With double buffering a read and a write of the same states address get different
        // pointers; the exchange in ExecuteOne relies on that to tell the two cases apart.
        base = fStatesDoubleBuffering && operation == kOpRead ? fResult.savedStates : fResult.states;
    } else if (space >= kFirstExternalSpace && space <= kLastExternalSpace) {
        const ExternStruct* entry = header.extRefCon >= 0 ? GetExternsPtr(std::size_t(header.extRefCon)) : nullptr;
        if (entry == nullptr || entry->data == nullptr) return nullptr;
        base = entry->data;
        const sEXT_BUFF& description = fResult.externals[std::size_t(header.extRefCon)];
        // With Count 100, address 5 of the second half is word 105 of the external.
        if (space == kSecondHalfSpace && uint32_t(description.MemSpace) == kLMEM)
            base = Words(base) + description.Count;
    } else {
        return nullptr;
    }
    // The plug-in's offsets and lengths never reach past the block they name.
    if (base == nullptr || !InTarget(space, header.extRefCon, header.address, header.count)) return nullptr;
    return Words(base) + header.address;
}

bool ZCProcessMemoryBackEnd::ReadsSavedStates(const BUFFER_HEADER& header) const {
    return fStatesDoubleBuffering && header.operation == kOpRead && header.memSpace == ZPAPI_PROCESS_MEMORY::kStatesSpace;
}

bool ZCProcessMemoryBackEnd::WritesStates(const BUFFER_HEADER& header) {
    return header.operation == kOpWrite && header.memSpace == ZPAPI_PROCESS_MEMORY::kStatesSpace;
}

bool ZCProcessMemoryBackEnd::CarriesData(const BUFFER_HEADER& header) const {
    // A read of the saved states gets a copy: the audio thread refreshes that block every call. A
    // write of the states reaches them when it is executed, under the writers' lock: the host's
    // meter reads exchange their words meanwhile.
    return header.operation == kOpExchange || ReadsSavedStates(header) || WritesStates(header) ||
           (header.operation == kOpWrite && header.memSpace == ZPAPI_PROCESS_MEMORY::kCoefsSpace);
}

bool ZCProcessMemoryBackEnd::NeedsSeparateData(const BUFFER_HEADER& header) const {
    // Must use the same limit as GetTarget: true marks the headers whose data comes from the heap
    // instead of the slot.
    return CarriesData(header) && header.count > kSlotDataWords;
}

void* ZCProcessMemoryBackEnd::GetTarget(BUFFER_HEADER& header) const {
    // The header has to sit at the start of a slot with kSlotDataWords words right behind it. A
    // fill needs only the first of them, for its value.
    void* slotData = &header + 1;
    if (header.operation == kOpFill) return slotData;
    if (!CarriesData(header)) return GetDirectMemTarget(header);
    if ((ReadsSavedStates(header) || WritesStates(header)) && GetDirectMemTarget(header) == nullptr) return nullptr;
    // An array made here is zeroed and passes to the caller with the pointer; this object keeps no
    // record of it. A failed allocation gives null, and ExecuteOne skips a buffer whose data is
    // null.
    void* data = header.count <= kSlotDataWords ? slotData : new (std::nothrow) int32_t[std::size_t(header.count)]();
    if (data != nullptr && ReadsSavedStates(header)) CopySavedStates(header, data);
    return data;
}

void ZCProcessMemoryBackEnd::WriteStates(int32_t* target, const int32_t* data, int32_t words) const {
    // The process code raises its meter words meanwhile, and the audio thread's refresh of the
    // saved copy reads them all: each word is stored whole, and the refresh waits for the last.
    const std::lock_guard saved(fSavedStatesLock);
    for (int32_t i = 0; i < words; ++i) std::atomic_ref<int32_t>(target[i]).store(data[i], std::memory_order_relaxed);
}

void ZCProcessMemoryBackEnd::CopySavedStates(const BUFFER_HEADER& header, void* data) const {
    // PostProcess cannot refresh the copy while this is held, so the words all come from one
    // refresh. A range outside the states leaves data as it was.
    const std::lock_guard saved(fSavedStatesLock);
    if (const int32_t* from = Words(GetDirectMemTarget(header, kOpRead)))
        std::memcpy(data, from, std::size_t(header.count) * 4);
}

// Executing buffers.

void ZCProcessMemoryBackEnd::ExecuteOne(BUFFER_HEADER& header) {
    // Called with the top's fWriters held. Reads that need no copy and writes to externals match
    // no branch below: GetTarget gave them the memory itself, so there is nothing left to move.
    auto* data = Words(header.data);
    if (data == nullptr) return;
    const int32_t words = header.count;
    if (header.operation == kOpWrite && header.memSpace == ZPAPI_PROCESS_MEMORY::kCoefsSpace) {
        if (int32_t* target = Words(GetDirectMemTarget(header, kOpWrite)))
            std::memmove(target, data, std::size_t(words) * 4);
    } else if (header.operation == kOpFill) {
        if (int32_t* target = Words(GetDirectMemTarget(header, kOpFill))) std::fill_n(target, words, data[0]);
    } else if (ReadsSavedStates(header)) {
        CopySavedStates(header, data);
    } else if (WritesStates(header)) {
        if (int32_t* target = Words(GetDirectMemTarget(header, kOpWrite))) WriteStates(target, data, words);
    } else if (header.operation == kOpExchange) {
        int32_t* read = Words(GetDirectMemTarget(header, kOpRead));
        int32_t* write = Words(GetDirectMemTarget(header, kOpWrite));
        if (read == nullptr || write == nullptr) return;
        std::unique_lock saved(fSavedStatesLock, std::defer_lock);
        // The lock is needed only when the old words come from the saved copy. Saved 7, live 9 and
        // data 0: live becomes 0 and data returns 7; with a single states block data returns 9.
        if (read != write) saved.lock();
        // The process code reads and writes its state words meanwhile (a meter's peak, which
        // this read resets): each word is exchanged atomically.
        for (int32_t i = 0; i < words; ++i) {
            std::atomic_ref<int32_t> live(write[i]);
            const int32_t old = read == write ? live.exchange(data[i], std::memory_order_relaxed) : read[i];
            if (read != write) live.store(data[i], std::memory_order_relaxed);
            data[i] = old;
        }
    }
}

void ZCProcessMemoryBackEnd::ExecuteDontSwitchCoefs(BUFFER_HEADER* chain) {
    // One lock for the whole tree, since a chain can hold buffers of several owners. Coefs written
    // here stay in the passive block and take effect only with a later switch.
    const std::lock_guard writers(Top()->fWriters);
    for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next)
        if (ZCProcessMemoryBackEnd* owner = OwnerOf(*buffer)) owner->ExecuteOne(*buffer);
}

bool ZCProcessMemoryBackEnd::IsSwitchNeededForSingleBuffer(const BUFFER_HEADER& header) {
    return header.memSpace == ZPAPI_PROCESS_MEMORY::kCoefsSpace && header.coefFlag == 1 &&
           (header.operation == kOpWrite || header.operation == kOpExchange || header.operation == kOpFill);
}

bool ZCProcessMemoryBackEnd::MarkIfSwitchNeededForSingleBuffer(const BUFFER_HEADER& header) {
    if (!IsSwitchNeededForSingleBuffer(header)) return false;
    MarkForSwitch();
    return true;
}

void ZCProcessMemoryBackEnd::CopyBufferCoefsActiveToPassive(const BUFFER_HEADER& header) {
    if (!InTarget(ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, header.address, header.count)) return;
    // After a switch the passive block still holds the old words. If words 4 to 7 were written to
    // block 1 and it became active, the same four are copied to block 0, so the next partial write
    // starts from equal blocks.
    std::memcpy(Words(GetPassiveCoefsPtr()) + header.address, Words(GetActiveCoefsPtr()) + header.address,
                std::size_t(header.count) * 4);
}

ZCProcessMemoryBackEnd* ZCProcessMemoryBackEnd::Top() {
    ZCProcessMemoryBackEnd* top = this;
    while (top->fParent != nullptr) top = top->fParent;
    return top;
}

void ZCProcessMemoryBackEnd::ExecuteAndSwitchCoefs(BUFFER_HEADER* chain) {
    if (chain == nullptr) return;
    ZCProcessMemoryBackEnd* first = OwnerOf(*chain);
    ZCProcessMemoryBackEnd* top = (first != nullptr ? first : this)->Top();
    const std::lock_guard writers(top->fWriters);
    // The blocks written now become the active ones: remembered before the first mark, since the
    // process may switch as soon as an owner is marked, and a second mark must not switch back.
    for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next) {
        ZCProcessMemoryBackEnd* owner = OwnerOf(*buffer);
        if (owner == nullptr) continue;
        owner->ExecuteOne(*buffer);
        owner->fSwitchTarget = 1 - owner->fActiveCoefs.load();
    }
    // Marked only once the whole chain is in the passive blocks.
    bool switching = false;
    for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next) {
        if (OwnerOf(*buffer) == nullptr || !IsSwitchNeededForSingleBuffer(*buffer)) continue;
        OwnerOf(*buffer)->fNextCoefs.store(OwnerOf(*buffer)->fSwitchTarget);
        switching = true;
    }
    if (!switching) return;
    // Published after all marks. PreProcess then switches the marked owners of the chain in one
    // call, and the wait below ends when it clears the pointer or when the process stops running.
    top->fPendingSwitch.store(chain);
    YieldWhile([top] { return top->IsProcessRunning() && top->fPendingSwitch.load() != nullptr; });
    // Does the switch itself when no process is running. If PreProcess has already done it,
    // nothing flips back, because a mark names a block and is no toggle.
    for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next)
        if (OwnerOf(*buffer) != nullptr && IsSwitchNeededForSingleBuffer(*buffer)) OwnerOf(*buffer)->SwitchCoefs();
    top->fPendingSwitch.store(nullptr);
    for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next)
        if (OwnerOf(*buffer) != nullptr && IsSwitchNeededForSingleBuffer(*buffer) && buffer->count > 0)
            OwnerOf(*buffer)->CopyBufferCoefsActiveToPassive(*buffer);
    // PreProcess may have loaded the chain before it was cleared. It raises fPreProcessing before
    // it loads the pointer, so once 0 is seen here it no longer walks these buffers and the caller
    // may reuse them.
    YieldWhile([top] { return top->fPreProcessing.load() != 0; });
}

void ZCProcessMemoryBackEnd::CopyStatesSaved() {
    CopyStatesSavedSelf();
    for (ZCProcessMemoryBackEnd* child : ActiveChildren()) child->CopyStatesSaved();
}

void ZCProcessMemoryBackEnd::CopyStatesSavedSelf() {
    const std::lock_guard saved(fSavedStatesLock);
    CopyStatesToSaved();
}

void ZCProcessMemoryBackEnd::CopyStatesToSaved() {
    // The caller holds fSavedStatesLock. The size test keeps null pointers away from memcpy when
    // nothing is allocated.
    if (fStatesDoubleBuffering && fResult.statesBytes != 0)
        std::memcpy(fResult.savedStates, fResult.states, fResult.statesBytes);
}

// The audio thread.

void ZCProcessMemoryBackEnd::PreProcess() {
    fOwnRunning.store(1);
    // The requested child list is adopted before the loop at the end walks it, so a new child
    // joins at the start of a call and not in the middle.
    SwitchChildren();
    // The order matters: flag first, then the pointer. Reversed, ExecuteAndSwitchCoefs could see 0
    // and return while this loop still reads the chain.
    fPreProcessing.store(1);
    if (BUFFER_HEADER* chain = fPendingSwitch.load()) {
        for (BUFFER_HEADER* buffer = chain; buffer != nullptr; buffer = buffer->next)
            if (OwnerOf(*buffer) != nullptr && IsSwitchNeededForSingleBuffer(*buffer)) OwnerOf(*buffer)->SwitchCoefs();
        fPendingSwitch.store(nullptr);
    }
    fPreProcessing.store(0);
    SwitchCoefs();
    for (ZCProcessMemoryBackEnd* child : ActiveChildren()) child->PreProcess();
}

void ZCProcessMemoryBackEnd::PostProcess() {
    // Never waits for a reader of the saved copy: while one reads, the copy stays a call older.
    if (std::unique_lock saved(fSavedStatesLock, std::try_to_lock); saved.owns_lock()) CopyStatesToSaved();
    for (ZCProcessMemoryBackEnd* child : ActiveChildren()) child->PostProcess();
    fOwnRunning.store(0);
}

void ZCProcessMemoryBackEnd::RecursiveSwitchCoefs() {
    SwitchCoefs();
    for (ZCProcessMemoryBackEnd* child : ActiveChildren()) child->RecursiveSwitchCoefs();
}

// Children.

const std::vector<ZCProcessMemoryBackEnd*>& ZCProcessMemoryBackEnd::GetActiveChildrenVec() const {
    return fChildren[fActiveChildren.load()];
}

const std::vector<ZCProcessMemoryBackEnd*>& ZCProcessMemoryBackEnd::GetPassiveChildrenVec() const {
    return fChildren[1 - fActiveChildren.load()];
}

void ZCProcessMemoryBackEnd::CopyChildrenActiveToPassive() {
    PassiveChildren() = ActiveChildren();
}

void ZCProcessMemoryBackEnd::WaitForChildrenSwitch() {
    // Expects the passive list to hold the new state already. With list 0 active it asks for list
    // 1 and waits for PreProcess to take it, or sets the index itself when no process runs. The
    // copy at the end makes both lists equal again, so the next edit starts from the full set.
    fRequestedChildren.store(1 - fActiveChildren.load());
    YieldWhile([this] { return IsProcessRunning() && fActiveChildren.load() != fRequestedChildren.load(); });
    fActiveChildren.store(fRequestedChildren.load());
    CopyChildrenActiveToPassive();
}

ZCProcessMemoryBackEnd* ZCProcessMemoryBackEnd::FindChildByAllocationID(int64_t allocationID) const {
    for (ZCProcessMemoryBackEnd* child : GetActiveChildrenVec())
        if (child->fRequest.execRefCon == allocationID) return child;
    return nullptr;
}

int32_t ZCProcessMemoryBackEnd::AllocateProcessMemoryForChild(const ZSProcessMemoryRequest& request,
                                                              ZSProcessMemoryAllocationResult& result) {
    // ID 0 means no child: success, with result left as it was.
    if (request.execRefCon == 0) return 0;
    // A known ID returns the allocation it already has; the new request is not looked at.
    ZCProcessMemoryBackEnd* child = FindChildByAllocationID(request.execRefCon);
    if (child == nullptr) {
        std::unique_ptr<ZCProcessMemoryBackEnd> made(NewZCProcessMemoryObj());
        made->SetAlignments(fAlignment, fExternalsAlignment);
        made->SetStatesDoubleBuffering(fStatesDoubleBuffering);
        made->SetProcessRunningPtr(fProcessRunning);
        made->SetProcessMemoryRequest(request);
        // The child is completed and allocated before any list holds it: on failure the unique_ptr
        // deletes it and the process never meets it. Without the parent link, Top would stop at
        // the child and lock the wrong mutex.
        made->fParent = this;
        const int32_t allocated = made->AllocateProcessMemory();
        if (allocated != 0) return allocated;
        child = made.release();
        PassiveChildren().push_back(child);
        WaitForChildrenSwitch();
    }
    result = child->fResult;
    return 0;
}

int32_t ZCProcessMemoryBackEnd::DeallocateProcessMemoryForChild(int64_t allocationID) {
    ZCProcessMemoryBackEnd* child = FindChildByAllocationID(allocationID);
    if (child == nullptr) return 0;
    ChildList& passive = PassiveChildren();
    // Leave the passive list, switch, then delete, in that order: until the switch the audio
    // thread may still be working on the child.
    passive.erase(std::remove(passive.begin(), passive.end(), child), passive.end());
    WaitForChildrenSwitch();
    child->DisposeProcessMemory();
    delete child;
    return 0;
}

void ZCProcessMemoryBackEnd::ExecuteDontSwitchCoefsForChild(int64_t allocationID, BUFFER_HEADER* chain) {
    if (ZCProcessMemoryBackEnd* child = FindChildByAllocationID(allocationID)) child->ExecuteDontSwitchCoefs(chain);
}

void ZCProcessMemoryBackEnd::ExecuteAndSwitchCoefsForChild(int64_t allocationID, BUFFER_HEADER* chain) {
    if (ZCProcessMemoryBackEnd* child = FindChildByAllocationID(allocationID)) child->ExecuteAndSwitchCoefs(chain);
}

// Trace reports.

unsigned ZCProcessMemoryBackEnd::GetTraceProcessMemoryLevel() {
    return kTraceProcessMemory.load();
}

void ZCProcessMemoryBackEnd::SetTraceTraceProcessMemory(unsigned level) {
    kTraceProcessMemory.store(level);
}

namespace {

void AppendLine(std::string& report, const std::string& line) {
    report += line;
    report += '\n';
}

std::string Address(const void* at) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", at);
    return text;
}

} // namespace

void ZCProcessMemoryBackEnd::ComposeRequestReport() {
    std::string report;
    AppendLine(report, std::string("Process memory request for ") + fOwnerName.c_str() +
                           "; AllocationID: " + std::to_string(fRequest.execRefCon));
    AppendLine(report, "Num coefs: " + std::to_string(fRequest.numCoefs));
    AppendLine(report, "Num states: " + std::to_string(fRequest.numStates));
    AppendLine(report, fRequest.extBuffs.empty() ? std::string("No externals")
                                                 : "Num externals: " + std::to_string(fRequest.extBuffs.size()));
    if (GetTraceProcessMemoryLevel() > 1) {
        for (std::size_t i = 0; i < fRequest.extBuffs.size(); ++i) {
            const sEXT_BUFF& e = fRequest.extBuffs[i];
            AppendLine(report, "External #" + std::to_string(i));
            AppendLine(report, std::string("MemSpace: ") + ZCFourCC(e.MemSpace).GetString().c_str());
            AppendLine(report, "Count: " + std::to_string(e.Count));
            AppendLine(report, "Flags: " + std::to_string(e.Flags));
            AppendLine(report, "Offset: " + std::to_string(e.Offset));
            AppendLine(report, "refCon: " + std::to_string(e.refCon));
            AppendLine(report, "localOfs: " + std::to_string(e.localOfs));
            AppendLine(report, "NumAccessesPerSample: " + std::to_string(e.lNumAccessesPerSample));
            AppendLine(report, "NumWaitStates: " + std::to_string(e.lNumWaitStates));
            AppendLine(report, "memAlign: " + std::to_string(e.memAlign));
        }
        AppendLine(report, "========");
    }
    // Replaces the last report, while ComposeAllocationReport appends to it, so this one has to
    // run first.
    fLastReport = report.substr(0, kReportCapacity);
}

void ZCProcessMemoryBackEnd::ComposeAllocationReport() {
    std::string report;
    AppendLine(report, std::string("Process memory allocations for ") + fResult.ownerName.c_str() +
                           "; AllocationID: " + std::to_string(fResult.allocationID));
    AppendLine(report, "Total allocations " + std::to_string(fResult.totalBytes) + " bytes");
    AppendLine(report, "Coefs allocations 2 X " + std::to_string(fResult.coefsBytes) + " bytes @(" +
                           Address(fResult.coefs[0]) + ", " + Address(fResult.coefs[1]) + ")");
    AppendLine(report, "States allocations 2 X " + std::to_string(fResult.statesBytes) + " bytes @(" +
                           Address(fResult.states) + ", " + Address(fResult.savedStates) + ")");
    AppendLine(report, "External allocations " + std::to_string(fResult.externalsBytes) + " bytes for " +
                           std::to_string(fResult.externals.size()) + " externals");
    // externs is null only without externals, and then the loop does not run.
    for (std::size_t i = 0; i < fResult.externals.size(); ++i) {
        AppendLine(report, "External #" + std::to_string(i));
        AppendLine(report, "\tsize " + std::to_string(fResult.externs[i].sizeInBytes));
        AppendLine(report, "\toffset " + std::to_string(fResult.externals[i].localOfs));
        AppendLine(report, "\tpData @(" + Address(fResult.externs[i].data) + ")");
    }
    fLastReport += report.substr(0, kReportCapacity);
}

} // namespace qrQuarviV12_6_0_140::ProcessMemory
