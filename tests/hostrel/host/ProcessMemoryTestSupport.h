/*
 * Builds the allocation requests and buffer headers that the process-memory tests hand to the host
 * side, and works out how many words the equaliser should ask for. Sizes and offsets are in 32-bit
 * words, so a comparison with a byte count needs a factor of 4.
 */
#pragma once
// Requests and buffers for the process-memory tests.
#include <cstdint>
#include <initializer_list>

#include "hostrel/host/ZCProcessMemoryBackEnd.h"

namespace tonaro::testing {

namespace pm = qrQuarviV12_6_0_140::ProcessMemory;

// The code is a four-character string that MakeRequest turns into the memory space's number.
struct ExternalSpec {
    const char* code;
    int32_t count;
};

inline pm::ZSProcessMemoryRequest MakeRequest(uint64_t coefs, uint64_t states,
                                              std::initializer_list<ExternalSpec> externals = {},
                                              int64_t allocationID = 0) {
    pm::ZSProcessMemoryRequest request;
    request.numCoefs = coefs;
    request.numStates = states;
    for (const ExternalSpec& external : externals) {
        pm::sEXT_BUFF description;
        description.MemSpace = qrQuarviV12_6_0_140::ZCFourCC(external.code);
        description.Count = external.count;
        request.extBuffs.push_back(description);
    }
    request.execRefCon = allocationID;
    return request;
}

/** A buffer of `owner` over `data` (the caller's words). */
inline pm::BUFFER_HEADER MakeBuffer(pm::ZCProcessMemoryBackEnd* owner, int32_t space, int32_t operation,
                                    int32_t switchFlag, int32_t offset, int32_t length, void* data,
                                    int64_t external = 0) {
    // The header only points at the data and stores the owner as an integer, so both must outlive
    // its use.
    pm::BUFFER_HEADER header;
    header.data = data;
    header.memSpace = space;
    header.operation = operation;
    header.coefFlag = switchFlag;
    header.refCon = reinterpret_cast<int64_t>(owner);
    header.extRefCon = external;
    header.address = offset;
    header.count = length;
    return header;
}

inline int32_t* Words(void* at) {
    return static_cast<int32_t*>(at);
}

/** The equaliser's process memory in words for its band and channel counts. */
inline uint64_t EqualiserCoefWords(int bands, int channels) {
    // Ten bands in stereo: 200 + 8 + 2 = 210 words.
    return uint64_t(10 * channels * bands + 4 * channels + 2);
}
inline uint64_t EqualiserStateWords(int bands, int channels) {
    // A channel count other than 2 takes the mono formula. One band needs 45 words in stereo and
    // 23 in mono.
    return uint64_t(channels == 2 ? 36 * bands + 9 : 18 * bands + 5);
}

} // namespace tonaro::testing
