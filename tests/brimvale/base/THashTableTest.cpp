/*
 * Checks that the hash table keeps its elements in the buckets chosen by the caller's hash
 * function, and that iteration, positions and searches follow from that. The dictionary is checked
 * for lookups by key on the same hash function.
 */
#include "brimvale/base/THashTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/THashDictionary.h"

using namespace Brimvale;

namespace {

// The table passes its bucket count, and the modulo keeps the result below it: 7 with 4 buckets
// gives 3.
uint32_t byValue(const int& v, uint32_t buckets) {
    return uint32_t(v) % buckets;
}

std::vector<int> walk(const THashTable<int>& table, bool backwards) {
    std::vector<int> out;
    std::unique_ptr<TIterator<int>> it(table.newIterator());
    // A new iterator stands on the first element, so the backward walk has to move to the end
    // before it starts.
    if (backwards) it->last();
    while (!it->done())
        out.push_back(backwards ? it->previous() : it->next());
    return out;
}

} // namespace

TEST(THashTable, IteratesBucketByBucketSkippingEmptyOnes) {
    THashTable<int> table(byValue, 4);
    for (int v : {0, 3, 4, 7}) // buckets 0 and 3 only
        table.add(v);
    // 4 % 4 is 0 and 7 % 4 is 3, so bucket 0 holds 0, 4 and bucket 3 holds 3, 7, each in the order
    // added.
    EXPECT_EQ(walk(table, false), (std::vector<int>{0, 4, 3, 7}));
    EXPECT_EQ(walk(table, true), (std::vector<int>{7, 3, 4, 0}));
    // Positions count in iteration order over all buckets.
    EXPECT_EQ(table.at(2), 3);
    EXPECT_EQ(table.at(3), 7);
    EXPECT_EQ(table.at(4), 0);
    EXPECT_TRUE(table.removeAt(1));
    EXPECT_EQ(walk(table, false), (std::vector<int>{0, 3, 7}));
}

TEST(THashTable, SearchesTheElementsBucketAndCountsAllOccurrences) {
    THashTable<int> table(byValue, 10);
    for (int v : {5, 15, 5, 25})
        table.add(v);
    EXPECT_EQ(table.count(), 4);
    // The capacity of a hash table is its number of buckets, not of elements: all four values here
    // share bucket 5.
    EXPECT_EQ(table.capacity(), 10);
    EXPECT_EQ(table.occurrences(5), 2);
    EXPECT_TRUE(table.contains(25));
    EXPECT_EQ(table.lookup(15), 15);
    EXPECT_FALSE(table.contains(6));
    EXPECT_TRUE(table.remove(5));
    EXPECT_EQ(table.occurrences(5), 1);
    EXPECT_FALSE(table.remove(6));
    std::unique_ptr<TContainer<int>> fresh(table.newInstance());
    // The new instance takes over the bucket count and the hash function; without the latter the
    // add below would be refused.
    EXPECT_EQ(fresh->capacity(), 10);
    EXPECT_TRUE(fresh->add(1));
    table.removeAll();
    EXPECT_TRUE(walk(table, false).empty());
}

TEST(THashTable, WithoutAHashFunctionRefusesAndFindsNothing) {
    THashTable<int> table(nullptr, 4);
    EXPECT_FALSE(table.add(1));
    EXPECT_FALSE(table.contains(1));
    EXPECT_EQ(table.count(), 0);
    THashDictionary<int, int> dictionary(nullptr);
    EXPECT_FALSE(dictionary.add(1, 2));
}

TEST(THashDictionary, LooksUpByKey) {
    THashDictionary<int, int> squares(byValue, 3);
    for (int k = 0; k < 10; ++k)
        squares.add(k, k * k);
    EXPECT_EQ(squares.lookupKey(7), 49);
    // Key 11 falls into bucket 2 beside 2, 5 and 8 but equals none of them, so the answer is the
    // empty value 0.
    EXPECT_EQ(squares.lookupKey(11), 0);
    EXPECT_EQ(squares.count(), 10);
}
