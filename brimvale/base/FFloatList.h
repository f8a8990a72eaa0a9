#pragma once
// A list of doubles inside an attribute tree.

#include <cstdint>

#include "brimvale/base/FAttrValueList.h"

namespace Brimvale {

/** Its clone copies the elements and the cursor. */
class FFloatList final : public FAttrValueList<double> {
    BRIMVALE_CM_CLASS(FFloatList, FAttrList)
public:
    FFloatList() = default;
    CmObject* clone() const override { return new FFloatList(*this); }

private:
    FFloatList(const FFloatList&) = default;
};

} // namespace Brimvale
