#pragma once
// A module whose modulation outputs the rows of zone modulation matrices use.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/base/FUnknown.h"

namespace Sonvar {

class IModulationSink;

/** Its FUnknown operations act on the document's own count. Control side. */
class IModulationSource : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A1C, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    /** 1; nothing when registered already. */
    virtual int32_t addModulationSink(IModulationSink* sink) = 0;
    /** 1. */
    virtual int32_t removeModulationSink(IModulationSink* sink) = 0;
    virtual const Brimvale::FUID& getSourceUID() = 0;
    /** 0 without a controller that offers outputs. */
    virtual int32_t getModulationOutputCount() = 0;
    /** 0, or -1 without such a controller or for an unknown index. */
    virtual int32_t getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) = 0;
    virtual int32_t getModulationOutputInfo(int32_t index) = 0;
    /** Tells every sink, in pointer order. */
    virtual void notifyModulationSinks(int32_t value) = 0;

protected:
    ~IModulationSource() = default;
};

} // namespace Sonvar
