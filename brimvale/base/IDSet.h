#pragma once
// A set of integer ids from a first id on.

#include "brimvale/base/BitSet.h"

namespace Brimvale {

/** Id n is bit n - first id of the bit set. */
class IDSet : public BitSet {
public:
    IDSet(int32_t firstId, uint32_t size);

    int32_t firstId() const { return firstId_; }
    int32_t initialSize() const { return initialSize_; }

    void set(int32_t id) { BitSet::set(bitOf(id)); }
    bool test(int32_t id) const { return BitSet::test(bitOf(id)); }
    /** Clears the id's bit, growing the set as set() does. */
    void clear(int32_t id) { clearBit(bitOf(id)); }

private:
    uint32_t bitOf(int32_t id) const { return uint32_t(id) - uint32_t(firstId_); }

    int32_t firstId_;
    int32_t initialSize_;
};

} // namespace Brimvale
