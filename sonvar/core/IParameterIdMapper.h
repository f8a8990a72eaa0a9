#pragma once
// What a module controller offers whose parameter ids stand for others (a variation's copy).

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Sonvar {

/** Control side. */
class IParameterIdMapper : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x7C2E4A91, 0x3B6D4F05, 0x9E18A2C7, 0x54D0B36E};

    /** The id whose value is read for `id`; `id` itself when it stands for no other. */
    virtual int32_t mapParameterId(int32_t id) = 0;

protected:
    ~IParameterIdMapper() = default;
};

} // namespace Sonvar
