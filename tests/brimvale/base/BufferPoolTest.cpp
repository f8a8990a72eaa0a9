/*
 * Tests a pool that recycles memory blocks between buffers. giveBack moves a buffer's block into
 * the pool and leaves the buffer empty; take fills an empty buffer from the first block that is
 * large enough, or allocates one. Trimming limits how many blocks are kept, and the last test runs
 * take and giveBack from several threads.
 */
#include "brimvale/base/BufferPool.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "brimvale/base/Buffer.h"

using namespace Brimvale;

namespace {

void giveBackBlock(BufferPool& pool, uint32_t size) {
    Buffer block(size);
    pool.giveBack(block);
}

} // namespace

TEST(BufferPool, TakeHandsOutTheFirstBlockThatIsLargeEnough) {
    BufferPool pool;
    giveBackBlock(pool, 64);
    giveBackBlock(pool, 4096);
    Buffer buffer;
    // The 64-byte block comes first but is too small for 100, so the search goes on to 4096 and
    // leaves 64 behind.
    pool.take(buffer, 100);
    EXPECT_EQ(buffer.size(), 4096u); // the pooled block keeps its size
    ASSERT_EQ(pool.count(), 1);
    EXPECT_EQ(pool.sizeAt(0), 64u);

    Buffer fresh;
    pool.take(fresh, 1000); // only smaller blocks: exactly the size asked
    EXPECT_EQ(fresh.size(), 1000u);
    EXPECT_EQ(pool.count(), 1);

    pool.take(buffer, 10); // a buffer with memory is resized, the pool untouched
    EXPECT_EQ(buffer.size(), 10u);
    Buffer untouched;
    pool.take(untouched, 0);
    EXPECT_EQ(untouched.size(), 0u);
    EXPECT_EQ(pool.count(), 1);
}

TEST(BufferPool, GiveBackEmptiesTheBufferAndTrimKeepsTheFirst) {
    BufferPool pool;
    Buffer empty;
    pool.giveBack(empty);
    EXPECT_EQ(pool.count(), 0);
    Buffer full(128);
    full.setFillSize(5);
    pool.giveBack(full);
    EXPECT_EQ(full.size(), 0u);
    EXPECT_EQ(full.data(), nullptr);
    EXPECT_EQ(pool.count(), 1);

    Buffer taken;
    pool.take(taken, 100);
    EXPECT_EQ(taken.fillSize(), 5u); // the old fill size comes along

    // The 128-byte block was taken out above, so 16 is now at the front and is the one that
    // trim(1) keeps. A negative limit trims nothing.
    for (uint32_t size : {16u, 32u, 48u})
        giveBackBlock(pool, size);
    pool.trim(-1);
    EXPECT_EQ(pool.count(), 3);
    pool.trim(1);
    ASSERT_EQ(pool.count(), 1);
    EXPECT_EQ(pool.sizeAt(0), 16u);
    pool.trim(0);
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(&BufferPool::shared(), &BufferPool::shared());
}

TEST(BufferPool, ThreadsShareThePoolSafely) {
    BufferPool pool;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool] {
            for (int i = 0; i < 500; ++i) {
                Buffer buffer;
                pool.take(buffer, 256);
                buffer.data()[0] = 1;
                pool.giveBack(buffer);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // A thread holds at most one buffer at a time and a new block is made only when none is
    // pooled, so four threads create no more than four. All are given back, so at least one
    // remains.
    EXPECT_LE(pool.count(), 4);
    EXPECT_GE(pool.count(), 1);
}
