/*
 * Checks that many requests made before a run lead to a single run away from the calling thread,
 * that a later request brings another, and that a pending run outlives its task object.
 */
#include "platform/CoalescedTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond and gives up after 5 seconds, so a run that never comes fails the test
// instead of hanging it.
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(CoalescedTask, RequestsBeforeARunJoinItAndALaterRequestGetsItsOwn) {
    std::atomic<int> runs{0};
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    // A long delay keeps every request of the burst ahead of the run.
    CoalescedTask task(QueuePriority::Low, [&] {
        onCaller = onCaller || std::this_thread::get_id() == caller;
        ++runs;
    }, Seconds(0.5));
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                task.request();
        });
    for (auto& s : senders)
        s.join();
    ASSERT_TRUE(waitFor([&] { return runs.load() >= 1; }));
    // Longer than the 0.5 s delay, so a second run left over from the 4000 requests would show up
    // in the count.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(onCaller.load());

    task.request();
    ASSERT_TRUE(waitFor([&] { return runs.load() >= 2; }));
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(runs.load(), 2);
}

TEST(CoalescedTask, ARunAfterTheOwnerWentStillFindsWhatItKeptAlive) {
    auto counter = std::make_shared<std::atomic<int>>(0);
    {
        // The task is gone at the end of this block, well within the 50 ms delay. The lambda holds
        // its own copy of the shared pointer.
        CoalescedTask task(QueuePriority::Default, [counter] { ++*counter; }, Seconds(0.05));
        task.request();
    }
    EXPECT_TRUE(waitFor([&] { return counter->load() == 1; }));
}

} // namespace
} // namespace platform
