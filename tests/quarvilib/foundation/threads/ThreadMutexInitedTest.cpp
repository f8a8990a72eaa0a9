#include "quarvilib/foundation/threads/ThreadMutexInited.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "quarvilib/foundation/threads/ThreadMutex.h"

using namespace qrQuarviV12_6_0_140::qrThread;

namespace {

/** Whether another thread can take the mutex right now. */
template <typename Mutex> bool otherThreadCanTake(Mutex& mutex) {
    bool taken = false;
    std::thread([&] {
        taken = mutex.tryobtain();
        if (taken) mutex.release();
    }).join();
    return taken;
}

} // namespace

TEST(ThreadMutexInited, WithoutInitEveryCallSucceedsAndLocksNothing) {
    ThreadMutexInited mutex;
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_TRUE(otherThreadCanTake(mutex));
    EXPECT_EQ(mutex.release(), 0);
    EXPECT_TRUE(mutex.tryobtain());
    EXPECT_FALSE(mutex.is_locked_by_cur_thread());
}

TEST(ThreadMutexInited, OnceInitedItIsRecursiveAndExcludesOtherThreads) {
    ThreadMutexInited mutex;
    ASSERT_EQ(mutex.init(), 0);
    EXPECT_EQ(mutex.init(), 0); // keeps the first mutex
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_TRUE(mutex.tryobtain());
    EXPECT_FALSE(otherThreadCanTake(mutex));
    mutex.release();
    mutex.release();
    EXPECT_FALSE(otherThreadCanTake(mutex)); // still held once
    mutex.release();
    EXPECT_TRUE(otherThreadCanTake(mutex));
}

TEST(ThreadMutexInited, UninitTurnsItBackIntoANoOp) {
    ThreadMutexInited mutex;
    ASSERT_EQ(mutex.init(), 0);
    mutex.uninit();
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_TRUE(otherThreadCanTake(mutex));
    EXPECT_EQ(mutex.release(), 0);
}

TEST(ThreadMutex, IsARecursiveMutexFromTheStart) {
    ThreadMutex mutex;
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_EQ(mutex.obtain(), 0);
    EXPECT_FALSE(otherThreadCanTake(mutex));
    mutex.release();
    mutex.release();
    EXPECT_TRUE(otherThreadCanTake(mutex));
}

TEST(ThreadMutex, SerialisesIncrementsOfManyThreads) {
    ThreadMutex mutex;
    int counter = 0;
    constexpr int kThreads = 4, kIncrements = 2000;
    std::thread threads[kThreads];
    for (auto& thread : threads)
        thread = std::thread([&] {
            for (int i = 0; i < kIncrements; ++i) {
                mutex.obtain();
                ++counter;
                mutex.release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kIncrements);
}
