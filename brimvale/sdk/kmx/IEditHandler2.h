#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Further edit reports of a host. */
class IEditHandler2 : public FUnknown {
public:
    static constexpr FUID iid{0x90076D65, 0x8FA0F043, 0xBB562172, 0xD8932449};

    virtual tresult markDirty(bool state) = 0;
    virtual tresult requestEditorOpen(const char* name) = 0;
    virtual tresult beginEditGroup() = 0;
    virtual tresult endEditGroup() = 0;

protected:
    ~IEditHandler2() = default;
};

} // namespace Brimvale::Kmx
