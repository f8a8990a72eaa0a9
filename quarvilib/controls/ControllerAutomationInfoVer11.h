#pragma once
// The host's description of one automation control: a plain 312-byte record filled in place.
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** The host writes version and controlIndex; the control fills the rest. */
struct ControllerAutomationInfoVer11 {
    static constexpr int32_t kVersion = 11;

    int32_t version = kVersion;
    uint32_t controlIndex = 0;
    int32_t numSteps = 0;
    uint8_t unused[4] = {};
    int32_t numStates = 0;
    int32_t controlSurfaceFlags = 0;
    int64_t refCon1 = 0;
    int64_t refCon2 = 0;
    char name[32] = {};
    char units[32] = {};
    char valueText[32] = {};
    uint8_t automatable = 0;
    uint8_t reserved = 0;
    uint8_t stickyTouch = 0;
    uint8_t padding1[5] = {};
    double initialState = 0;
    double currentState = 0;
    double realWorld = 0;
    int64_t paramIndex = 0;
    uint8_t hostByte = 0;
    char longName[128] = {};
    uint8_t padding2[7] = {};
};

static_assert(sizeof(ControllerAutomationInfoVer11) == 312);
static_assert(offsetof(ControllerAutomationInfoVer11, name) == 40);
static_assert(offsetof(ControllerAutomationInfoVer11, automatable) == 136);
static_assert(offsetof(ControllerAutomationInfoVer11, initialState) == 144);
static_assert(offsetof(ControllerAutomationInfoVer11, longName) == 177);

} // namespace qrQuarviV12_6_0_140
