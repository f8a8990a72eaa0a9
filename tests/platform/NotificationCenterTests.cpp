/*
 * Covers posting, filtering, removal and batching of notices, and the typed values they carry. A
 * post calls the matching observers before it returns, in the order they registered, while
 * postAsync and postLater may return earlier, so those tests wait on a semaphore with a limit. An
 * observer is ended by its id, by its owner with or without a name, or by the end of its token.
 * The batch test shares the default center, because postLater is given none; the other delivery
 * tests each make their own.
 */
#include "platform/NotificationCenter.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LaterPostBatch.h"
#include "platform/Sync.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

TEST(NotificationCenter, PostDeliversBeforeReturningInRegistrationOrder) {
    NotificationCenter center;
    std::vector<int> order;
    int owner = 0;
    for (int i = 0; i < 5; ++i)
        center.addObserver(&owner, "Changed", nullptr, [&, i](const Notification& n) {
            EXPECT_EQ(n.name, "Changed");
            EXPECT_EQ(n.userInfo.intValue("value"), 42);
            order.push_back(i);
        });
    center.post("Changed", nullptr, {{"value", int64_t(42)}});
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(NotificationCenter, ObserversOfTheNameAndOfEveryNameRunInRegistrationOrderAfterRemovals) {
    NotificationCenter center;
    std::vector<std::string> order;
    std::vector<ObserverId> ids;
    int owner = 0;
    // An empty name stands for every name. Indexes 0, 3 and 5 thus hear each post, 1, 4 and 6 only
    // Ping, and 2 only Pong; the index is taken before the id is added, so it matches the id's
    // place in the list.
    for (const char* name : {"", "Ping", "Pong", "", "Ping", "", "Ping"})
        ids.push_back(
            center.addObserver(&owner, name, nullptr, [&order, i = ids.size()](const Notification& n) {
                order.push_back(n.name + std::to_string(i));
            }));
    center.removeObserver(ids[4]);
    // Takes away index 2 alone, though the same owner's every-name observers hear Pong as well.
    // With 4 gone too, Ping reaches 0, 1, 3, 5 and 6, and Pong reaches 0, 3, 5 and the late 7.
    center.removeObserver(&owner, "Pong");
    ids.push_back(
        center.addObserver(&owner, "Pong", nullptr, [&](const Notification&) { order.push_back("Pong7"); }));
    center.post("Ping");
    center.post("Pong");
    center.post("Other");
    EXPECT_EQ(order, (std::vector<std::string>{"Ping0", "Ping1", "Ping3", "Ping5", "Ping6", "Pong0", "Pong3",
                                               "Pong5", "Pong7", "Other0", "Other3", "Other5"}));
}

TEST(NotificationCenter, ObserversAreFilteredByNameAndSender) {
    NotificationCenter center;
    int a = 0, b = 0;
    struct Case {
        std::string name;
        const void* object;
        int expected; // deliveries of the three posts below
    } cases[] = {
        {"Ping", nullptr, 2},                                                          // any sender
        {"Ping", &a, 1},      {"Ping", &b, 1}, {"Pong", nullptr, 1}, {"", nullptr, 3}, // every name
    };
    std::vector<int> counts(std::size(cases), 0);
    // Held until the end of the test, as a token that dies ends its observation.
    std::vector<ObserverToken> tokens;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        tokens.push_back(
            center.observe(cases[i].name, cases[i].object, [&, i](const Notification&) { ++counts[i]; }));
    center.post("Ping", &a);
    center.post("Ping", &b);
    center.post("Pong", &a);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(counts[i], cases[i].expected) << i;
}

TEST(NotificationCenter, PostAsyncDeliversOnAnotherThread) {
    NotificationCenter center;
    Semaphore delivered;
    std::thread::id deliveredOn;
    auto token = center.observe("Later", nullptr, [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        EXPECT_EQ(n.userInfo.stringValue("path"), "/tmp/x");
        delivered.signal();
    });
    center.postAsync("Later", nullptr, {{"path", std::string("/tmp/x")}}, QueuePriority::Low);
    ASSERT_TRUE(delivered.wait(int64_t(5'000'000'000)));
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
}

TEST(NotificationCenter, ABatchPostsItsLaterNoticesOnceEachWhenTheOutermostEnds) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::atomic<int> a{0}, b{0};
    Semaphore delivered;
    // Counts before signalling, so a wait that returns sees the new count.
    auto tokenA = center.observe("BatchA", nullptr, [&](const Notification&) { ++a, delivered.signal(); });
    auto tokenB = center.observe("BatchB", nullptr, [&](const Notification&) { ++b, delivered.signal(); });
    auto tokenInfo = center.observe("BatchInfo", nullptr, [&](const Notification&) { delivered.signal(); });
    // A failed assertion leaves only this lambda; the test itself goes on.
    const auto waitFor = [&](int deliveries) {
        for (int i = 0; i < deliveries; ++i) ASSERT_TRUE(delivered.wait(int64_t(5'000'000'000)));
    };
    {
        LaterPostBatch outer;
        for (int i = 0; i < 3; ++i) postLater("BatchA", QueuePriority::Low);
        {
            // When the inner batch ends nothing is posted; its notices join the outer one. BatchA
            // is asked for four times in all and comes once, BatchB comes twice, once for each
            // priority: three deliveries.
            LaterPostBatch inner;
            postLater("BatchA", QueuePriority::Low);
            postLater("BatchB", QueuePriority::Low);
            postLater("BatchB", QueuePriority::Default); // another priority: posted apart
        }
        postLater("BatchInfo", QueuePriority::Low, {{"value", int64_t(1)}}); // user info passes at once
        waitFor(1);
        // Gives a notice that slipped out early the time to arrive and be counted.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(a + b, 0);
    }
    waitFor(3);
    std::this_thread::sleep_for(50ms); // no more arrive
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Without a batch each notice is posted.
    postLater("BatchA", QueuePriority::Low);
    postLater("BatchA", QueuePriority::Low);
    waitFor(2);
    EXPECT_EQ(a, 3);
}

TEST(NotificationCenter, RemovalByIdOwnerAndOwnerWithNameAndByToken) {
    NotificationCenter center;
    int ownerA = 0, ownerB = 0;
    // By index: 0 is owner A on X, 1 is A on Y, 2 is B on X, 3 is B on Y. The first two removals
    // take 0 and 2, so X reaches nobody and Y reaches both others.
    int calls[4] = {};
    const ObserverId id = center.addObserver(&ownerA, "X", nullptr, [&](const Notification&) { ++calls[0]; });
    center.addObserver(&ownerA, "Y", nullptr, [&](const Notification&) { ++calls[1]; });
    center.addObserver(&ownerB, "X", nullptr, [&](const Notification&) { ++calls[2]; });
    center.addObserver(&ownerB, "Y", nullptr, [&](const Notification&) { ++calls[3]; });
    center.removeObserver(id);
    center.removeObserver(&ownerB, "X");
    center.post("X");
    center.post("Y");
    EXPECT_EQ(calls[0] + calls[2], 0);
    EXPECT_EQ(calls[1] + calls[3], 2);
    center.removeObserver(&ownerA);
    center.post("Y");
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[3], 2);

    int tokenCalls = 0;
    {
        ObserverToken token = center.observe("Y", nullptr, [&](const Notification&) { ++tokenCalls; });
        // Moving hands over the observation: it lasts until the scope ends, and the post inside is
        // counted once, not twice.
        ObserverToken moved = std::move(token);
        center.post("Y");
    }
    center.post("Y");
    EXPECT_EQ(tokenCalls, 1);
}

TEST(NotificationCenter, AHandlerMayRemoveItselfAndOthersDuringDelivery) {
    NotificationCenter center;
    int owner = 0;
    int first = 0, second = 0;
    ObserverId secondId = 0;
    ObserverId firstId = center.addObserver(&owner, "N", nullptr, [&](const Notification&) {
        ++first;
        // firstId is captured by reference because it gets its value only after the handler has
        // been registered. Removing the second observer here must keep it even from the post
        // already under way, and removing itself must not wait for this handler to end.
        center.removeObserver(firstId);
        center.removeObserver(secondId);
    });
    secondId = center.addObserver(&owner, "N", nullptr, [&](const Notification&) { ++second; });
    center.post("N");
    center.post("N");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, RemovalWaitsForAHandlerRunningOnAnotherThread) {
    NotificationCenter center;
    int owner = 0;
    Semaphore entered;
    std::atomic<bool> running{false};
    std::atomic<int> calls{0};
    center.addObserver(&owner, "Slow", nullptr, [&](const Notification&) {
        running = true;
        ++calls;
        entered.signal();
        // Keeps the handler busy while the test calls removeObserver; if the removal did not wait,
        // running would most likely still be true after it.
        std::this_thread::sleep_for(50ms);
        running = false;
    });
    std::thread poster([&] { center.post("Slow"); });
    ASSERT_TRUE(entered.wait(int64_t(5'000'000'000)));
    center.removeObserver(&owner);
    EXPECT_FALSE(running.load());
    center.post("Slow");
    poster.join();
    EXPECT_EQ(calls.load(), 1);
}

TEST(UserInfo, NumericGettersConvertAndOtherKindsGiveTheFallback) {
    const UserInfo info{{"int", int64_t(3)},
                        {"real", 2.75},
                        {"flag", true},
                        {"text", std::string("7")},
                        {"rect", NotificationRect{1, 2, 3, 4}},
                        {"paths", std::vector<std::string>{"a", "b"}}};
    // The fallback is -1 for numbers and false for flags. A real is cut to a whole number, 2.75 to
    // 2, and a flag counts as 1, but the text "7" is not parsed and gives the fallback.
    struct Case {
        const char* key;
        bool b;
        int64_t i;
        double d;
    } cases[] = {
        {"int", true, 3, 3.0},     {"real", true, 2, 2.75},     {"flag", true, 1, 1.0},
        {"text", false, -1, -1.0}, {"absent", false, -1, -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.boolValue(c.key), c.b) << c.key;
        EXPECT_EQ(info.intValue(c.key, -1), c.i) << c.key;
        EXPECT_DOUBLE_EQ(info.doubleValue(c.key, -1), c.d) << c.key;
    }
    EXPECT_EQ(info.stringValue("text"), "7");
    EXPECT_EQ(info.stringValue("int", "none"), "none");
    EXPECT_EQ(info.rectValue("rect"), (NotificationRect{1, 2, 3, 4}));
    EXPECT_EQ(info.stringList("paths"), (std::vector<std::string>{"a", "b"}));

    auto node = std::make_shared<int>(9);
    // The object is stored as a void pointer that shares ownership; the reader names its type
    // again.
    UserInfo withObject{{"node", std::static_pointer_cast<void>(node)}};
    EXPECT_EQ(*withObject.object<int>("node"), 9);
    EXPECT_EQ(withObject.object<int>("absent"), nullptr);
}

} // namespace
