#pragma once
// Waiting for a notice posted from a global queue to reach the observers registered before.

#include <atomic>
#include <string>

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** Counts the deliveries of one notice to this, the last of its observers: once a delivery is
    counted, the observers registered earlier have handled it. Views that take a notice on a
    global queue may call the main thread meanwhile, so the wait serves the main loop. */
class NoticeDelivery {
public:
    explicit NoticeDelivery(const std::string& name)
        : token_(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const platform::Notification&) { ++count_; })) {}

    /** Serves the main loop until `count` deliveries have been counted (10 s at most, stretched
        by the machine's load). */
    bool waitFor(int count = 1) {
        return platform::MainLoop::runUntil([&] { return count_ >= count; }, testing::scaledSeconds(10));
    }

private:
    std::atomic<int> count_{0};
    platform::ObserverToken token_;
};

} // namespace tonaro::test
