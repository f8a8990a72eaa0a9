#include "quarvilib/foundation/threads/ThreadFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace qrQuarviV12_6_0_140::qrThread;

namespace {

using Clock = std::chrono::steady_clock;

int policyOfThisThread(void*) {
    int policy = -1;
    sched_param parameter{};
    pthread_getschedparam(pthread_self(), &policy, &parameter);
    return policy;
}

int timesTwoPlusOne(void* argument) {
    return *static_cast<int*>(argument) * 2 + 1;
}

/** Drops CAP_SYS_NICE from the calling thread's effective set, so that it runs as an unprivileged
    thread does (capabilities are per thread). */
void dropNiceCapabilityOfThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    syscall(SYS_capset, &header, data);
}

template <typename Predicate> bool eventually(Predicate predicate) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Parked {
    std::atomic<bool> started{false};
    std::atomic<bool> leave{false};
    ZCThreadRef self;
};

int parkUntilLeave(void* argument) {
    auto* parked = static_cast<Parked*>(argument);
    parked->self = GetCurrentThreadRef();
    parked->started = true;
    while (!parked->leave)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

int runUntilStopRequested(void*) {
    while (!IsStopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 5;
}

int ignoreStopRequests(void*) {
    for (;;) {
        timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr); // a cancellation point
    }
}

} // namespace

TEST(ThreadFunctions, StartThreadRunsTheFunctionAndJoinGivesItsResult) {
    for (ThreadPriority priority :
         {eThreadPriorityDefault, eThreadPriorityHigh, eThreadPriorityRealTime, ThreadPriority(0)}) {
        int argument = 3;
        ThreadHandle handle = StartThread(timesTwoPlusOne, &argument, priority);
        ASSERT_FALSE(handle.IsNull()) << priority;
        int result = 0;
        EXPECT_TRUE(JoinThread(handle, &result, ~0u)) << priority;
        EXPECT_EQ(result, 7) << priority;
        // A second join answers the same result.
        result = 0;
        EXPECT_TRUE(ThreadHandle::OSDependent::JoinThread(handle, &result));
        EXPECT_EQ(result, 7);
    }
    EXPECT_FALSE(JoinThread(ThreadHandle()));
}

TEST(ThreadFunctions, PriorityMapping) {
    const int maximum = sched_get_priority_max(SCHED_FIFO);
    struct Case {
        ThreadPriority priority;
        int policy;
        int schedulingPriority;
    };
    const Case cases[] = {
        {eThreadPriorityHigh, SCHED_FIFO, (maximum * 200 + 500) / 1000},
        {eThreadPriorityRealTime, SCHED_FIFO, (maximum * 800 + 500) / 1000},
        {eThreadPriorityDefault, SCHED_OTHER, 0},
        {ThreadPriority(0), SCHED_OTHER, 0},
        {ThreadPriority(5), SCHED_OTHER, 0},
    };
    for (const Case& c : cases) {
        const ThreadSchedule schedule = MapThreadPriority(c.priority);
        EXPECT_EQ(schedule.policy, c.policy) << c.priority;
        EXPECT_EQ(schedule.priority, c.schedulingPriority) << c.priority;
    }
    if (maximum == 99) {
        EXPECT_EQ(MapThreadPriority(eThreadPriorityHigh).priority, 20);
        EXPECT_EQ(MapThreadPriority(eThreadPriorityRealTime).priority, 79);
    }
}

TEST(ThreadFunctions, RealTimeStartFallsBackToTheDefaultPolicyWithoutPrivilege) {
    std::thread([] {
        dropNiceCapabilityOfThisThread();
        sched_param parameter{};
        parameter.sched_priority = MapThreadPriority(eThreadPriorityRealTime).priority;
        const bool privileged = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0;
        if (privileged) {
            parameter.sched_priority = 0;
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &parameter);
        }
        int argument = 20;
        ThreadHandle handle = StartThread(timesTwoPlusOne, &argument, eThreadPriorityRealTime);
        ASSERT_FALSE(handle.IsNull()) << (privileged ? "privileged" : "unprivileged");
        int result = 0;
        EXPECT_TRUE(JoinThread(handle, &result));
        EXPECT_EQ(result, 41);
        ThreadHandle policyProbe = StartThread(policyOfThisThread, nullptr, eThreadPriorityHigh);
        ASSERT_FALSE(policyProbe.IsNull());
        int policy = -1;
        EXPECT_TRUE(JoinThread(policyProbe, &policy));
        if (!privileged) EXPECT_EQ(policy, SCHED_OTHER);
        SetMyThreadPriority(eThreadPriorityRealTime); // falls back in the same way, without failing
    }).join();
}

TEST(ThreadFunctions, IsThreadExistsWhileRunningAndNotAfterTheEndOrTheJoin) {
    Parked parked;
    ThreadHandle handle = StartThread(parkUntilLeave, &parked, eThreadPriorityDefault);
    ASSERT_FALSE(handle.IsNull());
    ASSERT_TRUE(eventually([&] { return parked.started.load(); }));
    EXPECT_TRUE(IsThreadExists(parked.self));
    EXPECT_NE(parked.self, GetCurrentThreadRef());
    parked.leave = true;
    EXPECT_TRUE(eventually([&] { return !IsThreadExists(parked.self); }));
    EXPECT_TRUE(JoinThread(handle));
    EXPECT_FALSE(IsThreadExists(parked.self));
    EXPECT_FALSE(IsThreadExists(ZCThreadRef()));
}

TEST(ThreadFunctions, CurrentThreadRefOfAThreadTheFrameworkDidNotStart) {
    ZCThreadRef self = GetCurrentThreadRef();
    EXPECT_TRUE(IsThreadExists(self));
    EXPECT_EQ(self, GetCurrentThreadRef());
    ZCThreadRef other;
    std::thread([&] { other = GetCurrentThreadRef(); }).join();
    EXPECT_FALSE(IsThreadExists(other));
    EXPECT_NE(self, other);
    EXPECT_TRUE((self < other) != (self > other));
}

TEST(ThreadFunctions, KillThreadStopsACooperatingThreadAndJoinsIt) {
    ThreadHandle handle = StartThread(runUntilStopRequested, nullptr, eThreadPriorityDefault);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_TRUE(KillThread(handle));
    int result = 0;
    EXPECT_TRUE(JoinThread(handle, &result));
    EXPECT_EQ(result, 5);
}

TEST(ThreadFunctions, KillThreadCancelsOnlyAThreadThatIgnoresTheStopRequest) {
    ThreadHandle handle = StartThread(ignoreStopRequests, nullptr, eThreadPriorityDefault);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_TRUE(KillThread(handle));
    int result = 99;
    EXPECT_TRUE(JoinThread(handle, &result));
    EXPECT_EQ(result, 99); // a cancelled thread has no result
}

TEST(ThreadFunctions, SleepsAndTheWallClockSecond) {
    struct Case {
        long long microseconds;
        std::chrono::microseconds atLeast;
    };
    for (const Case& c : {Case{0, {}}, Case{-5, {}}, Case{20'000, std::chrono::milliseconds(20)}}) {
        const auto start = Clock::now();
        qrQuarviV12_6_0_140::qrThread::sleep(c.microseconds);
        EXPECT_GE(Clock::now() - start, c.atLeast) << c.microseconds;
    }
    const auto start = Clock::now();
    sleep_milliseconds(15);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(15));
    yield();
    // The system clock, as the wall clock reads it: time() reads a coarser one, which can still
    // show the last second just after a new one began.
    const auto systemSeconds = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    };
    const int64_t before = systemSeconds();
    const int64_t second = now();
    EXPECT_GE(second, before);
    EXPECT_LE(second, systemSeconds());
}
