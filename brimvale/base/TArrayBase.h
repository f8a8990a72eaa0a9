#pragma once
// The storage and growth rule shared by the typed arrays.

#include <cstddef>
#include <new>

#include "brimvale/base/TArrayIterator.h"
#include "brimvale/base/TContainer.h"

namespace Brimvale {

/** Contiguous elements; `add` inserts at the position that the kind of array chooses. When full
    the storage grows by the delta, doubles for delta -1 (an empty array gets 10 slots), and any
    other delta refuses the insert. Removal never shrinks the storage. */
template <class T> class TArrayBase : public TContainer<T> {
public:
    static constexpr int32_t kDoubling = -1;
    static constexpr int32_t kFirstDoubledCapacity = 10;

    TArrayBase(int32_t capacity, int32_t delta) : delta_(delta) {
        if (capacity > 0 && (storage_ = new (std::nothrow) T[size_t(capacity)]) != nullptr)
            capacity_ = capacity;
    }
    ~TArrayBase() override { delete[] storage_; }

    int32_t count() const override { return count_; }
    int32_t capacity() const override { return capacity_; }
    int32_t delta() const { return delta_; }
    void setDelta(int32_t delta) { delta_ = delta; }

    bool add(const T& element) override { return insertAt(insertPosition(element), element); }
    /** Inserts before `index` (count appends); false outside 0..count or when the array cannot grow. */
    bool insertAt(int32_t index, const T& element) {
        if (index < 0 || index > count_) return false;
        if (count_ == capacity_ && !growStorage()) return false;
        for (int32_t i = count_; i > index; --i)
            storage_[i] = storage_[i - 1];
        storage_[index] = element;
        ++count_;
        return true;
    }
    bool remove(const T& element) override { return removeAt(indexOf(element)); }
    using TContainer<T>::remove;
    bool removeAt(int32_t index) override {
        if (index < 0 || index >= count_) return false;
        for (int32_t i = index; i + 1 < count_; ++i)
            storage_[i] = storage_[i + 1];
        storage_[--count_] = this->nullElement();
        return true;
    }
    void removeAll() override {
        for (int32_t i = 0; i < count_; ++i)
            storage_[i] = this->nullElement();
        count_ = 0;
    }
    T& at(int32_t index) override { return index >= 0 && index < count_ ? storage_[index] : this->null(); }
    using TContainer<T>::at;
    T& lookup(const T& element) override { return at(indexOf(element)); }
    bool contains(const T& element) const override { return indexOf(element) >= 0; }
    int32_t occurrences(const T& element) const override {
        int32_t n = 0;
        for (int32_t i = 0; i < count_; ++i)
            n += storage_[i] == element ? 1 : 0;
        return n;
    }
    TIterator<T>* newIterator() const override { return new TArrayIterator<T>(*this); }

    /** Where add puts `element`. */
    virtual int32_t insertPosition(const T& element) const = 0;
    /** Index of the first equal element, -1 when none. */
    virtual int32_t indexOf(const T& element) const = 0;

protected:
    const T& element(int32_t index) const { return storage_[index]; }

private:
    bool growStorage() {
        int32_t grown;
        if (delta_ > 0) {
            grown = capacity_ + delta_;
        } else if (delta_ == kDoubling) {
            grown = capacity_ > 0 ? 2 * capacity_ : kFirstDoubledCapacity;
        } else {
            return false;
        }
        T* fresh = new (std::nothrow) T[size_t(grown)];
        if (fresh == nullptr) return false;
        for (int32_t i = 0; i < count_; ++i)
            fresh[i] = storage_[i];
        delete[] storage_;
        storage_ = fresh;
        capacity_ = grown;
        return true;
    }

    int32_t capacity_ = 0;
    int32_t delta_;
    int32_t count_ = 0;
    T* storage_ = nullptr;
};

} // namespace Brimvale
