#pragma once
// A list of nested attribute sets inside an attribute tree.

#include "brimvale/base/FAttrArrayList.h"

namespace Brimvale {

class FAttributes;

/** Always owning: the list adopts the sets added to it. */
class FSubList final : public FAttrArrayList {
    BRIMVALE_CM_CLASS(FSubList, FAttrList)
public:
    FSubList() : FAttrArrayList(true) {}
    FSubList& operator=(const FSubList&) = delete;
    CmObject* clone() const override { return new FSubList(*this); }

    /** The set at `index`, or null. */
    FAttributes* attributesAt(int32_t index) const;

private:
    FSubList(const FSubList&) = default;
};

} // namespace Brimvale
