#pragma once
// The controller side of plugged values, shared by both builds of the SDK and by the base library.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
namespace Binding {
class IValue2;
}

namespace Kmx {

/** What a controller's values call: the owner of every value of a controller's value list. */
class IPlugController : public FUnknown {
public:
    static constexpr FUID iid{0xCB4EA87B, 0x9F11543B, 0x977D7359, 0x0912F474};

    /** 0 and the value listed under `title` (case-sensitive, no reference added), else 1. */
    virtual tresult findValueByTitle(const char* title, Binding::IValue2** value) = 0;
    /** The value changed; `id` is the id it was plugged in with. */
    virtual tresult valueChanged(Binding::IValue2* value, int32_t id) = 0;

protected:
    ~IPlugController() = default;
};

} // namespace Kmx
} // namespace Brimvale
