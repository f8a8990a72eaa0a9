/*
 * Checks thread names, the main thread's identity and priority requests. Each test runs its probe
 * on a thread made by Thread::start and joins it before reading what the probe wrote.
 */
#include "platform/Thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"

namespace {

using namespace platform;

std::string currentName() {
    // Linux names take at most 16 bytes with the closing zero, so 32 leave room.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(Thread, StartNamesTheThreadKeepingFifteenBytes) {
    struct Case {
        std::string given, kept;
    } cases[] = {
        {"audio", "audio"},
        {"exactly15-bytes", "exactly15-bytes"},
        {"a-much-longer-thread-name", "a-much-longer-t"},
    };
    for (const auto& c : cases) {
        std::string seen;
        Thread::start(c.given, [&] { seen = currentName(); }).join();
        EXPECT_EQ(seen, c.kept);
    }
}

TEST(Thread, MainThreadIsTheOneThatStartedTheProgram) {
    EXPECT_EQ(Thread::mainThreadId(), std::this_thread::get_id());
    EXPECT_TRUE(isMainThread());
    bool onMain = true;
    Thread::start("other", [&] { onMain = isMainThread(); }).join();
    EXPECT_FALSE(onMain);
}

TEST(Thread, PriorityRequestsNeverFail) {
    // Includes values outside 0 to 1. The system may deny real-time scheduling; what counts is
    // that the answer agrees with the policy the thread really has.
    for (double fraction : {0.0, 0.5, 0.9, 1.0, -1.0, 7.0}) {
        Thread::start("prio", [&] {
            const bool realtime = setCurrentThreadPriority(fraction);
            int policy = 0;
            sched_param param{};
            pthread_getschedparam(pthread_self(), &policy, &param);
            EXPECT_EQ(realtime, policy == SCHED_FIFO) << fraction;
        }).join();
    }
}

} // namespace
