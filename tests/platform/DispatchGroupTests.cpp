#include "platform/DispatchGroup.h"

#include <atomic>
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

} // namespace
