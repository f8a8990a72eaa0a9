#pragma once
// The edit brackets of plugged values, shared by both builds of the SDK and by the base library.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
namespace Binding {
class IValue2;
}

namespace Kmx {

/** Told when a plugged value begins and ends an edit; a null value does nothing. */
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
