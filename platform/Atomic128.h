#pragma once
// Double-width (16-byte) compare-and-swap on a {pointer, counter} pair.

#include <cstdint>

namespace platform {

/** A pointer and a 64-bit counter that change together; 16-byte aligned, as cmpxchg16b needs. */
struct alignas(16) TaggedWord128 {
    void* pointer = nullptr;
    uint64_t counter = 0;

    bool operator==(const TaggedWord128& other) const = default;
};

static_assert(sizeof(TaggedWord128) == 16, "a tagged word is two 8-byte words");

namespace detail {

inline unsigned __int128 toBits(const TaggedWord128& word) {
    unsigned __int128 bits;
    __builtin_memcpy(&bits, &word, sizeof(bits));
    return bits;
}

inline TaggedWord128 fromBits(unsigned __int128 bits) {
    TaggedWord128 word;
    __builtin_memcpy(static_cast<void*>(&word), &bits, sizeof(word));
    return word;
}

} // namespace detail

/** Audio thread. Stores `desired` when both words equal `expected`; answers whether it stored.
    One lock-free cmpxchg16b with a full barrier. */
inline bool compareAndSwap128(TaggedWord128* target, const TaggedWord128& expected,
                              const TaggedWord128& desired) {
    auto* bits = reinterpret_cast<unsigned __int128*>(target);
    return __sync_bool_compare_and_swap(bits, detail::toBits(expected), detail::toBits(desired));
}

/** Audio thread. As compareAndSwap128; on failure `expected` receives the current value. */
inline bool compareExchange128(TaggedWord128* target, TaggedWord128& expected, const TaggedWord128& desired) {
    auto* bits = reinterpret_cast<unsigned __int128*>(target);
    const unsigned __int128 wanted = detail::toBits(expected);
    const unsigned __int128 found = __sync_val_compare_and_swap(bits, wanted, detail::toBits(desired));
    if (found == wanted) return true;
    expected = detail::fromBits(found);
    return false;
}

/** Audio thread. Both words read at once (a compare-and-swap that stores what it finds). */
inline TaggedWord128 load128(TaggedWord128* target) {
    auto* bits = reinterpret_cast<unsigned __int128*>(target);
    return detail::fromBits(__sync_val_compare_and_swap(bits, 0, 0));
}

/** Whether this processor has the cmpxchg16b instruction that the operations above compile to. */
bool processorHasCompareExchange16();

} // namespace platform
