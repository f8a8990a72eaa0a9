#pragma once
// The process memory of one hosted plug-in instance: the back end plus the pool of buffer
// headers the plug-in takes its buffers from, and the link that asks the plug-in for its request.
// Made on the main thread with the kernel; buffers are claimed and returned on the plug-in's
// threads (GUI and parameters).
#include <array>
#include <atomic>
#include <cstdint>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCProcessMemoryBackEnd.h"

namespace qrQuarviV12_6_0_140 {
class ZCPluginInstanceProxy;
}

namespace qrQuarviV12_6_0_140::ProcessMemory {

/** The buffer interface the host callback hands the plug-in's buffer operations to. */
class HOSTREL_API ZCProcessMemoryFrontEnd {
public:
    void SetOwnerName(const char* name) { fOwnerName = name; }
    const ZCFixedString<31>& GetOwnerName() const { return fOwnerName; }

    virtual BUFFER_HEADER* CreateNewBuffer(const BUFFER_HEADER& request) = 0;
    virtual BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) = 0;
    virtual void DisposeBufferChain(BUFFER_HEADER* chain) = 0;
    virtual BUFFER_HEADER* CreateNewBufferForChild(int64_t allocationID, const BUFFER_HEADER& request) = 0;
    virtual void DisposeBufferChainForChild(int64_t allocationID, BUFFER_HEADER* chain) = 0;
    virtual void DisposeBufferSingle(BUFFER_HEADER* header) = 0;

protected:
    ZCProcessMemoryFrontEnd() = default;
    virtual ~ZCProcessMemoryFrontEnd() = default;

private:
    ZCFixedString<31> fOwnerName;
};

/** One pool slot: a header and the words a short buffer carries with it. */
struct BUFFER_HEADER_WithData {
    BUFFER_HEADER header;
    int32_t data[kSlotDataWords];
};
static_assert(sizeof(BUFFER_HEADER_WithData) == 96);

/** Slots are claimed and returned without a lock by any number of threads (the plug-in's GUI and
    parameter threads): a claim takes the lowest free slot. */
class HOSTREL_API ZCProcessMemoryNative : public ZCProcessMemoryBackEnd, public ZCProcessMemoryFrontEnd {
public:
    static constexpr std::size_t kPoolSlots = 1024;
    /** The plug-in information selectors of the request and of the external layout. */
    static constexpr uint32_t kRequestSelector = MakeFourCC("PmRq");
    static constexpr uint32_t kExternalsSelector = MakeFourCC("exbf");

    ZCProcessMemoryNative();
    ~ZCProcessMemoryNative() override;

    ZCProcessMemoryBackEnd* NewZCProcessMemoryObj() const override;

    int32_t GetProcessMemoryRequestsFromPlugin(ZCPluginInstanceProxy& plugin);
    int32_t AllocateProcessMemoryForPlugin(ZCPluginInstanceProxy& plugin);

    /** The free slot of the lowest index, marked in use; null when all are in use. */
    BUFFER_HEADER* AllocateNewBufferHeader();
    BUFFER_HEADER* CreateNewBuffer(const BUFFER_HEADER& request) override;
    BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) override;
    void DisposeBufferChain(BUFFER_HEADER* chain) override;
    BUFFER_HEADER* CreateNewBufferForChild(int64_t allocationID, const BUFFER_HEADER& request) override;
    void DisposeBufferChainForChild(int64_t allocationID, BUFFER_HEADER* chain) override;
    void DisposeBufferSingle(BUFFER_HEADER* header) override;

    /** Slots in use now. */
    std::size_t GetUsedSlotCount() const;
    /** The slot index of a header of this pool; -1 for any other address. */
    int64_t SlotIndexOf(const BUFFER_HEADER* header) const;

private:
    static constexpr std::size_t kWordBits = 64;
    static void ResetHeader(BUFFER_HEADER& header);

    std::unique_ptr<BUFFER_HEADER_WithData[]> fPool;
    // One bit per slot, set while it is in use; a claim sets the lowest clear bit.
    std::array<std::atomic<uint64_t>, kPoolSlots / kWordBits> fInUse{};
    // Set from a claim to the start of its return, so a header returned twice at once is freed once.
    std::unique_ptr<std::atomic<uint8_t>[]> fHandedOut;
    // The separate data block of a slot's long buffer, whatever the plug-in did to its header.
    std::unique_ptr<int32_t*[]> fSeparateData;
};

} // namespace qrQuarviV12_6_0_140::ProcessMemory
