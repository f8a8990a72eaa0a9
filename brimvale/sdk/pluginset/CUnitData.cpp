/*
 * Unpacks chunked preset data and hands the opaque block inside it to setProgramChunk or
 * setBankChunk. readProgramData checks the leading magic and the kind, then readProgramChunk steps
 * through the header to the block, which readOpaque loads and delivers. readBankChunk does the
 * same for a bank, whose header depends on the version.
 */
#include "brimvale/sdk/pluginset/CUnitData.h"

#include <vector>

#include "brimvale/base/IBStreamer.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kChunkMagic = 0x43636E4B;         // "CcnK"
constexpr int32_t kOpaqueProgramMagic = 0x46504368; // "FPCh"
constexpr int32_t kProgramNameBytes = 28;
constexpr int32_t kBankReservedBytes = 124;
constexpr int32_t kOldBankReservedBytes = 128;
constexpr int32_t kBankVersionWithCurrent = 2;

} // namespace

tresult CUnitData::findInterface(const FUID& iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (iid == IProgramListData::iid) {
        // The caller receives a reference of its own and has to release it.
        retain();
        *obj = static_cast<IProgramListData*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t CUnitData::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t CUnitData::release() {
    const int32_t left = refCount_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return uint32_t(left);
}

tresult CUnitData::readProgramData(int32_t, int32_t, IBStream* stream) {
    if (stream == nullptr) return kResultOk;
    IBStreamer streamer(stream, 1);
    int32_t magic = 0, size = 0, kind = 0;
    streamer.readInt32(magic);
    // Data with another magic is left alone and still answers kResultOk, as does another kind, so
    // the result does not tell whether a chunk was delivered.
    if (magic != kChunkMagic) return kResultOk;
    streamer.readInt32(size);
    streamer.readInt32(kind);
    if (kind == kOpaqueProgramMagic) readProgramChunk(streamer);
    return kResultOk;
}

template <class Deliver> void CUnitData::readOpaque(FStreamer& streamer, Deliver deliver) {
    int32_t size = 0;
    streamer.readInt32(size);
    if (size < 1) return;
    // A size beyond the stream's end is damage: nothing is handed on.
    const int64_t here = streamer.tell();
    // Measures what is left before anything is allocated: with 40 bytes remaining, a stored size
    // of 1000 ends here.
    const int64_t end = streamer.seek(0, FStreamer::kSeekEnd);
    streamer.seek(here, FStreamer::kSeekSet);
    if (end >= 0 && size > end - here) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    streamer.readRaw(bytes.data(), size);
    // The bytes live in the local vector, so a receiver that needs them after its call must copy
    // them.
    deliver(bytes.data(), size);
}

tresult CUnitData::readProgramChunk(FStreamer& streamer) {
    int32_t version = 0, id = 0, fxVersion = 0, count = 0;
    // These fields are read to move the stream on; leaving one out would make readOpaque take its
    // size from the wrong bytes.
    streamer.readInt32(version);
    streamer.readInt32(id);
    streamer.readInt32(fxVersion);
    streamer.readInt32(count);
    char name[kProgramNameBytes] = {};
    streamer.readRaw(name, kProgramNameBytes);
    readOpaque(streamer, [this](const void* data, int32_t size) { setProgramChunk(data, size); });
    return kResultFalse;
}

tresult CUnitData::readBankChunk(FStreamer& streamer) {
    int32_t version = 0, id = 0, fxVersion = 0, programs = 0;
    streamer.readInt32(version);
    streamer.readInt32(id);
    streamer.readInt32(fxVersion);
    streamer.readInt32(programs);
    // Both layouts take up the same space, 4 + 124 bytes or 128, so the block's size follows at
    // the same offset.
    if (version >= kBankVersionWithCurrent) {
        int32_t current = 0;
        streamer.readInt32(current);
        streamer.seek(kBankReservedBytes, FStreamer::kSeekCurrent);
    } else {
        streamer.seek(kOldBankReservedBytes, FStreamer::kSeekCurrent);
    }
    readOpaque(streamer, [this](const void* data, int32_t size) { setBankChunk(data, size); });
    return kResultFalse;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
