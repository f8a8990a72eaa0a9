#pragma once
// The iterator of the typed arrays.

#include <cstdint>

#include "brimvale/base/TIterator.h"

namespace Brimvale {

template <class T> class TArrayBase;

/** An index into an array; done when the index is outside 0..count-1. */
template <class T> class TArrayIterator final : public TIterator<T> {
public:
    explicit TArrayIterator(const TArrayBase<T>& array) : array_(array) {}

    bool done() const override { return index_ < 0 || index_ >= array_.count(); }
    const T& next() override {
        if (done()) return array_.nullElement();
        return array_.at(index_++);
    }
    const T& previous() override {
        if (done()) return array_.nullElement();
        return array_.at(index_--);
    }
    const T& current() const override { return done() ? array_.nullElement() : array_.at(index_); }
    void first() override { index_ = 0; }
    void last() override { index_ = array_.count() - 1; }

private:
    const TArrayBase<T>& array_;
    int32_t index_ = 0;
};

} // namespace Brimvale
