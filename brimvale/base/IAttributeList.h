#pragma once
// The first component interface of a name-keyed attribute list.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Answered by the same sub-object as IAttributeList2, whose operations callers of either id use. */
class IAttributeList : public FUnknown {
public:
    static constexpr FUID iid{0xE72A95FB, 0xCBBC460E, 0xB8DEDE53, 0x82F79F25};

protected:
    ~IAttributeList() = default;
};

} // namespace Brimvale
