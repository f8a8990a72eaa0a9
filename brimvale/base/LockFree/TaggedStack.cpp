/*
 * Changes the head only by a double-width compare-and-swap that raises its counter. Each operation
 * reads the head, prepares its successor and tries the swap; a failure reloads the seen value for
 * the next try.
 */
#include "brimvale/base/LockFree/TaggedStack.h"

namespace LockFree {

void* TaggedStack::linkOf(void* block) {
    return std::atomic_ref<void*>(*static_cast<void**>(block)).load(std::memory_order_relaxed);
}

void TaggedStack::setLink(void* block, void* next) {
    std::atomic_ref<void*>(*static_cast<void**>(block)).store(next, std::memory_order_relaxed);
}

TaggedPointer TaggedStack::readHead() {
    // Two plain atomic words: a torn pair only makes the following compare-and-swap fail.
    TaggedPointer seen;
    seen.counter = std::atomic_ref<uint64_t>(head_.counter).load(std::memory_order_acquire);
    seen.pointer = std::atomic_ref<void*>(head_.pointer).load(std::memory_order_acquire);
    return seen;
}

void TaggedStack::push(void* block) {
    pushChain(block, block);
}

void TaggedStack::pushChain(void* first, void* last) {
    TaggedPointer seen = readHead();
    TaggedPointer wanted;
    do {
        // Repeated on each try, since the top may have changed.
        setLink(last, seen.pointer);
        wanted = {first, seen.counter + 1};
    } while (!compareExchange128(&head_, &seen, &wanted));
}

void* TaggedStack::pop() {
    TaggedPointer seen = readHead();
    while (seen.pointer != nullptr) {
        // The link may be stale if another thread pops this block meanwhile. If A is popped, then
        // B, and A is pushed again, the counter has risen by 3, so the swap fails instead of
        // putting B back.
        const TaggedPointer wanted{linkOf(seen.pointer), seen.counter + 1};
        if (compareExchange128(&head_, &seen, &wanted)) return seen.pointer;
    }
    return nullptr;
}

void* TaggedStack::popAll() {
    TaggedPointer seen = readHead();
    while (seen.pointer != nullptr) {
        const TaggedPointer wanted{nullptr, seen.counter + 1};
        if (compareExchange128(&head_, &seen, &wanted)) return seen.pointer;
    }
    return nullptr;
}

} // namespace LockFree
