#pragma once
// The iterator protocol of the Cm containers.

#include <cstdint>

namespace Brimvale {

class CmObject;

/** Walks a container in its iteration order; stands on the first element when made, and is done
    outside the elements. Keeps a plain pointer to its container. Owned by whoever asked the
    container for it; not reference counted. */
class CmIterator {
public:
    virtual ~CmIterator() = default;

    virtual bool done() const = 0;
    /** The element at the position, then one forward; null, without moving, when done. */
    virtual CmObject* next() = 0;
    /** The element at the position, then one back; null when done. */
    virtual CmObject* previous() = 0;
    virtual CmObject* current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;
    /** Moves from the first element to that very object, or to the end; answers true. */
    virtual bool moveTo(const CmObject* object);
    /** `n` times next, then the current element. */
    virtual CmObject* forward(int32_t n);
    /** `n` times previous, then the current element. */
    virtual CmObject* backward(int32_t n);
};

} // namespace Brimvale
