#pragma once
// The component interface that shows a menu.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Showing a menu. */
class IMenu2 : public FUnknown {
public:
    static constexpr FUID iid{0xCD7AA5E1, 0x8C7D4341, 0xAA35ED30, 0x19171C07};

    /** 0 when an entry was chosen (its tag into outTag), 1 otherwise. */
    virtual tresult popup(int32_t x, int32_t y, int32_t checkIndex, int32_t* outTag, int32_t highlightTag) = 0;

protected:
    ~IMenu2() = default;
};

} // namespace Brimvale
