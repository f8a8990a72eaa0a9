#include "brimvale/base/BitSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Brimvale {

BitSet::BitSet(uint32_t bitCount) {
    setBitCount(bitCount);
}

BitSet::~BitSet() {
    std::free(words_);
}

void BitSet::setBitCount(uint32_t n) {
    if (n == 0) {
        std::free(words_);
        words_ = nullptr;
        bitCount_ = wordCount_ = 0;
        return;
    }
    const uint32_t words = (n + 31) / 32;
    if (words == wordCount_) {
        for (uint32_t bit = n; bit < bitCount_; ++bit)
            writeBit(bit, false);
        bitCount_ = n;
        return;
    }
    auto* fresh = static_cast<uint32_t*>(std::calloc(words, sizeof(uint32_t)));
    if (fresh == nullptr) return;
    if (words_ != nullptr) std::memcpy(fresh, words_, std::min(words, wordCount_) * sizeof(uint32_t));
    std::free(words_);
    words_ = fresh;
    wordCount_ = words;
    bitCount_ = n;
}

void BitSet::set(uint32_t bit) {
    writeBit(bit, true);
}

void BitSet::clearBit(uint32_t bit) {
    writeBit(bit, false);
}

bool BitSet::test(uint32_t bit) const {
    if (words_ == nullptr || bit >= bitCount_) return false;
    return (words_[bit / 32] >> (bit % 32) & 1u) != 0;
}

void BitSet::writeBit(uint32_t bit, bool value) {
    if (bit >= bitCount_) setBitCount(bit + 1);
    if (bit >= bitCount_) return; // no memory
    const uint32_t mask = 1u << (bit % 32);
    if (value) {
        words_[bit / 32] |= mask;
    } else {
        words_[bit / 32] &= ~mask;
    }
    changed();
}

} // namespace Brimvale
