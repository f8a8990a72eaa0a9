/*
 * Pins down how the array containers grow, refuse bad indexes, remove and iterate, and how the
 * ordered variant places equal elements. Whole contents are compared by draining an iterator
 * through elements(), so a wrong order fails just as a wrong element does. Each case builds its
 * own containers and shares no state with the others.
 */
#include "brimvale/base/TArray.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/TOrderedArray.h"

using namespace Brimvale;

namespace {

// next() answers the current element and moves on, so done() is asked before each call and an
// empty container gives an empty vector. The iterator comes from newIterator() on the heap and
// belongs to the caller, hence the unique_ptr.
template <class T> std::vector<T> elements(const TContainer<T>& container) {
    std::vector<T> out;
    const std::unique_ptr<TIterator<T>> iterator(container.newIterator());
    while (!iterator->done())
        out.push_back(iterator->next());
    return out;
}

} // namespace

TEST(TArray, GrowthFollowsTheDelta) {
    struct Case {
        int32_t delta;
        int32_t adds;
        int32_t expectedCapacity;
        int32_t expectedCount;
    };
    const Case cases[] = {
        {10, 11, 20, 11}, // by the delta
        {-1, 11, 20, 11}, // doubling from 10
        {-1, 21, 40, 21}, // and again
        {0, 1, 0, 0},     // a fixed empty array refuses
        {-5, 1, 0, 0},    // any other delta refuses
    };
    // Each array starts at capacity 0. With delta -1 the 21 adds take it through 10 and 20 to 40;
    // with delta 10 the 11th add takes it from 10 to 20.
    for (const Case& c : cases) {
        TArray<int> array(0, c.delta);
        for (int i = 0; i < c.adds; ++i)
            array.add(i);
        EXPECT_EQ(array.capacity(), c.expectedCapacity) << c.delta;
        EXPECT_EQ(array.count(), c.expectedCount) << c.delta;
    }
    // An initial capacity with delta 0 makes a fixed array: three adds fit, and the fourth is
    // refused without touching the count.
    TArray<int> full(3, 0);
    EXPECT_TRUE(full.add(1) && full.add(2) && full.add(3));
    EXPECT_FALSE(full.add(4));
    EXPECT_EQ(full.count(), 3);
}

TEST(TArray, OutOfRangeAnswersTheNullElementOrFalse) {
    TArray<int> array;
    array.add(5);
    array.add(6);
    EXPECT_EQ(array.at(-1), 0);
    // The addresses are compared, so index 2 of two elements must answer the null element itself
    // and not merely something equal to 0.
    EXPECT_EQ(&array.at(2), &array.nullElement());
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_FALSE(array.removeAt(-1));
    EXPECT_FALSE(array.insertAt(3, 1));
    EXPECT_TRUE(array.insertAt(0, 4));
    EXPECT_EQ(elements<int>(array), (std::vector<int>{4, 5, 6}));
}

TEST(TArray, RemovesTheFirstEqualAndKeepsItsStorage) {
    TArray<int> array;
    for (int v : {1, 2, 1, 3})
        array.add(v);
    EXPECT_EQ(array.occurrences(1), 2);
    EXPECT_TRUE(array.remove(1));
    EXPECT_EQ(elements<int>(array), (std::vector<int>{2, 1, 3}));
    EXPECT_FALSE(array.remove(9));
    std::unique_ptr<TIterator<int>> at(array.newIterator());
    at->next(); // stands on the 1
    EXPECT_TRUE(array.remove(*at));
    EXPECT_EQ(elements<int>(array), (std::vector<int>{2, 3}));
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    // The ten slots made by the first add survive removeAll(), while newInstance() starts with
    // none.
    EXPECT_EQ(array.capacity(), 10);
    std::unique_ptr<TContainer<int>> fresh(array.newInstance());
    EXPECT_EQ(fresh->capacity(), 0);
}

TEST(TArray, IteratorWalksBothWaysAndIsDoneOutside) {
    TArray<int> array;
    for (int v : {1, 2, 3})
        array.add(v);
    std::unique_ptr<TIterator<int>> it(array.newIterator());
    it->last();
    EXPECT_EQ(it->previous(), 3);
    EXPECT_EQ(it->previous(), 2);
    EXPECT_EQ(it->previous(), 1);
    // Walking back past the first element leaves the iterator outside the array; first() makes it
    // usable again.
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->next(), 0); // the null element
    it->first();
    EXPECT_EQ(it->current(), 1);
}

TEST(TOrderedArray, EqualElementsKeepTheirInsertionOrder) {
    TOrderedArray<int> array;
    for (int v : {0, 50, 50})
        array.add(v);
    // In 0, 50, 50 a new 50 would go behind its equals, at 3, while indexOf() answers the first of
    // them, at 1.
    EXPECT_EQ(array.insertPosition(50), 3);
    EXPECT_EQ(array.indexOf(50), 1);
    for (int v : {7, 3, 9, 3, 60, -1})
        array.add(v);
    EXPECT_EQ(elements<int>(array), (std::vector<int>{-1, 0, 3, 3, 7, 9, 50, 50, 60}));
    EXPECT_EQ(array.indexOf(3), 2);
    EXPECT_EQ(array.indexOf(50), 6);
    EXPECT_EQ(array.indexOf(8), -1);
}

TEST(TOrderedArray, SortsProcedureRecordsByPriorityInRegistrationOrder) {
    // Records of equal priority must stay in the order added; found by their own identity.
    struct Record {
        uint32_t priority;
        int id;
    };
    // Compares by priority alone, so records 1 and 3 are equal to the array and just the order of
    // adding can tell them apart. It holds a bare pointer, so the records must outlive the array.
    struct Sorter {
        const Record* record = nullptr;
        bool operator<(const Sorter& o) const { return record->priority < o.record->priority; }
        bool operator==(const Sorter& o) const { return record->priority == o.record->priority; }
    };
    const Record records[] = {{50, 1}, {0, 2}, {50, 3}, {0, 4}, {10, 5}};
    TOrderedArray<Sorter> array(64, 64);
    for (const Record& r : records)
        array.add({&r});
    std::vector<int> ids;
    for (int32_t i = 0; i < array.count(); ++i)
        ids.push_back(array.at(i).record->id);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 1, 3}));
}
