#pragma once
// The typed array kept sorted by the elements' less-than.

#include "brimvale/base/TArrayBase.h"

namespace Brimvale {

/** Inserts after the last element that is not greater, so equal elements keep their insertion
    order; searches by bisection (linearly for up to 3 elements). */
template <class T> class TOrderedArray : public TArrayBase<T> {
public:
    static constexpr int32_t kDefaultDelta = 10;

    explicit TOrderedArray(int32_t capacity = 0, int32_t delta = kDefaultDelta)
        : TArrayBase<T>(capacity, delta) {}

    TContainer<T>* newInstance() const override { return new TOrderedArray(0, kDefaultDelta); }

    int32_t insertPosition(const T& element) const override {
        int32_t lo = 0;
        int32_t hi = this->count();
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (element < this->element(mid)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    int32_t indexOf(const T& element) const override {
        const int32_t n = this->count();
        if (n <= kLinearSearchLimit) {
            for (int32_t i = 0; i < n; ++i) {
                if (this->element(i) == element) return i;
            }
            return -1;
        }
        int32_t lo = 0;
        int32_t hi = n - 1;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (element < this->element(mid)) {
                hi = mid - 1;
            } else if (this->element(mid) < element) {
                lo = mid + 1;
            } else {
                return firstEqualInRun(mid, element);
            }
        }
        return -1;
    }

private:
    static constexpr int32_t kLinearSearchLimit = 3;

    /** From an element of the run that sorts with `element`, the first of the run equal to it. */
    int32_t firstEqualInRun(int32_t index, const T& element) const {
        while (index > 0 && !(this->element(index - 1) < element))
            --index;
        for (; index < this->count() && !(element < this->element(index)); ++index) {
            if (this->element(index) == element) return index;
        }
        return -1;
    }
};

} // namespace Brimvale
