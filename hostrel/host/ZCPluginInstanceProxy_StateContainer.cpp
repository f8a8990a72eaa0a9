// The plug-in state container: seven big-endian 32-bit header fields (total size, version, number
// of chunks, sub-type, active setup, payload size, chunk type) and the bytes of one chunk.
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr uint32_t kPresetChunk = MakeFourCC("XPst");
constexpr uint32_t kPreferencesChunk = MakeFourCC("pref");
constexpr int64_t kBytesPerChunk = 12;
constexpr int64_t kTotalBase = 20;
constexpr int32_t kOldestVersion = 1;

enum Field : std::size_t { kTotal, kVersion, kCount, kSubType, kSetup, kPayloadSize, kChunkType, kFieldCount };
using Header = std::array<int32_t, kFieldCount>;

int32_t Swapped(int32_t value) {
    return int32_t(__builtin_bswap32(uint32_t(value)));
}

int32_t ToBigEndian(int32_t value) {
    return std::endian::native == std::endian::big ? value : Swapped(value);
}

bool IsKnownVersion(int32_t version) {
    return version >= kOldestVersion && version <= ZCPluginInstanceProxy::kContainerVersion;
}

/** The container's total size in 64 bits; the header's field holds it only up to INT32_MAX. */
int64_t TotalSize(int64_t count, int64_t payload) {
    return count * (payload + kBytesPerChunk) + kTotalBase;
}

bool FitsHeader(int64_t total) {
    return total <= std::numeric_limits<int32_t>::max();
}

/** The payload where it lies in the caller's block, handed to the plug-in's C function without a
    copy: that function takes the chunk as a fixed block it only reads. */
class BorrowedPayload final : public Utils::ZCStMemObj {
public:
    BorrowedPayload(void* bytes, size_type size) {
        ptr_ = bytes;
        size_ = size;
    }
    ~BorrowedPayload() { Forget(); }
    BorrowedPayload(const BorrowedPayload&) = delete;
    BorrowedPayload& operator=(const BorrowedPayload&) = delete;
};

} // namespace

int32_t ZCPluginInstanceProxy::GetQuarviChunkSize(bool specific) {
    int count = 0;
    std::size_t size = 0;
    GetNumChunks(count);
    GetChunkSize(size, specific, kPresetChunk);
    if (count < 0 || size > std::size_t(std::numeric_limits<int32_t>::max())) return 0;
    const int64_t total = TotalSize(count, int64_t(size));
    return FitsHeader(total) ? int32_t(total) : 0;
}

int32_t ZCPluginInstanceProxy::GetQuarviChunk(void** block, bool specific, unsigned chunkType) {
    int count = 0;
    GetNumChunks(count);
    Utils::ZCStMemObj data;
    GetChunk(chunkType, data, specific);
    const int64_t payload = int64_t(data.GetPtrSize());
    if (payload == 0 || data.GetPtr() == nullptr || count <= 0) return 0;
    const int64_t total = TotalSize(count, payload);
    if (!FitsHeader(total)) return 0;
    unsigned setup = 0;
    GetActiveSetupType(setup);

    // The chunk's own block becomes the container: one allocation, the payload moved behind the header.
    if (data.ResizePtr(std::size_t(total)) != eNoErr) return 0;
    char* const bytes = static_cast<char*>(data.GetPtr());
    std::memmove(bytes + kContainerHeaderBytes, bytes, std::size_t(payload));
    const Header header = {int32_t(total),   kContainerVersion, count, int32_t(uint32_t(SubComponentType())),
                           int32_t(setup),   int32_t(payload),  int32_t(chunkType)};
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        const int32_t value = ToBigEndian(header[field]);
        std::memcpy(bytes + field * sizeof(int32_t), &value, sizeof(value));
    }
    std::memset(bytes + kContainerHeaderBytes + payload, 0, std::size_t(total - kContainerHeaderBytes - payload));
    Utils::ZCStMemObj::size_type size = 0;
    data.GiveAway(*block, size);
    return int32_t(total);
}

void ZCPluginInstanceProxy::ReleaseQuarviChunk(void* block) {
    Utils::DisposeZTPtr(block);
}

int32_t ZCPluginInstanceProxy::SetQuarviChunk(void* block, unsigned chunkType, std::size_t length) {
    if (block == nullptr || length < std::size_t(kContainerHeaderBytes)) return 0;
    Header header;
    std::memcpy(header.data(), block, sizeof(header));
    if (IsKnownVersion(header[kVersion])) {
        // A host-order header whose chunk type was stored big-endian.
        if (uint32_t(Swapped(header[kChunkType])) == kPresetChunk) header[kChunkType] = int32_t(kPresetChunk);
    } else if (IsKnownVersion(Swapped(header[kVersion]))) {
        for (int32_t& field : header) field = Swapped(field);
    } else {
        return 0;
    }
    // Every check before anything changes: the payload must lie inside the given bytes.
    const int64_t payload = header[kPayloadSize];
    if (payload < 0 || kContainerHeaderBytes + payload > int64_t(length)) return 0;
    std::memcpy(block, header.data(), sizeof(header));

    const uint32_t type = uint32_t(header[kChunkType]);
    if (type != kPresetChunk && type != kPreferencesChunk) return header[kTotal];
    char* const bytes = static_cast<char*>(block) + kContainerHeaderBytes;
    int32_t outcome = 0;
    if (IsQuarviAPI3FuncSupported("SetChunk")) {
        // A request hands the plug-in a memory object it may resize: it gets a copy of its own.
        Utils::ZCStMemObj data(bytes, std::size_t(payload));
        outcome = SetChunk(chunkType, data);
    } else {
        BorrowedPayload data(bytes, std::size_t(payload));
        outcome = SetChunk(chunkType, data);
    }
    // A chunk the plug-in refused is a failure, and its setup is left as it was.
    if (outcome == 0 && type == kPresetChunk) outcome = SetActiveSetupType(unsigned(header[kSetup]));
    return outcome == 0 ? header[kTotal] : 0;
}

} // namespace qrQuarviV12_6_0_140
