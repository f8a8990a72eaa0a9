#pragma once
// The iterator protocol of the typed containers.

namespace Brimvale {

/** Walks a typed container. Past either end it is done and answers the container's null
    element. Owned by whoever asked the container for it. */
template <class T> class TIterator {
public:
    virtual ~TIterator() = default;

    /** No current element. */
    virtual bool done() const = 0;
    /** Answers the current element, then moves forward. */
    virtual const T& next() = 0;
    /** Answers the current element, then moves back. */
    virtual const T& previous() = 0;
    virtual const T& current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;
};

} // namespace Brimvale
