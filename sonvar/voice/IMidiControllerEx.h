#pragma once
// What a MIDI module's controller answers when it offers modulation outputs.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/base/FUnknown.h"

namespace Sonvar {

class IMidiControllerEx : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x3E8A51C2, 0x7D4B4F10, 0xA6C93E25, 0x18F04B7D};
    virtual int32_t getModulationOutputCount() = 0;
    /** 0, the name copied and the rest of the buffer zeroed; -1 for an unknown index. */
    virtual int32_t getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) = 0;
    virtual int32_t getModulationOutputInfo(int32_t index) = 0;

protected:
    ~IMidiControllerEx() = default;
};

} // namespace Sonvar
