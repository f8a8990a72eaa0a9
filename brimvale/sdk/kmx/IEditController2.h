#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Knob mode, help and about box of a controller. */
class IEditController2 : public FUnknown {
public:
    static constexpr FUID iid{0xB0859923, 0xC70E4865, 0x832F8382, 0x0D489864};

    virtual tresult setKnobMode(int32_t mode) = 0;
    virtual tresult openHelp(bool onlyCheck) = 0;
    virtual tresult openAboutBox(bool onlyCheck) = 0;

protected:
    ~IEditController2() = default;
};

} // namespace Brimvale::Kmx
