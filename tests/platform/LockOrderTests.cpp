/*
 * Runs short sequences of lock takes in child processes and judges each one by how its child ends.
 * The first table leaves two orders behind, one after the other on one thread, for ThreadSanitizer
 * to find a cycle in; the second makes a take that the order of lock kinds forbids, or allows, and
 * expects the program to end at that take. Each row's closure builds its own locks and queues, so
 * rows share no state. A build without the matching check skips the test body and the rows still
 * show as skipped.
 */
#include "platform/LockOrder.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/LockRank.h"
#include "platform/Sync.h"

namespace {

using namespace platform;

// The ThreadSanitizer build shows semaphores held as locks and serial queues' syncs to its
// deadlock detector: two orders that make a cycle are reported even when the run does not
// deadlock. Each case takes both orders one after the other, in a child that must end on the
// report; the same orders in one direction only report nothing.
struct Inversion {
    // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void()> orders;
    bool reported;
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's namespace; without
// it a failing case would be printed as raw bytes.
void PrintTo(const Inversion& inversion, std::ostream* out) {
    *out << inversion.name;
}

// Both guards are gone on return, the inner one first. A later call with the arguments swapped
// therefore never blocks on one thread and leaves only its order behind.
void holdBothInOrder(Semaphore& first, Semaphore& second) {
    const SemaphoreGuard outer(first);
    const SemaphoreGuard inner(second);
}

// A task of the queue takes `lock`, then a caller that holds `lock` waits for the queue.
void syncWhileHolding(Semaphore& lock, DispatchQueue& queue, bool taskTakesLock) {
    // The task's guard ends before sync returns, so the take below finds the lock free. This step
    // gives the order queue, then lock.
    if (taskTakesLock) queue.sync([&] { const SemaphoreGuard guard(lock); });
    const SemaphoreGuard guard(lock);
    // An empty task is enough: the wait for the queue while the lock is held gives the order lock,
    // then queue. With taskTakesLock false it is the only order, and there is no cycle.
    queue.sync([] {});
}

const Inversion kInversions[] = {
    {"TwoSemaphoresInBothOrders",
     [] {
         // A count of 1 makes a semaphore act as a lock: one take passes and the next waits for a
         // signal.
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
         // The first nested sync is over before the second starts, so the queues never wait for
         // each other here; only the orders first to second and second to first remain.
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
        // A death test fails when its statement simply returns, so the child has to exit by itself
        // when nothing stopped it.
        inversion.orders();
        std::exit(0);
    };
    // 66 is ThreadSanitizer's default exit code. The empty pattern matches whatever the child
    // prints, so a case without a report is judged by its exit code 0 alone.
    if (inversion.reported)
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(66), "lock-order-inversion");
    else
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Orders, LockOrderCheck, ::testing::ValuesIn(kInversions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using namespace platform;

// The written order checked by kind at every take, in the test builds: a take out of order ends
// the program at its first meeting, on one thread, whichever objects of the kinds meet.
struct RankedTakes {
    const char* name;
    std::function<void()> takes;
    // A regular expression that the test appends to the common start of the message. It must not
    // be null, since the test reads its first character to choose the branch.
    const char* report; // after the thread's name; empty: in order, no report
};

void PrintTo(const RankedTakes& takes, std::ostream* out) {
    *out << takes.name;
}

// The order can be read from TheWholeOrderFirstToLast: serial queue, track list, GL lock, group
// list, group children, node lock, send buses, region notes, region events. A new kind needs its
// place in that row, and a row with a report makes its last take too early in the order or nests a
// kind that may not nest.
const RankedTakes kRankedTakes[] = {
    {"TheGlLockUnderAGroupsChildren",
     [] {
         Semaphore children{1, LockKind::kGroupChildren}, gl{1, LockKind::kGlLock};
         const SemaphoreGuard outer(children);
         const SemaphoreGuard inner(gl);
     },
     "takes the GL lock .* while it holds a group's children"},
    {"ASyncToASerialQueueUnderARegionsNotes",
     [] {
         DispatchQueue queue("ranked queue");
         Semaphore notes{1, LockKind::kRegionNotes};
         const SemaphoreGuard guard(notes);
         queue.sync([] {});
     },
     "takes a serial queue or the main queue .* while it holds a region's notes"},
    {"ANodesLockUnderARegionsNotesOnAnotherObjectOfTheKind",
     [] {
         Semaphore notes{1, LockKind::kRegionNotes};
         RankedMutex<LockKind::kNodeLock> first, second;
         {
             // Node, then notes is in order and both are let go at the end of the block. The
             // reversed take below uses `second`, so no single pair of objects is ever seen in
             // both orders; only a check by kind can report it.
             const std::lock_guard node(first);
             const SemaphoreGuard inOrder(notes);
         }
         const SemaphoreGuard model(notes);
         const std::lock_guard node(second);
     },
     "takes a node's own lock .* while it holds a region's notes"},
    {"TheGlLockUnderTheSendBusList",
     [] {
         MonitorLock buses{LockKind::kSendBuses};
         Semaphore gl{1, LockKind::kGlLock};
         const std::lock_guard model(buses);
         const SemaphoreGuard drawing(gl);
     },
     "takes the GL lock .* while it holds the send-bus list"},
    {"TheTrackListUnderTheGlLock",
     [] {
         Semaphore gl{1, LockKind::kGlLock};
         MonitorLock tracks{LockKind::kTrackList};
         const SemaphoreGuard drawing(gl);
         const std::lock_guard model(tracks);
     },
     "takes the song's track list .* while it holds the GL lock"},
    {"TwoLocksOfAKindThatDoesNotNest",
     [] {
         // Two different objects of one kind are enough for the report, unlike a group's children,
         // which nest as parent and child in the row of the whole order.
         Semaphore a{1, LockKind::kRegionNotes}, b{1, LockKind::kRegionNotes};
         const SemaphoreGuard outer(a);
         const SemaphoreGuard inner(b);
     },
     "takes a region's notes .* while it holds a region's notes"},
    {"AWaitWithoutLimitUnderALaterKind",
     [] {
         Semaphore events{1, LockKind::kRegionEvents}, notes{1, LockKind::kRegionNotes};
         const SemaphoreGuard outer(events);
         // A bare wait counts as a take just as a guard does. The count is 1, so it would not have
         // blocked: the report comes from the order, not from a deadlock.
         notes.wait(-1);
     },
     "takes a region's notes .* while it holds a region's events"},
    {"TheWholeOrderFirstToLast",
     [] {
         DispatchQueue queue("ranked queue");
         // The takes are made inside the task so that the queue counts as held, as the first of
         // the order.
         queue.sync([] {
             Semaphore gl{1, LockKind::kGlLock}, groups{1, LockKind::kGroupList}, parent{1, LockKind::kGroupChildren},
                 child{1, LockKind::kGroupChildren}, notes{1, LockKind::kRegionNotes},
                 events{1, LockKind::kRegionEvents};
             RankedMutex<LockKind::kNodeLock> node;
             MonitorLock tracks{LockKind::kTrackList}, buses{LockKind::kSendBuses};
             // Taking the same MonitorLock twice on one thread must neither block nor be reported;
             // the send buses below are taken twice for the same reason.
             const std::lock_guard g2(tracks), g2again(tracks);
             const SemaphoreGuard g3(gl);
             const SemaphoreGuard g4(groups), g5(parent), g6(child);
             const std::lock_guard g7(node);
             const std::lock_guard g8(buses), g8again(buses);
             const SemaphoreGuard g9(notes), g10(events);
         });
     },
     ""},
    {"ASyncToALeafQueueUnderTheLastKind",
     [] {
         // The kind given to the queue places it after the region's events, where an ordinary
         // serial queue would be reported.
         DispatchQueue leaf("leaf ranked queue", LockKind::kLeafQueue);
         Semaphore events{1, LockKind::kRegionEvents};
         const SemaphoreGuard guard(events);
         leaf.sync([] {});
     },
     ""},
    {"ARankedLockInALeafQueuesTask",
     [] {
         DispatchQueue leaf("leaf ranked queue", LockKind::kLeafQueue);
         leaf.sync([] {
             Semaphore notes{1, LockKind::kRegionNotes};
             const SemaphoreGuard guard(notes);
         });
     },
     "takes a region's notes .* while it holds a serial queue whose tasks take no ranked lock"},
    {"ASyncFromOneQueuesTaskToAnother",
     [] {
         // Nesting one serial queue in another is allowed by kind. Only the table of inversions
         // catches two queues that sync to each other both ways.
         DispatchQueue first("first ranked queue"), second("second ranked queue");
         first.sync([&] { second.sync([] {}); });
     },
     ""},
    {"ATryUnderALaterKindTakesNothingOutOfOrderAndIsLetGo",
     [] {
         Semaphore events{1, LockKind::kRegionEvents}, notes{1, LockKind::kRegionNotes}, gl{1, LockKind::kGlLock};
         {
             const SemaphoreGuard outer(events);
             // A try cannot wait for ever, so being out of order is no error for it, nor for the
             // wait with a limit below. Each success is signalled back, or the count would stay at
             // 0.
             if (notes.tryWait()) notes.signal();
             if (notes.wait(int64_t(1000))) notes.signal();
         }
         const SemaphoreGuard first(gl);
         // Only `gl` is held here. A try still booked as held would make the count 2, and the
         // abort would then keep the child from exiting with code 0.
         if (lockrank::heldCountForTesting() != 1) std::abort();
     },
     ""},
};

class LockRankCheck : public ::testing::TestWithParam<RankedTakes> {};

TEST_P(LockRankCheck, ATakeOutOfOrderEndsTheProgramAtOnceNamingBothKindsAndTheThread) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fork would inherit the queues' threads
    const RankedTakes& takes = GetParam();
    const auto run = [&] {
        takes.takes();
        std::exit(0);
    };
    // EXPECT_DEATH accepts a signal as well as a nonzero exit code, so the message is what tells
    // the right report from another crash. The thread's name may be empty in the pattern.
    if (*takes.report)
        EXPECT_DEATH(run(), std::string("lock order violated: thread \"[^\"]*\" ") + takes.report);
    else
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockRankCheck, ::testing::ValuesIn(kRankedTakes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
