#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {

/** The host's side of the edits a controller reports. */
class IEditHandler : public FUnknown {
public:
    static constexpr FUID iid{0xB52991D1, 0xA8BCFA67, 0xBD3AB32A, 0xD5C0560D};

    virtual tresult beginEdit(ParamId id) = 0;
    virtual tresult performEdit(ParamId id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamId id) = 0;
    virtual tresult restart(int32_t flags) = 0;

protected:
    ~IEditHandler() = default;
};

} // namespace Brimvale::Kmx
