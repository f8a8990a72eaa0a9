#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Unit reports a host's edit handler may take. */
class IUnitEvents : public FUnknown {
public:
    static constexpr FUID iid{0xC6E7C629, 0xEDD87F60, 0xE7AE7577, 0xC930FAC6};

    virtual tresult unitSelected(int32_t unitId) = 0;
    /** `programIndex` -1: all programs. */
    virtual tresult programListChanged(int32_t listId, int32_t programIndex) = 0;

protected:
    ~IUnitEvents() = default;
};

} // namespace Brimvale::Kmx
