/*
 * Covers the plain array, its sorted variant and their iterators. The plain array keeps insertion
 * order and removes by identity, whereas the sorted one places each element by comparison and
 * removes by equality. Most cases put stack objects into arrays that do not own them; where
 * elements come from new or from an archive, the array is set to owning so that it disposes of
 * them. The archive cases must rewind between writing and reading.
 */
#include "brimvale/base/CmArray.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/CmIterator.h"
#include "brimvale/base/CmOrderedArray.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;
using brimvaletest::TestFraction;
using brimvaletest::TestNumber;
using brimvaletest::valuesOf;
using Values = std::vector<int32_t>;

TEST(CmArray, CapacityGrowsByTheDeltaOrDoubles) {
    struct Case {
        int32_t capacity;
        int32_t delta;
        int32_t adds;
        int32_t expectedSize;
        int32_t expectedCount;
    };
    // Delta 10 adds ten slots at a time, so the eleventh element brings 20. Delta -1 starts at 10
    // and then doubles: 11 elements need 20 and 21 need 40. Delta 0 never grows, so capacity 4
    // holds four elements whatever is added.
    const Case cases[] = {
        {0, 10, 1, 10, 1},   {0, 10, 11, 20, 11}, {0, -1, 1, 10, 1},
        {0, -1, 11, 20, 11}, {0, -1, 21, 40, 21}, {4, 0, 5, 4, 4}, // fixed: the fifth is refused
    };
    // One stack object can fill every slot, since the array accepts duplicates and by default does
    // not own its elements.
    TestNumber number;
    for (const Case& c : cases) {
        CmArray array(c.capacity, c.delta);
        for (int32_t i = 0; i < c.adds; ++i)
            array.add(&number);
        EXPECT_EQ(array.size(), c.expectedSize) << c.delta << " " << c.adds;
        EXPECT_EQ(array.count(), c.expectedCount) << c.delta << " " << c.adds;
    }
    CmArray defaults;
    EXPECT_EQ(defaults.size(), 0);
    EXPECT_EQ(defaults.delta(), 10);
    CmArray fixed(2, 0);
    fixed.add(&number);
    fixed.add(&number);
    EXPECT_FALSE(fixed.insertAt(0, &number));
}

TEST(CmArray, InsertsAtAnIndexAndRemovesTheFirstIdenticalElement) {
    TestNumber a(1), b(2), c(3);
    CmArray array;
    array.add(&a);
    array.add(&b);
    array.add(&a);
    EXPECT_TRUE(array.insertAt(array.count(), &c)); // appends
    EXPECT_FALSE(array.insertAt(array.count() + 1, &c));
    EXPECT_FALSE(array.insertAt(-1, &c));
    EXPECT_FALSE(array.insertAt(0, nullptr));
    // Before this the array holds 1, 2, 1, 3; inserting at index 1 shifts the rest up by one.
    EXPECT_TRUE(array.insertAt(1, &c));
    EXPECT_EQ(valuesOf(array), (Values{1, 3, 2, 1, 3}));
    // The same object sits at indexes 0 and 3, and only the first occurrence goes.
    EXPECT_TRUE(array.remove(&a));
    EXPECT_EQ(valuesOf(array), (Values{3, 2, 1, 3}));
    TestNumber equalToB(2);
    EXPECT_FALSE(array.remove(&equalToB)); // by identity only
    EXPECT_EQ(array.find(&equalToB), &b);
    EXPECT_EQ(array.indexOfEqual(&equalToB), 1);
    EXPECT_FALSE(array.removeAt(4));
    EXPECT_TRUE(array.removeAt(3));
    // Three elements are left, so index 3 is outside the count and answers null, although the
    // storage has ten slots.
    EXPECT_EQ(array.at(3), nullptr);
    array.removeAll();
    EXPECT_EQ(array.size(), 10); // storage stays
}

TEST(CmArray, WritesANegativeDeltaAsTen) {
    brimvaletest::registerTestClasses();
    TestNumber number(8);
    CmArray source(0, CmArray::kDoubling);
    source.add(&number);
    TestArchive archive;
    ASSERT_TRUE(source.write(archive));
    archive.rewind();
    // Starting with delta 0 shows that the 10 found afterwards was read from the archive. A
    // doubling array thus comes back as one that grows by tens.
    CmArray restored(0, 0);
    ASSERT_TRUE(restored.read(archive));
    EXPECT_EQ(restored.delta(), 10);
    EXPECT_EQ(valuesOf(restored), (Values{8}));
    restored.setOwnership(CmContainer::kOwning); // the read element carries a reference
}

TEST(CmOrderedArray, EqualElementsKeepTheOrderInWhichTheyWereAdded) {
    TestNumber five(5), three(3), otherFive(5), one(1);
    CmOrderedArray array;
    for (CmObject* n : {static_cast<CmObject*>(&five), static_cast<CmObject*>(&three),
                        static_cast<CmObject*>(&otherFive), static_cast<CmObject*>(&one)})
        array.add(n);
    EXPECT_EQ(valuesOf(array), (Values{1, 3, 5, 5}));
    EXPECT_EQ(array.at(2), &five);
    EXPECT_EQ(array.at(3), &otherFive);
    EXPECT_FALSE(array.add(nullptr));

    // Many equal keys, added in between others, stay in insertion order.
    CmOrderedArray many;
    std::vector<std::unique_ptr<TestNumber>> numbers;
    for (int32_t i = 0; i < 40; ++i) {
        // The keys 0 to 3 repeat, giving ten equal elements of each, added in turn.
        numbers.push_back(std::make_unique<TestNumber>(i % 4));
        many.add(numbers.back().get());
    }
    for (int32_t i = 1; i < many.count(); ++i) {
        const auto* before = static_cast<TestNumber*>(many.at(i - 1));
        const auto* after = static_cast<TestNumber*>(many.at(i));
        ASSERT_LE(before->value(), after->value());
        if (before->value() == after->value()) {
            // The vector holds the numbers in the order of their creation, so a position in it is
            // the insertion rank. Of two equal neighbours the left one must have the lower rank.
            EXPECT_LT(
                std::find_if(numbers.begin(), numbers.end(), [&](auto& p) { return p.get() == before; }),
                std::find_if(numbers.begin(), numbers.end(), [&](auto& p) { return p.get() == after; }));
        }
    }
}

TEST(CmOrderedArray, FindsByOrderAndRemovesByEquality) {
    // The fractions 1/2 and 2/4 compare as equal in order but are not isEqual to each other, which
    // tells the two kinds of lookup apart.
    TestFraction half(1, 2), twoQuarters(2, 4), third(1, 3), whole(1, 1);
    const TestFraction key(2, 4);
    CmOrderedArray array;
    array.add(&half);
    array.add(&twoQuarters);
    // Up to two elements: isEqual only.
    EXPECT_EQ(array.find(&key), &twoQuarters);
    array.add(&third);
    array.add(&whole);
    // Three or more: the first of the run that compares equal.
    EXPECT_EQ(array.find(&key), &half);
    EXPECT_EQ(array.indexOfEqual(&key), 1);
    EXPECT_TRUE(array.contains(&key));
    // The sorted order is 1/3, 1/2, 2/4, 1/1. Finding goes by comparison and stops at the 1/2,
    // whereas counting and removing go by isEqual and meet only the 2/4.
    EXPECT_EQ(array.occurrencesOf(&key), 1);
    EXPECT_TRUE(array.remove(const_cast<TestFraction*>(&key)));
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.at(1), &half); // the 2/4 went, the 1/2 stays
    const TestFraction absent(3, 4);
    EXPECT_EQ(array.find(&absent), nullptr);
    EXPECT_FALSE(array.remove(const_cast<TestFraction*>(&absent)));
}

TEST(CmOrderedArray, ReadingReinsertsInSortedOrder) {
    brimvaletest::registerTestClasses();
    CmArray unsorted;
    unsorted.setOwnership(CmContainer::kOwning);
    for (int32_t v : {4, 1, 3})
        unsorted.add(new TestNumber(v));
    TestArchive archive;
    // The container form of an ordered array is the plain one: skip the array's delta field.
    ASSERT_TRUE(unsorted.CmContainer::write(archive));
    archive.rewind();
    CmOrderedArray sorted;
    ASSERT_TRUE(sorted.read(archive));
    EXPECT_EQ(valuesOf(sorted), (Values{1, 3, 4}));
    // The ownership travels in the archive too, so this array takes charge of the elements it has
    // just read.
    EXPECT_EQ(sorted.ownership(), CmContainer::kOwning);
}

TEST(CmArrayIterator, StepsByIndexAndIsDoneOutside) {
    TestNumber a(1), b(2), c(3);
    CmArray array;
    array.add(&a);
    array.add(&b);
    array.add(&c);
    std::unique_ptr<CmIterator> it(array.newIterator());
    // A step answers the element it leaves: this one returns index 0 and moves to -1, where the
    // iterator is done.
    EXPECT_EQ(it->previous(), &a);
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    it->last();
    EXPECT_EQ(it->current(), &c);
    EXPECT_EQ(it->backward(2), &a);
    // The array's own forward moves beyond the elements and back again.
    EXPECT_EQ(it->forward(5), nullptr);
    EXPECT_EQ(it->backward(4), &b);

    CmOrderedArray ordered;
    ordered.add(&a);
    ordered.add(&b);
    std::unique_ptr<CmIterator> steps(ordered.newIterator());
    EXPECT_EQ(steps->forward(5), nullptr);  // stops at the end
    EXPECT_EQ(steps->backward(1), nullptr); // done: stays
    // Once it has run off the end, this iterator needs last() or a similar reset before it can
    // step again.
    steps->last();
    EXPECT_EQ(steps->backward(1), &a);

    CmArray empty;
    std::unique_ptr<CmIterator> none(empty.newIterator());
    EXPECT_TRUE(none->done());
}
