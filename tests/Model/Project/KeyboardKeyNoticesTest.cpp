#include "Model/Project/KeyboardKeyNotices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/NotificationCenter.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using Shown = std::tuple<int64_t, int64_t, bool>; // track number, key, down

/** Collects "drawKeyboardKey" notices. */
class KeyLog {
public:
    KeyLog()
        : token_(platform::NotificationCenter::defaultCenter().observe(
              "drawKeyboardKey", nullptr, [this](const platform::Notification& n) {
                  std::lock_guard<std::mutex> guard(lock_);
                  shown_.emplace_back(n.userInfo.intValue("trackNumber"), n.userInfo.intValue("key"),
                                      n.userInfo.boolValue("down"));
              })) {}
    std::vector<Shown> sorted() const {
        std::lock_guard<std::mutex> guard(lock_);
        auto copy = shown_;
        std::sort(copy.begin(), copy.end());
        return copy;
    }

private:
    mutable std::mutex lock_;
    std::vector<Shown> shown_;
    platform::ObserverToken token_;
};

TEST(KeyboardKeyNotices, EachChangedKeyIsPostedOncePerFrameWithNothingAllocatedPerNote) {
    KeyLog log;
    KeyboardKeyNotices notices(platform::Seconds(0.5)); // a long frame keeps the burst in one
    notices.keyChanged(1, 60, true); // the track's table and the frame's run are made here
    {
        tonaro::testing::ThreadAllocationCount count;
        for (int i = 0; i < 100; ++i) {
            notices.keyChanged(1, 60, i % 2 == 0);
            notices.keyChanged(1, 127, true);
        }
        notices.keyChanged(1, 0, true);
        EXPECT_EQ(count.total(), 0u);
    }
    notices.keyChanged(2, 61, true);
    notices.keyChanged(0, 62, true);        // no such track number: posted at once
    notices.keyChanged(1, 130, true);       // no such key: posted at once as well
    ASSERT_TRUE(testing::waitFor([&] { return log.sorted().size() >= 6; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(log.sorted(), (std::vector<Shown>{{0, 62, true},
                                                {1, 0, true},
                                                {1, 60, false},
                                                {1, 127, true},
                                                {1, 130, true},
                                                {2, 61, true}}));

    notices.keyChanged(1, 60, true); // the next frame posts again
    ASSERT_TRUE(testing::waitFor([&] { return log.sorted().size() >= 7; }));
}

} // namespace
} // namespace tonaro
