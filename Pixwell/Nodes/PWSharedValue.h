#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <thread>
#include <type_traits>

namespace tonaro {

/** A small plain value that any thread stores and any reads whole, without a lock: its words
    are atomic, and a sequence count, odd while a store is under way, tells a reader to read
    again. Writers take turns on the count; a write is a handful of stores, so neither a
    reader nor a second writer waits longer than that. */
template <typename T> class PWSharedValue {
    static_assert(std::is_trivially_copyable_v<T>, "a shared value is copied as its bytes");
    static_assert(sizeof(T) % sizeof(uint64_t) == 0, "a shared value is stored in whole words");
    static constexpr size_t kWords = sizeof(T) / sizeof(uint64_t);
    using Words = std::array<uint64_t, kWords>;

public:
    PWSharedValue() : PWSharedValue(T{}) {}
    explicit PWSharedValue(const T& value) { writeWords(value); }
    PWSharedValue(const PWSharedValue&) = delete;
    PWSharedValue& operator=(const PWSharedValue&) = delete;

    T load() const {
        for (;;) {
            const uint64_t before = sequence_.load(std::memory_order_acquire);
            if (before & 1) {
                std::this_thread::yield();
                continue;
            }
            const T value = readWords();
            if (sequence_.load(std::memory_order_relaxed) == before) return value;
        }
    }

    void store(const T& value) {
        const uint64_t turn = beginWrite();
        writeWords(value);
        sequence_.store(turn + 2, std::memory_order_release);
    }

    /** Changes the value in place, no other store coming between the read and the write;
        `change` answers whether it changed anything, and so does update(). */
    template <typename Change> bool update(Change&& change) {
        const uint64_t turn = beginWrite();
        T value = readWords();
        const bool changed = change(value);
        if (changed) writeWords(value);
        sequence_.store(changed ? turn + 2 : turn, std::memory_order_release);
        return changed;
    }

private:
    /** Waits for the turn of a store under way; answers the even count it replaced. */
    uint64_t beginWrite() {
        uint64_t seen = sequence_.load(std::memory_order_relaxed);
        for (;;) {
            if (!(seen & 1) && sequence_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire))
                return seen;
            if (seen & 1) {
                std::this_thread::yield();
                seen = sequence_.load(std::memory_order_relaxed);
            }
        }
    }

    // Acquire reads, release writes: a reader that meets a word of a store under way meets its
    // odd count after it. The value and its words are converted whole, never written bytewise
    // into an object.
    T readWords() const {
        Words words;
        for (size_t i = 0; i < kWords; ++i)
            words[i] = words_[i].load(std::memory_order_acquire);
        return std::bit_cast<T>(words);
    }

    void writeWords(const T& value) {
        const Words words = std::bit_cast<Words>(value);
        for (size_t i = 0; i < kWords; ++i)
            words_[i].store(words[i], std::memory_order_release);
    }

    std::atomic<uint64_t> sequence_{0};
    std::array<std::atomic<uint64_t>, kWords> words_;
};

} // namespace tonaro
