#pragma once
// What a zone controller answers about its zone kind.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/base/FUnknown.h"

namespace Sonvar {

class IZoneControllerEx : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x3E8A51C3, 0x7D4B4F10, 0xA6C93E25, 0x18F04B7D};
    /** The number of modulation-matrix rows of the zone kind. */
    virtual int32_t getModulationRowCount() = 0;

protected:
    ~IZoneControllerEx() = default;
};

} // namespace Sonvar
