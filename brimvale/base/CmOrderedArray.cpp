/*
 * Keeps objects in compare order by choosing the index of each insertion, and finds them again by
 * bisection. bisect lands on an index in or beside the run of equal elements; insertionPosition
 * walks forward from it, indexOfEqual walks back. remove starts at the run's first element and
 * lets isEqual decide from there.
 */
#include "brimvale/base/CmOrderedArray.h"

#include "brimvale/base/CmOrderedArrayIterator.h"

namespace Brimvale {

constinit MetaClass CmOrderedArray::classRecord{MetaClass::Listed{}, "CmOrderedArray",
                                                &createObject<CmOrderedArray>, &CmContainer::classRecord};

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmArrayBase(other) {
    copyFrom(&other);
}

// Needs at least one element, since element(0) is read even for count 0; both callers rule that
// out first.
int32_t CmOrderedArray::bisect(const CmObject* key, bool& equal) const {
    int32_t lo = 0;
    int32_t hi = count() - 1;
    int32_t mid = hi / 2;
    equal = false;
    for (;;) {
        const int32_t c = element(mid)->compare(key);
        if (c == 0) {
            equal = true;
            return mid;
        }
        if (c > 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
        if (lo > hi) return mid;
        mid = (lo + hi) / 2;
    }
}

int32_t CmOrderedArray::insertionPosition(const CmObject* object) const {
    const int32_t n = count();
    if (n == 0 || object->compare(element(0)) < 0) return 0;
    if (object->compare(element(n - 1)) >= 0) return n;
    bool equal = false;
    int32_t position = bisect(object, equal);
    // The bisection can end one short: for 2 in 1, 3, 5 it stops at index 0, and this moves on to
    // 1.
    while (position < n && object->compare(element(position)) >= 0)
        ++position;
    return position;
}

int32_t CmOrderedArray::indexOfEqual(const CmObject* key) const {
    if (key == nullptr || isEmpty()) return -1;
    if (count() <= kLinearSearchLimit) return CmArrayBase::indexOfEqual(key, 0);
    bool equal = false;
    int32_t start = bisect(key, equal);
    if (!equal) return -1;
    // The bisection may hit the middle of a run.
    while (start > 0 && element(start - 1)->compare(key) == 0)
        --start;
    return start;
}

bool CmOrderedArray::remove(CmObject* key) {
    const int32_t start = indexOfEqual(key);
    if (start < 0) return false;
    return removeAt(CmArrayBase::indexOfEqual(key, start));
}

CmIterator* CmOrderedArray::newIterator() const {
    return new CmOrderedArrayIterator(this);
}

} // namespace Brimvale
