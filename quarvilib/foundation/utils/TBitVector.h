#pragma once
// A set of flags held in one unsigned integer, bit n meaning flag n.

#include <cstddef>

namespace qrQuarviV12_6_0_140 {

/** Flags by bit number; bits beyond the word's width read as clear and are never set. */
template <typename Word> class TBitVector {
public:
    static constexpr std::size_t kBits = sizeof(Word) * 8;

    constexpr TBitVector() = default;
    constexpr explicit TBitVector(Word bits) : fBits(bits) {}

    constexpr bool test(std::size_t bit) const { return bit < kBits && (fBits >> bit) & Word(1); }
    constexpr void set(std::size_t bit, bool on = true) {
        if (bit >= kBits) return;
        fBits = on ? Word(fBits | (Word(1) << bit)) : Word(fBits & ~(Word(1) << bit));
    }
    constexpr void reset(std::size_t bit) { set(bit, false); }
    constexpr void clear() { fBits = 0; }
    constexpr Word to_value() const { return fBits; }
    constexpr bool operator==(const TBitVector&) const = default;

private:
    Word fBits = 0;
};

} // namespace qrQuarviV12_6_0_140
