#pragma once
// The controller side of a plugged value: what a value's plug target calls. Stand-in until the
// plug-in SDK's edit controller exists: only the operations the values call.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
namespace Binding {
class IValue2;
}

namespace Kmx {

/** Told of every change of a plugged value. */
class IPlugController : public FUnknown {
public:
    /** The value changed; `id` is the id it was plugged in with. */
    virtual tresult valueChanged(Binding::IValue2* value, int32_t id) = 0;

protected:
    ~IPlugController() = default;
};

} // namespace Kmx
} // namespace Brimvale
