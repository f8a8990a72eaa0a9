/*
 * Lends buffer headers from a fixed pool, so the plug-in can reach its process memory through
 * them. A claim sets a bit in a word mask and then the slot's handed-out flag; a return clears the
 * flag first and the bit last, so no slot is claimed while it is still being emptied. A header
 * keeps its owning back end in refCon, which lets one chain mix buffers of a parent and its
 * children. The plug-in's memory request is fetched before allocation, and its externals are
 * reported back afterwards.
 */
#include "hostrel/host/ZCProcessMemoryNative.h"

#include <bit>
#include <cstring>

#include "hostrel/host/ZCPluginInstanceProxy.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

ZCProcessMemoryNative::ZCProcessMemoryNative()
    : fPool(new BUFFER_HEADER_WithData[kPoolSlots]()), fHandedOut(new std::atomic<uint8_t>[kPoolSlots]()),
      fSeparateData(new int32_t*[kPoolSlots]()) {
    // The zeros from value initialization would read as a write, since kOpWrite is 0; the reset
    // marks unused headers with -1.
    for (std::size_t i = 0; i < kPoolSlots; ++i) ResetHeader(fPool[i].header);
}

ZCProcessMemoryNative::~ZCProcessMemoryNative() {
    // The separate blocks are raw pointers inside an array, so buffers still out at teardown must
    // be returned here to free them.
    for (std::size_t i = 0; i < kPoolSlots; ++i)
        if (fHandedOut[i].load() != 0) DisposeBufferSingle(&fPool[i].header);
}

ZCProcessMemoryBackEnd* ZCProcessMemoryNative::NewZCProcessMemoryObj() const {
    return new ZCProcessMemoryNative();
}

void ZCProcessMemoryNative::ResetHeader(BUFFER_HEADER& header) {
    header.data = nullptr;
    header.next = nullptr;
    header.memSpace = -1;
    header.operation = -1;
    header.coefFlag = -1;
    header.reserved = 0;
    header.refCon = 0;
    header.extRefCon = 0;
    header.address = 0;
    header.count = 0;
}

int32_t ZCProcessMemoryNative::GetProcessMemoryRequestsFromPlugin(ZCPluginInstanceProxy& plugin) {
    ZSProcessMemoryRequest request;
    const int32_t asked = plugin.GetPluginInfo_struct(kRequestSelector, &request);
    // A refusal leaves the stored request and owner name as they were.
    if (asked != 0) return asked;
    SetProcessMemoryRequest(request);
    SetOwnerNameOfRequest(plugin.GetShortName().c_str());
    return 0;
}

int32_t ZCProcessMemoryNative::AllocateProcessMemoryForPlugin(ZCPluginInstanceProxy& plugin) {
    int32_t result = GetProcessMemoryRequestsFromPlugin(plugin);
    if (result == 0) result = AllocateProcessMemory();
    if (result == 0 && !GetExternalRequests().empty())
        result = plugin.SetPluginInfo_struct(kExternalsSelector, &GetProcessMemoryAllocationResult().externals);
    return result;
}

BUFFER_HEADER* ZCProcessMemoryNative::AllocateNewBufferHeader() {
    for (std::size_t word = 0; word < fInUse.size(); ++word) {
        uint64_t bits = fInUse[word].load();
        while (bits != ~uint64_t(0)) {
            // Counting trailing ones finds the lowest clear bit: 0b1011 gives 2, which in word 1
            // is slot 66. When another thread wins the exchange, bits is reloaded and the search
            // repeats.
            const int free = std::countr_one(bits);
            const uint64_t mark = uint64_t(1) << free;
            if (fInUse[word].compare_exchange_weak(bits, bits | mark)) {
                const std::size_t index = word * kWordBits + std::size_t(free);
                fHandedOut[index].store(1);
                return &fPool[index].header;
            }
        }
    }
    return nullptr;
}

BUFFER_HEADER* ZCProcessMemoryNative::CreateNewBuffer(const BUFFER_HEADER& request) {
    BUFFER_HEADER* header = AllocateNewBufferHeader();
    if (header == nullptr) return nullptr;
    std::memcpy(static_cast<void*>(header), &request, sizeof(BUFFER_HEADER));
    // The cast to the base comes first because OwnerOf turns the number straight back into a
    // back-end pointer, and with two base classes the addresses may differ.
    header->refCon = reinterpret_cast<int64_t>(static_cast<ZCProcessMemoryBackEnd*>(this));
    header->next = nullptr;
    header->data = GetTarget(*header);
    if (header->data == nullptr) { // outside its block or no memory: the plug-in gets no buffer to write through
        DisposeBufferSingle(header);
        return nullptr;
    }
    if (NeedsSeparateData(*header)) fSeparateData[std::size_t(SlotIndexOf(header))] = static_cast<int32_t*>(header->data);
    return header;
}

BUFFER_HEADER* ZCProcessMemoryNative::ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) {
    if (a == nullptr) return b;
    BUFFER_HEADER* last = a;
    while (last->next != nullptr) last = last->next;
    // Appends b with everything behind it; a null b leaves the chain unchanged.
    last->next = b;
    return a;
}

void ZCProcessMemoryNative::DisposeBufferChain(BUFFER_HEADER* chain) {
    while (chain != nullptr) {
        // Read before the return, which clears the link.
        BUFFER_HEADER* next = chain->next;
        if (auto* owner = dynamic_cast<ZCProcessMemoryNative*>(OwnerOf(*chain))) owner->DisposeBufferSingle(chain);
        chain = next;
    }
}

BUFFER_HEADER* ZCProcessMemoryNative::CreateNewBufferForChild(int64_t allocationID, const BUFFER_HEADER& request) {
    auto* child = dynamic_cast<ZCProcessMemoryNative*>(FindChildByAllocationID(allocationID));
    return child != nullptr ? child->CreateNewBuffer(request) : nullptr;
}

void ZCProcessMemoryNative::DisposeBufferChainForChild(int64_t allocationID, BUFFER_HEADER* chain) {
    if (chain == nullptr) return;
    if (auto* child = dynamic_cast<ZCProcessMemoryNative*>(FindChildByAllocationID(allocationID)))
        child->DisposeBufferChain(chain);
}

int64_t ZCProcessMemoryNative::SlotIndexOf(const BUFFER_HEADER* header) const {
    const auto at = reinterpret_cast<uintptr_t>(header);
    const auto first = reinterpret_cast<uintptr_t>(fPool.get());
    if (header == nullptr || at < first) return -1;
    const uintptr_t distance = at - first;
    // With 96-byte slots, a distance of 192 is slot 2, while 200 points inside a slot and is
    // refused.
    if (distance % sizeof(BUFFER_HEADER_WithData) != 0) return -1;
    const uintptr_t index = distance / sizeof(BUFFER_HEADER_WithData);
    return index < kPoolSlots ? int64_t(index) : -1;
}

void ZCProcessMemoryNative::DisposeBufferSingle(BUFFER_HEADER* header) {
    const int64_t index = SlotIndexOf(header);
    if (index < 0) return;
    uint8_t handedOut = 1;
    if (!fHandedOut[std::size_t(index)].compare_exchange_strong(handedOut, 0)) return;
    delete[] fSeparateData[std::size_t(index)];
    fSeparateData[std::size_t(index)] = nullptr;
    ResetHeader(*header);
    const uint64_t mark = uint64_t(1) << (std::size_t(index) % kWordBits);
    fInUse[std::size_t(index) / kWordBits].fetch_and(~mark);
}

std::size_t ZCProcessMemoryNative::GetUsedSlotCount() const {
    std::size_t used = 0;
    // The words are loaded one after another, so the sum is approximate while other threads claim
    // or return slots.
    for (const auto& word : fInUse) used += std::size_t(std::popcount(word.load()));
    return used;
}

} // namespace qrQuarviV12_6_0_140::ProcessMemory
