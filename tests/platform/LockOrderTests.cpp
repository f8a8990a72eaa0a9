#include "platform/LockOrder.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/Sync.h"

namespace {

using namespace platform;

// The ThreadSanitizer build shows semaphores held as locks and serial queues' syncs to its
// deadlock detector: two orders that make a cycle are reported even when the run does not
// deadlock. Each case takes both orders one after the other, in a child that must end on the
// report; the same orders in one direction only report nothing.
struct Inversion {
    const char* name;
    std::function<void()> orders;
    bool reported;
};

void PrintTo(const Inversion& inversion, std::ostream* out) {
    *out << inversion.name;
}

void holdBothInOrder(Semaphore& first, Semaphore& second) {
    const SemaphoreGuard outer(first);
    const SemaphoreGuard inner(second);
}

// A task of the queue takes `lock`, then a caller that holds `lock` waits for the queue.
void syncWhileHolding(Semaphore& lock, DispatchQueue& queue, bool taskTakesLock) {
    if (taskTakesLock) queue.sync([&] { const SemaphoreGuard guard(lock); });
    const SemaphoreGuard guard(lock);
    queue.sync([] {});
}

const Inversion kInversions[] = {
    {"TwoSemaphoresInBothOrders",
     [] {
         Semaphore a{1}, b{1};
         holdBothInOrder(a, b);
         holdBothInOrder(b, a);
     },
     true},
    {"TwoSemaphoresInOneOrder",
     [] {
         Semaphore a{1}, b{1};
         holdBothInOrder(a, b);
         holdBothInOrder(a, b);
     },
     false},
    {"ASyncUnderALockThatTheQueuesTaskTakes",
     [] {
         Semaphore lock{1};
         DispatchQueue queue("lock order queue");
         syncWhileHolding(lock, queue, true);
     },
     true},
    {"ASyncUnderALockThatNoTaskTakes",
     [] {
         Semaphore lock{1};
         DispatchQueue queue("lock order queue");
         syncWhileHolding(lock, queue, false);
     },
     false},
    {"TwoQueuesSyncingToEachOther",
     [] {
         DispatchQueue first("first lock order queue"), second("second lock order queue");
         first.sync([&] { second.sync([] {}); });
         second.sync([&] { first.sync([] {}); });
     },
     true},
};

class LockOrderCheck : public ::testing::TestWithParam<Inversion> {};

TEST_P(LockOrderCheck, ACycleIsReportedAndNoneElse) {
#ifndef TONARO_LOCK_ORDER_CHECKED
    GTEST_SKIP() << "the lock order is checked in the ThreadSanitizer build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fork would inherit the queues' threads
    const Inversion& inversion = GetParam();
    // The child ends at the report (halt_on_error) or at its exit with the sanitizer's code.
    const auto run = [&] {
        inversion.orders();
        std::exit(0);
    };
    if (inversion.reported)
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(66), "lock-order-inversion");
    else
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Orders, LockOrderCheck, ::testing::ValuesIn(kInversions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
