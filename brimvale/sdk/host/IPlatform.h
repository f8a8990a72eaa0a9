#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

class IIdleHandler;

/** The host platform; plug-ins use only the idle-handler slots, the others keep the order. */
class IPlatform : public FUnknown {
public:
    static constexpr FUID iid{0x45A2489A, 0x809F1E5C, 0xCBD054C8, 0x3C76D6E0};

    virtual tresult reserved3() = 0;
    /** Appends the handler (no reference is held); null: 1. */
    virtual tresult addIdleHandler(IIdleHandler* handler) = 0;
    /** Removes every occurrence; null: 1. */
    virtual tresult removeIdleHandler(IIdleHandler* handler) = 0;
    virtual void reserved6() = 0;
    virtual tresult reserved7() = 0;
    virtual void reserved8() = 0;
    virtual tresult reserved9() = 0;
    virtual tresult reserved10() = 0;
    virtual tresult reserved11() = 0;
    virtual tresult reserved12() = 0;
    virtual void reserved13() = 0;
    virtual tresult reserved14() = 0;

protected:
    ~IPlatform() = default;
};

} // namespace Brimvale::Kmx
