#pragma once
// The storage of the object lists of an attribute tree.

#include "brimvale/base/CmArray.h"
#include "brimvale/base/FAttrList.h"

namespace Brimvale {

/** Elements in a CmArray (capacity 0, doubling as it grows) whose ownership mode is the list's:
    owning adopts added objects and releases them. A copy copies the array as CmArray does (an
    owning one clones its elements) and the cursor. */
class FAttrArrayList : public FAttrList {
public:
    int32_t getCount() const override { return elements_.count(); }
    bool isOwning() const { return elements_.ownership() == CmContainer::kOwning; }
    /** Appends; an owning list takes over the caller's reference. False for null. */
    bool add(CmObject* object) { return elements_.add(object); }
    CmObject* at(int32_t index) const { return elements_.at(index); }

protected:
    explicit FAttrArrayList(bool owning) : elements_(0, CmArrayBase::kDoubling) {
        elements_.setOwnership(owning ? CmContainer::kOwning : CmContainer::kNotOwning);
    }
    FAttrArrayList(const FAttrArrayList& other) : FAttrList(other), elements_(0, CmArrayBase::kDoubling) {
        elements_.copyFrom(&other.elements_);
    }

private:
    CmArray elements_;
};

} // namespace Brimvale
