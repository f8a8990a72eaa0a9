#pragma once
// The component interface of an executor: one edit that can be performed, reverted and repeated.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class String;

class IActionTarget : public FUnknown {
public:
    static constexpr FUID iid{0x6E73F99C, 0xCFCD4069, 0x82DAA0D1, 0x0C56795D};

    /** The performing entry; 0 in the base. */
    virtual int32_t perform(int32_t mode) = 0;
    virtual int32_t getTargetId() = 0;
    /** 0 in the base, writing nothing. */
    virtual int32_t getName(String& out) = 0;
    /** 0 in the base. */
    virtual int32_t merge(IActionTarget* other) = 0;

protected:
    ~IActionTarget() = default;
};

} // namespace Brimvale
