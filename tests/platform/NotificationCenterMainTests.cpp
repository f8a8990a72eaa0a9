// Observers delivered on the main thread, whatever thread posts.

#include "platform/NotificationCenter.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"

namespace {

using namespace platform;

/** What a main-thread observer saw: the values of the notices, and whether each came on the main thread. */
struct MainDeliveries {
    // A delivery that goes wrong could come on any thread, so the list is locked and the strays
    // are counted apart.
    std::mutex lock;
    std::vector<int64_t> values; // guarded by lock
    std::atomic<int> offMain{0};

    // The handler holds a pointer to this object, so the tests declare it before the token: the
    // token goes first and ends the observation.
    NotificationCenter::Handler handler() {
        return [this](const Notification& n) {
            if (!isMainThread()) ++offMain;
            std::lock_guard guard(lock);
            values.push_back(n.userInfo.intValue("value"));
        };
    }
    size_t count() {
        std::lock_guard guard(lock);
        return values.size();
    }
    // Runs the main loop on the calling thread until at least that many notices came; false if the
    // time ran out first.
    bool serveMainUntil(size_t count) {
        return MainLoop::runUntil([&] { return this->count() >= count; }, tonaro::testing::scaledSeconds(10));
    }
};

TEST(NotificationCenterOnMain, NoticesFromOtherThreadsReachItOnTheMainThreadInTheOrderOfThePosts) {
    NotificationCenter center;
    MainDeliveries seen;
    auto token = center.observeOnMain("Changed", nullptr, seen.handler());
    std::atomic<int> plainOnPoster{0};
    const std::thread::id poster = [&] {
        std::thread::id id;
        std::thread worker([&] {
            id = std::this_thread::get_id();
            auto plain = center.observe("Changed", nullptr, [&](const Notification&) {
                if (std::this_thread::get_id() == id) ++plainOnPoster;
            });
            for (int64_t i = 0; i < 50; ++i)
                center.post("Changed", nullptr, {{"value", i}});
        });
        // The join returns though the main loop has not been served yet, so a post from another
        // thread must not wait for its main-thread observers. The 50 notices stay queued until
        // serveMainUntil.
        worker.join();
        return id;
    }();
    ASSERT_NE(poster, std::this_thread::get_id());
    EXPECT_EQ(plainOnPoster.load(), 50) << "the other observers keep the posting thread";
    ASSERT_TRUE(seen.serveMainUntil(50));
    EXPECT_EQ(seen.offMain.load(), 0);
    std::vector<int64_t> expected;
    for (int64_t i = 0; i < 50; ++i)
        expected.push_back(i);
    EXPECT_EQ(seen.values, expected);
}

TEST(NotificationCenterOnMain, ANoticePostedOnTheMainThreadReachesItBeforeThePostReturns) {
    NotificationCenter center;
    MainDeliveries seen;
    auto token = center.observeOnMain("Changed", nullptr, seen.handler());
    center.post("Changed", nullptr, {{"value", int64_t(7)}});
    // The test has not served the loop here: the handler was called inside post.
    ASSERT_EQ(seen.count(), 1u);
    EXPECT_EQ(seen.values.front(), 7);
}

TEST(NotificationCenterOnMain, NoticesFromAGlobalQueueComeAfterTheOtherObserversHadThem) {
    NotificationCenter center;
    std::atomic<bool> plainDone{false};
    std::atomic<bool> plainBeforeMain{false};
    auto plain = center.observe("Later", nullptr, [&](const Notification&) { plainDone = true; });
    MainDeliveries seen;
    // Notes whether the plain observer had run before passing the notice on; the wait below ends
    // on the count the inner handler raises.
    auto token = center.observeOnMain("Later", nullptr, [&, handler = seen.handler()](const Notification& n) {
        plainBeforeMain = plainDone.load();
        handler(n);
    });
    center.postAsync("Later", nullptr, {{"value", int64_t(1)}});
    ASSERT_TRUE(seen.serveMainUntil(1));
    EXPECT_EQ(seen.offMain.load(), 0);
    EXPECT_TRUE(plainBeforeMain.load());
}

TEST(NotificationCenterOnMain, AnObserverRemovedWhileItsNoticeWaitsForTheMainThreadNeverGetsIt) {
    NotificationCenter center;
    MainDeliveries removed, kept;
    auto token = center.observeOnMain("Changed", nullptr, removed.handler());
    auto later = center.observeOnMain("Changed", nullptr, kept.handler());
    // The post is over once the thread is joined, but this thread has not served its loop, so both
    // deliveries are still waiting when the token is reset.
    std::thread([&] { center.post("Changed", nullptr, {{"value", int64_t(1)}}); }).join();
    token.reset();
    // The observer that stayed was registered second, so once it has its notice the removed one's
    // turn has passed.
    ASSERT_TRUE(kept.serveMainUntil(1)) << "the notice that waited reaches the observer that stayed";
    EXPECT_EQ(removed.count(), 0u);
}

} // namespace
