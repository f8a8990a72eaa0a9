/*
 * Checks the 16-byte compare-and-swap functions in three ways: by the machine code they compile
 * to, by their results on one thread, and by counting from several threads at once. The value
 * under test pairs a pointer with a counter, and a swap must need both to match. The instruction
 * check reads the functions' own bytes, so it holds for x86-64 code only and is skipped under
 * ThreadSanitizer.
 */
#include "platform/Atomic128.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::TaggedWord128;

namespace {

/** Whether the first bytes of a function hold "lock cmpxchg16b": F0, a REX prefix with W, 0F C7,
    and a ModRM byte whose reg field is 1. */
bool holdsLockedCmpxchg16b(const void* function, size_t span) {
    const auto* code = static_cast<const uint8_t*>(function);
    // The pattern is five bytes long, so the last start tried is span - 5 and no read goes past
    // the span.
    for (size_t i = 0; i + 4 < span; ++i) {
        // The mask drops the low three bits of the prefix, which only extend register numbers, so
        // 0x48 to 0x4F all count.
        const bool rexW = (code[i + 1] & 0xF8) == 0x48;
        // The reg field is bits 3 to 5 of the ModRM byte: 0x0E gives (0x0E >> 3) & 7 = 1 and
        // matches, while 0x06 gives 0 and does not.
        if (code[i] == 0xF0 && rexW && code[i + 2] == 0x0F && code[i + 3] == 0xC7 &&
            ((code[i + 4] >> 3) & 7) == 1)
            return true;
    }
    return false;
}

// Only its address is used, as a pointer that is not null.
int marker;

// Bytes searched from the start of a function (sanitizer builds make them long).
constexpr size_t kCodeSpan = 2048;

} // namespace

TEST(Atomic128, CompilesToTheLockFreeInstruction) {
    EXPECT_TRUE(platform::processorHasCompareExchange16());
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "ThreadSanitizer calls its runtime for every atomic operation";
#endif
#endif
    // Taking the addresses makes the compiler emit callable bodies even if the functions are
    // inline, so there is code to search.
    bool (*swap)(TaggedWord128*, const TaggedWord128&, const TaggedWord128&) = &platform::compareAndSwap128;
    bool (*exchange)(TaggedWord128*, TaggedWord128&, const TaggedWord128&) = &platform::compareExchange128;
    void* swapCode;
    void* exchangeCode;
    // static_cast does not convert a function pointer to void*, so the pointer's bytes are copied.
    std::memcpy(&swapCode, &swap, sizeof(swapCode));
    std::memcpy(&exchangeCode, &exchange, sizeof(exchangeCode));
    EXPECT_TRUE(holdsLockedCmpxchg16b(swapCode, kCodeSpan));
    EXPECT_TRUE(holdsLockedCmpxchg16b(exchangeCode, kCodeSpan));
}

TEST(Atomic128, SwapsBothWordsOnlyWhenBothMatch) {
    TaggedWord128 word{&marker, 7};
    EXPECT_FALSE(platform::compareAndSwap128(&word, {&marker, 6}, {nullptr, 8})); // stale counter
    EXPECT_FALSE(platform::compareAndSwap128(&word, {nullptr, 7}, {nullptr, 8})); // other pointer
    EXPECT_EQ(word, (TaggedWord128{&marker, 7}));
    EXPECT_TRUE(platform::compareAndSwap128(&word, {&marker, 7}, {nullptr, 8}));
    EXPECT_EQ(word, (TaggedWord128{nullptr, 8}));

    // The counter 8 is right and the pointer wrong, so the exchange fails and refreshes
    // `expected`; the same variable then succeeds on the next try.
    TaggedWord128 expected{&marker, 8};
    EXPECT_FALSE(platform::compareExchange128(&word, expected, {&marker, 9}));
    EXPECT_EQ(expected, (TaggedWord128{nullptr, 8})); // the current value came back
    EXPECT_TRUE(platform::compareExchange128(&word, expected, {&marker, 9}));
    EXPECT_EQ(platform::load128(&word), (TaggedWord128{&marker, 9}));
}

TEST(Atomic128, ConcurrentIncrementsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    TaggedWord128 word{&marker, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&word] {
            for (int i = 0; i < kRounds; ++i) {
                TaggedWord128 seen = platform::load128(&word);
                // A failed exchange puts the current value into `seen`, so the empty body is
                // enough: the next try adds 1 to the fresh counter.
                while (!platform::compareExchange128(&word, seen, {seen.pointer, seen.counter + 1})) {
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads of 20000 rounds make 80000. One lost update would leave the counter lower.
    EXPECT_EQ(word, (TaggedWord128{&marker, uint64_t(kThreads) * kRounds}));
}
