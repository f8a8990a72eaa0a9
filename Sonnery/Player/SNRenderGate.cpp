#include "Sonnery/Player/SNRenderGate.h"

#include "platform/Thread.h"

namespace tonaro {
namespace {

constexpr int kSpinsBeforeYield = 64;

} // namespace

void SNRenderGate::waitForPassInProgress() const {
    const uint64_t seen = passes_.load(std::memory_order_seq_cst);
    if ((seen & 1) == 0) return;
    // A pass lasts one block: spin a little, then give the core away.
    for (int spins = 0; passes_.load(std::memory_order_acquire) == seen; ++spins) {
        if (spins >= kSpinsBeforeYield) platform::Thread::yield();
    }
}

void SNRenderGate::hold() {
    // With the pass's own seq_cst order (its begin, then open()): either the pass sees the hold,
    // or this sees the pass and waits for its end.
    holds_.fetch_add(1, std::memory_order_seq_cst);
    waitForPassInProgress();
}

} // namespace tonaro
