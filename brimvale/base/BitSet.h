#pragma once
// A growable set of bits.

#include <cstdint>

namespace Brimvale {

/** Bit i is bit (i mod 32) of word i / 32. Setting a bit beyond the count grows the set. */
class BitSet {
public:
    explicit BitSet(uint32_t bitCount = 0);
    BitSet(const BitSet&) = delete;
    BitSet& operator=(const BitSet&) = delete;
    virtual ~BitSet();

    uint32_t bitCount() const { return bitCount_; }
    uint32_t wordCount() const { return wordCount_; }

    /** Keeps the words when their number stays (clearing the bits from `n` on), else reallocates. */
    void setBitCount(uint32_t n);
    /** Sets `bit`, growing the set to bit + 1 bits when needed. */
    void set(uint32_t bit);
    /** False beyond the bit count. */
    bool test(uint32_t bit) const;

protected:
    /** Called after every change. */
    virtual void changed() {}
    /** Clears `bit`, growing the set first as set() does. */
    void clearBit(uint32_t bit);

private:
    void writeBit(uint32_t bit, bool value);

    uint32_t bitCount_ = 0;
    uint32_t wordCount_ = 0;
    uint32_t* words_ = nullptr;
};

} // namespace Brimvale
