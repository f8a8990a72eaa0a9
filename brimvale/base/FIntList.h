#pragma once
// A list of signed 64-bit integers inside an attribute tree.

#include <cstdint>

#include "brimvale/base/FAttrValueList.h"

namespace Brimvale {

/** Its clone copies the elements and the cursor. */
class FIntList final : public FAttrValueList<int64_t> {
    BRIMVALE_CM_CLASS(FIntList, FAttrList)
public:
    FIntList() = default;
    CmObject* clone() const override { return new FIntList(*this); }

private:
    FIntList(const FIntList&) = default;
};

} // namespace Brimvale
