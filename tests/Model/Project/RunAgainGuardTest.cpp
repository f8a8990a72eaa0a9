#include "Model/Project/RunAgainGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tonaro {
namespace {

TEST(RunAgainGuardTest, RequestsDuringARunLeadToExactlyOneMoreRun) {
    RunAgainGuard guard;
    ASSERT_TRUE(guard.tryStart());
    EXPECT_FALSE(guard.tryStart());
    EXPECT_FALSE(guard.tryStart());
    EXPECT_TRUE(guard.finish());    // handed over to the follow-up run
    EXPECT_FALSE(guard.tryStart()); // the follow-up still holds the run
    EXPECT_TRUE(guard.finish());
    EXPECT_FALSE(guard.finish());
    EXPECT_TRUE(guard.tryStart());
}

/** Many threads request runs at once: runs never overlap, and the last run starts after the
    last request, so no request is left without a run that follows it. */
TEST(RunAgainGuardTest, ConcurrentRequestsNeverOverlapAndNoneIsLost) {
    RunAgainGuard guard;
    std::atomic<int> requests{0};
    std::atomic<int> active{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> seenByLastRun{0};
    auto request = [&] {
        ++requests;
        if (!guard.tryStart()) return;
        do {
            if (++active != 1) ++overlaps;
            seenByLastRun = requests.load();
            std::this_thread::yield();
            --active;
        } while (guard.finish());
    };
    constexpr int kThreads = 8, kRequestsEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRequestsEach; ++i)
                request();
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(seenByLastRun.load(), kThreads * kRequestsEach);
    EXPECT_TRUE(guard.tryStart());
}

} // namespace
} // namespace tonaro
