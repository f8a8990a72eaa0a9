#pragma once

#include "brimvale/sdk/host/AudioValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An AudioValue on whole steps; it answers type tests as an AudioValue. */
class AudioIntValue : public AudioValue {
public:
    static constexpr FUID kClassId{0xB2CDA163, 0x8E2AF991, 0x4242795F, 0xBB04BD64};

    int32_t getValueType() override { return 1; }
    /** minimum + int(range x normalized + 0.5), clamped. */
    void setNormalizedEx(float normalized, bool notify) override;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
