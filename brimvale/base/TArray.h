#pragma once
// The typed array in insertion order.

#include "brimvale/base/TArrayBase.h"

namespace Brimvale {

/** Appends; finds the first element equal by ==, linearly. */
template <class T> class TArray : public TArrayBase<T> {
public:
    static constexpr int32_t kDefaultDelta = 10;

    explicit TArray(int32_t capacity = 0, int32_t delta = kDefaultDelta) : TArrayBase<T>(capacity, delta) {}

    TContainer<T>* newInstance() const override { return new TArray(0, kDefaultDelta); }
    int32_t insertPosition(const T&) const override { return this->count(); }
    int32_t indexOf(const T& element) const override {
        for (int32_t i = 0; i < this->count(); ++i) {
            if (this->element(i) == element) return i;
        }
        return -1;
    }
};

} // namespace Brimvale
