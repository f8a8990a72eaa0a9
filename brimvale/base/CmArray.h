#pragma once
// The growable array of CmObject pointers in insertion order.

#include "brimvale/base/CmArrayBase.h"

namespace Brimvale {

/** Appends and inserts at an index; removes by identity; searches by the elements' isEqual. */
class CmArray : public CmArrayBase {
    BRIMVALE_CM_CLASS(CmArray, CmContainer)
public:
    /** Capacity 0, delta 10. */
    CmArray() : CmArrayBase(0, kDefaultDelta) {}
    /** `capacity` slots when above 0; `delta` as CmArrayBase says. */
    CmArray(int32_t capacity, int32_t delta) : CmArrayBase(capacity, delta) {}
    /** Same capacity and delta; the elements as copyFrom adds them. */
    CmArray(const CmArray& other);

    CmObject* clone() const override { return new CmArray(*this); }
    /** The delta (a negative one as 10), then the container form. */
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;

    bool add(CmObject* object) override { return insertAt(count(), object); }
    /** Inserts before the element at `index`; `index` equal to count appends. */
    bool insertAt(int32_t index, CmObject* object) { return CmArrayBase::insertAt(index, object); }
    /** Removes the first element that is this very pointer. */
    bool remove(CmObject* object) override;
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override { return indexOfEqual(key) >= 0; }
    bool containsIdentical(const CmObject* object) const override;
    /** Index of the first element whose isEqual(key) holds; -1 for none or a null key. */
    int32_t indexOfEqual(const CmObject* key) const { return CmArrayBase::indexOfEqual(key, 0); }
    CmIterator* newIterator() const override;
};

} // namespace Brimvale
