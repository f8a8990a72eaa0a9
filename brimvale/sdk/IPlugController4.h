#pragma once
// The edit side of a plugged value's controller. Stand-in until the plug-in SDK's edit
// controller exists: only the operations the values call.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
namespace Binding {
class IValue2;
}

namespace Kmx {

/** Told when a plugged value begins and ends an edit. */
class IPlugController4 : public FUnknown {
public:
    static constexpr FUID iid{0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22};

    virtual tresult beginEdit(Binding::IValue2* value) = 0;
    virtual tresult endEdit(Binding::IValue2* value) = 0;

protected:
    ~IPlugController4() = default;
};

} // namespace Kmx
} // namespace Brimvale
