#pragma once
// The array of CmObject pointers kept sorted by compare.

#include "brimvale/base/CmArrayBase.h"

namespace Brimvale {

/** Ascending by the elements' compare; elements that compare equal keep the order in which they
    were added. With three or more elements the searches bisect by compare and then look for
    isEqual in the run of elements that compare equal to the key. The order is made on insertion:
    the array does not re-sort when a sort key changes later. */
class CmOrderedArray : public CmArrayBase {
    BRIMVALE_CM_CLASS(CmOrderedArray, CmContainer)
public:
    /** Capacity 0, delta 10. */
    CmOrderedArray() : CmArrayBase(0, kDefaultDelta) {}
    CmOrderedArray(int32_t capacity, int32_t delta) : CmArrayBase(capacity, delta) {}
    CmOrderedArray(const CmOrderedArray& other);

    CmObject* clone() const override { return new CmOrderedArray(*this); }

    /** Inserts after every element that compares equal to the object. */
    bool add(CmObject* object) override {
        return object != nullptr && insertAt(insertionPosition(object), object);
    }
    /** Removes the first element of the key's run (or of the array, for up to two) whose
        isEqual(key) holds. */
    bool remove(CmObject* key) override;
    /** The first element comparing equal to the key (for up to two elements: isEqual). */
    CmObject* find(const CmObject* key) const override { return at(indexOfEqual(key)); }
    bool contains(const CmObject* key) const override { return indexOfEqual(key) >= 0; }
    int32_t indexOfEqual(const CmObject* key) const;
    /** Where add puts `object`. */
    int32_t insertionPosition(const CmObject* object) const;
    CmIterator* newIterator() const override;

private:
    static constexpr int32_t kLinearSearchLimit = 2;

    /** The last index the bisection looked at, and whether that element compares equal. */
    int32_t bisect(const CmObject* key, bool& equal) const;
};

} // namespace Brimvale
