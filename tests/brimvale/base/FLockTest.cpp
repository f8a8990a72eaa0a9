/*
 * Shows that the holder may take the lock repeatedly and that another thread gets it only once
 * every lock has been matched by an unlock, here two.
 */
#include "brimvale/base/FLock.h"

#include <gtest/gtest.h>
#include <thread>

using Brimvale::Base::Thread::FLock;

TEST(FLock, IsRecursiveAndExcludesOtherThreads) {
    FLock lock("FLock");
    lock.lock();
    EXPECT_TRUE(lock.trylock()); // the holder may take it again
    bool otherTook = true;
    std::thread([&] { otherTook = lock.trylock(); }).join();
    EXPECT_FALSE(otherTook);
    lock.unlock();
    lock.unlock();
    std::thread([&] {
        otherTook = lock.trylock();
        if (otherTook) lock.unlock();
    }).join();
    EXPECT_TRUE(otherTook);
}
