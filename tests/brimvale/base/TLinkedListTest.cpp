/*
 * Runs the same cases over the singly and the doubly linked list, so both must behave alike from
 * outside, and then checks the dictionary's lookup by key. After changes the lists are read in
 * both directions, since a link left wrong by an unlink or insert may show in one direction only.
 */
#include "brimvale/base/TLinkedList.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/TDLinkedList.h"
#include "brimvale/base/TDictionary.h"

using namespace Brimvale;

namespace {

template <class List> std::vector<int> forward(const List& list) {
    std::vector<int> out;
    std::unique_ptr<TIterator<int>> it(list.newIterator());
    while (!it->done())
        out.push_back(it->next());
    return out;
}

// last() comes first because a new iterator stands on the head; on an empty list done() is true at
// once and the result is empty.
template <class List> std::vector<int> backward(const List& list) {
    std::vector<int> out;
    std::unique_ptr<TIterator<int>> it(list.newIterator());
    it->last();
    while (!it->done())
        out.push_back(it->previous());
    return out;
}

// An empty fixture that carries the list type; each typed case below runs once per type in
// ListKinds.
template <class List> class TLinkedListKinds : public ::testing::Test {};
using ListKinds = ::testing::Types<TLinkedList<int>, TDLinkedList<int>>;
TYPED_TEST_SUITE(TLinkedListKinds, ListKinds);

} // namespace

TYPED_TEST(TLinkedListKinds, KeepInsertionOrderAndUnlinkAnywhere) {
    TypeParam list;
    for (int v : {1, 2, 3, 2, 4})
        list.add(v);
    EXPECT_EQ(list.count(), 5);
    // A linked list has no spare slots, so its capacity equals its count.
    EXPECT_EQ(list.capacity(), 5);
    EXPECT_EQ(list.occurrences(2), 2);
    EXPECT_TRUE(list.remove(2)); // the first 2
    EXPECT_EQ(forward(list), (std::vector<int>{1, 3, 2, 4}));
    EXPECT_TRUE(list.removeAt(3)); // the tail
    EXPECT_TRUE(list.remove(1));   // the head
    EXPECT_EQ(forward(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(backward(list), (std::vector<int>{2, 3}));
    // The old tail was removed above, so this add shows that the list now ends at the 2 and links
    // the 9 behind it.
    list.add(9);
    EXPECT_EQ(backward(list), (std::vector<int>{9, 2, 3}));
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_EQ(list.at(5), 0);
    EXPECT_EQ(list.lookup(7), 0);
    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(forward(list).empty());
    std::unique_ptr<TContainer<int>> fresh(list.newInstance());
    EXPECT_TRUE(fresh->isEmpty());
}

TYPED_TEST(TLinkedListKinds, InsertBeforeTheFirstEqualAndAtTheHead) {
    TypeParam list;
    list.add(1);
    list.add(2);
    list.add(1);
    EXPECT_TRUE(list.insertBefore(2, 7));
    EXPECT_TRUE(list.insertBefore(1, 8));
    EXPECT_TRUE(list.addFirst(0));
    EXPECT_FALSE(list.insertBefore(5, 6));
    // From 1, 2, 1 the steps give 1, 7, 2, 1, then 8, 1, 7, 2, 1 as the 8 goes before the first 1,
    // then the 0 at the head. The refused insert before a missing 5 leaves no trace.
    EXPECT_EQ(forward(list), (std::vector<int>{0, 8, 1, 7, 2, 1}));
    EXPECT_EQ(backward(list), (std::vector<int>{1, 2, 7, 1, 8, 0}));
}

TEST(TDictionary, LooksUpByKey) {
    TDictionary<int, const char*> names;
    names.add(1, "one");
    names.add(2, "two");
    names.add(1, "uno");
    // The second entry for key 1 is kept behind the first, so the lookup still finds "one".
    EXPECT_STREQ(names.lookupKey(1), "one");
    EXPECT_STREQ(names.lookupKey(2), "two");
    EXPECT_EQ(names.lookupKey(3), nullptr);
    // Entries are equal when their keys are, so the null value does not matter here.
    EXPECT_TRUE(names.contains({2, nullptr}));
}
