#pragma once
// Where the host placed an algorithm's DSP code, as the location record tells it.
// Main thread: the host locates the code while it sets an instance up.
#include <cstdint>

namespace qrQuarviV12_6_0_140::ZPAPI_1 {

/** The host's location record; the leading bytes belong to the host. */
struct LocateInfo {
    uint8_t hostPart[44];
    int32_t hardwareType;
    uint8_t unused[4];
    int32_t codeOffset;
    int32_t statesOffset;
    int32_t coefsOffset;
    int32_t idleCodeOffset;
};
static_assert(sizeof(LocateInfo) == 68, "the record is 68 bytes");

} // namespace qrQuarviV12_6_0_140::ZPAPI_1
