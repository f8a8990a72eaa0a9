#pragma once
// The protocol of the typed value containers.

#include <cstdint>

#include "brimvale/base/TIterator.h"

namespace Brimvale {

/** A container of values of type T, compared with T's equality. Holds a default-constructed null
    element that it answers by reference whenever there is no element to answer. Destruction frees
    the container's storage, never what the elements point to. */
template <class T> class TContainer {
public:
    TContainer() = default;
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;
    virtual ~TContainer() = default;

    /** A new empty container of the same kind and settings, owned by the caller. */
    virtual TContainer* newInstance() const = 0;
    virtual int32_t count() const = 0;
    bool isEmpty() const { return count() == 0; }
    /** Arrays: allocated slots; hash tables: buckets; lists: count. */
    virtual int32_t capacity() const = 0;
    virtual bool add(const T& element) = 0;
    /** Removes the first equal element; answers whether there was one. */
    virtual bool remove(const T& element) = 0;
    /** Removes the first element equal to the iterator's current one. */
    bool remove(TIterator<T>& at) { return !at.done() && remove(T(at.current())); }
    /** False for an index outside 0..count-1. */
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    /** The element, or the null element for an index outside. */
    virtual T& at(int32_t index) = 0;
    const T& at(int32_t index) const { return const_cast<TContainer*>(this)->at(index); }
    /** The first equal element, or the null element. */
    virtual T& lookup(const T& element) = 0;
    virtual bool contains(const T& element) const = 0;
    /** Number of equal elements. */
    virtual int32_t occurrences(const T& element) const = 0;
    /** A new iterator on the first element, owned by the caller. */
    virtual TIterator<T>* newIterator() const = 0;

    const T& nullElement() const { return null_; }

protected:
    /** The null element, reset before it is answered so that callers who wrote to it see it fresh. */
    T& null() {
        null_ = T();
        return null_;
    }

private:
    T null_{};
};

} // namespace Brimvale
