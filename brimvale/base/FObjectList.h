#pragma once
// A list of Cm objects inside an attribute tree.

#include "brimvale/base/FAttrArrayList.h"

namespace Brimvale {

/** Owning (the list adopts and releases its objects) or not (the objects stay the caller's). */
class FObjectList final : public FAttrArrayList {
    BRIMVALE_CM_CLASS(FObjectList, FAttrList)
public:
    explicit FObjectList(bool owning = true) : FAttrArrayList(owning) {}
    FObjectList& operator=(const FObjectList&) = delete;
    CmObject* clone() const override { return new FObjectList(*this); }

private:
    FObjectList(const FObjectList&) = default;
};

} // namespace Brimvale
