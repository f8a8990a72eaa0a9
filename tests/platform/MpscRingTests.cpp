/*
 * Checks a fixed-size ring that several threads may push to while one pops. Push and pop hand a
 * callback the record in its slot, and return false without calling it when the ring is full or
 * empty. The first two tests run both ends on one thread; the last sets four writers against the
 * test's own thread.
 */
#include "platform/MpscRing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::MpscRing;

TEST(MpscRing, AFullRingRefusesAndGivesItsRecordsBackInOrderAcrossTheWrap) {
    MpscRing<int, 4> ring;
    std::vector<int> taken;
    // A round moves five records through four slots, so each round starts one slot further on and
    // the later ones cross the end.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(ring.push([&](int& r) { r = round * 10 + i; }));
        bool filled = false;
        EXPECT_FALSE(ring.push([&](int&) { filled = true; }));
        EXPECT_FALSE(filled);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ring.pop([&](int& r) { taken.push_back(r); }));
        ASSERT_TRUE(ring.push([&](int& r) { r = round * 10 + 9; })); // the freed slot is usable at once
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(ring.pop([&](int& r) { taken.push_back(r); }));
        EXPECT_FALSE(ring.pop([&](int&) { ADD_FAILURE() << "an empty ring gave a record"; }));
    }
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 9, 10, 11, 12, 13, 19, 20, 21, 22, 23, 29}));
}

// Records keep what a writer left in them, so that a reused buffer keeps its capacity.
TEST(MpscRing, RecordsAreFilledInPlaceAndKeepTheirBuffers) {
    MpscRing<std::string, 2> ring;
    ring.forEachRecord([](std::string& r) { r.reserve(100); });
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ring.push([&](std::string& r) { r.assign(50, char('a' + i)); }));
        ASSERT_TRUE(ring.pop([&](std::string& r) {
            EXPECT_EQ(r, std::string(50, char('a' + i)));
            // Assigning 50 characters fits the 100 reserved, so a smaller capacity would mean that
            // the record had been replaced.
            EXPECT_GE(r.capacity(), 100u);
        }));
    }
}

TEST(MpscRing, ManyWritersLoseNothingAndTheReaderSeesWholeRecords) {
    struct Record {
        int writer;
        int index;
        int check; // writer * 1000 + index: a torn record shows here
    };
    MpscRing<Record, 64> ring;
    constexpr int kWriters = 4, kEach = 5000;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach;)
                if (ring.push([&](Record& r) { r = {w, i, w * 1000 + i}; }))
                    ++i;
                else
                    std::this_thread::yield(); // full: the reader catches up
        });
    // Index expected next from each writer; records of different writers may mix freely.
    std::vector<int> next(kWriters, 0);
    int taken = 0, torn = 0, outOfOrder = 0;
    // Reading must go on while the writers run: 20000 records do not fit in 64 slots, so joining
    // first would never end. A lost record would keep this loop from ending too.
    while (taken < kWriters * kEach)
        if (!ring.pop([&](const Record& r) {
                if (r.check != r.writer * 1000 + r.index) ++torn;
                if (r.index != next[size_t(r.writer)]++) ++outOfOrder; // one writer's records stay in order
                ++taken;
            }))
            std::this_thread::yield();
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(outOfOrder, 0);
}

} // namespace
