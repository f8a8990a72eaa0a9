#pragma once
// What an algorithm asks the host to provide in process memory.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/scan/SDSPReqRes.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

struct ZSProcessMemoryRequest {
    uint64_t numCoefs = 0;  // coefficient words
    uint64_t numStates = 0; // state words
    ExtBuffVector extBuffs;
    ZCFixedString<63> ownerName; // set by the host to the plug-in's short name
    int64_t execRefCon = 0; // the execution callback's reference value
};

} // namespace qrQuarviV12_6_0_140::ProcessMemory
