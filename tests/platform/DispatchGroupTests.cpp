#include "platform/DispatchGroup.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

TEST(DispatchGroup, WaitReturnsOnlyWhenEveryQueuedTaskHasRun) {
    DispatchGroup group;
    group.wait(); // an empty group does not block
    std::atomic<int> done{0};
    DispatchQueue serial("group test");
    for (int i = 0; i < 4; ++i) {
        group.async(serial, [&] {
            std::this_thread::sleep_for(5ms);
            ++done;
        });
    }
    group.async(DispatchQueue::global(), [&] {
        std::this_thread::sleep_for(20ms);
        ++done;
    });
    group.wait();
    EXPECT_EQ(done.load(), 5);

    group.enter();
    std::thread late([&] {
        std::this_thread::sleep_for(10ms);
        ++done;
        group.leave();
    });
    group.wait();
    EXPECT_EQ(done.load(), 6);
    late.join();
}

// What a task captured is released before the group's wait returns: a waiter may free what
// the captures point to. The capture lingers a little in its destructor, before it lets go of
// its token, to widen the window in which a release after leaving the group would show.
struct LingeringCapture {
    std::shared_ptr<int> token;
    ~LingeringCapture() { std::this_thread::yield(); }
};

class DispatchGroupCaptures : public ::testing::TestWithParam<bool> {
protected:
    DispatchQueue& queue() { return GetParam() ? serial_ : DispatchQueue::global(); }

private:
    DispatchQueue serial_{"group captures"};
};

TEST_P(DispatchGroupCaptures, AreReleasedWhenWaitReturns) {
    constexpr int kRounds = 3000;
    int stillHeld = 0;
    for (int round = 0; round < kRounds; ++round) {
        DispatchGroup group;
        auto token = std::make_shared<int>(round);
        group.async(queue(), [capture = LingeringCapture{token}] {});
        group.wait();
        if (token.use_count() != 1) ++stillHeld;
    }
    EXPECT_EQ(stillHeld, 0) << "rounds whose wait returned while the task still held its capture";
}

INSTANTIATE_TEST_SUITE_P(Queues, DispatchGroupCaptures, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Serial" : "Global"; });

} // namespace
