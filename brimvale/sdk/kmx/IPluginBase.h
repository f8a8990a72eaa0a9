#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** A plug-in object that the host initialises with its context. */
class IPluginBase : public FUnknown {
public:
    static constexpr FUID iid{0xC07A2995, 0x8838EDFA, 0x8A4CA593, 0x150DE2BB};

    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

} // namespace Brimvale::Kmx
