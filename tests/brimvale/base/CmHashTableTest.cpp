#include "brimvale/base/CmHashTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmHashTableIterator.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestNumber;
using brimvaletest::valuesOf;
using Values = std::vector<int32_t>;

namespace {

int32_t allInBucketZero(const CmObject*, uint32_t) {
    return 0;
}

int32_t outOfRange(const CmObject*, uint32_t buckets) {
    return int32_t(buckets) + 3;
}

/** An owning table of the numbers. */
void fill(CmHashTable& table, const Values& values) {
    table.setOwnership(CmContainer::kOwning);
    for (int32_t v : values)
        table.add(new TestNumber(v));
}

Values backwards(const CmHashTable& table) {
    Values out;
    std::unique_ptr<CmIterator> it(table.newIterator());
    it->last();
    while (!it->done())
        out.push_back(static_cast<TestNumber*>(it->previous())->value());
    return out;
}

} // namespace

TEST(CmHashTable, IteratesBucketByBucketInInsertionOrderWithinEach) {
    CmHashTable table(4);
    fill(table, {3, 0, 7, 4, 11}); // buckets 3 and 0 only
    EXPECT_EQ(table.size(), 4);
    EXPECT_EQ(table.count(), 5);
    EXPECT_EQ(valuesOf(table), (Values{0, 4, 3, 7, 11}));
    EXPECT_EQ(backwards(table), (Values{11, 7, 3, 4, 0}));
    EXPECT_EQ(static_cast<TestNumber*>(table.at(2))->value(), 3);

    CmHashTable single;
    single.setHashFunction(&allInBucketZero);
    fill(single, {5, 1, 9, 2});
    EXPECT_EQ(valuesOf(single), (Values{5, 1, 9, 2}));
}

TEST(CmHashTable, DefaultTableKeepsTenBucketsAndReachesEveryElementByPosition) {
    CmHashTable table;
    EXPECT_EQ(table.size(), CmHashTable::kDefaultBuckets);
    Values values;
    for (int32_t v = 0; v < 25; ++v)
        values.push_back(v);
    fill(table, values);
    EXPECT_EQ(table.size(), 10);
    EXPECT_EQ(table.count(), 25);
    ASSERT_NE(table.at(24), nullptr);
    EXPECT_EQ(table.at(24), table.CmContainer::at(24));
    EXPECT_EQ(table.at(25), nullptr);

    FUnknown* created = ClassFactory::instance()->createByName("CmHashTable");
    auto* fromRegistry = dynamic_cast<CmHashTable*>(CmObject::castFrom(created));
    ASSERT_NE(fromRegistry, nullptr);
    EXPECT_EQ(fromRegistry->size(), 10);
    created->release();
}

TEST(CmHashTable, GrowsTenfoldOnceTwiceAsManyElementsAsBuckets) {
    CmHashTable table;
    table.setGrowFlag(true);
    Values twenty;
    for (int32_t v = 0; v < 20; ++v)
        twenty.push_back(v);
    fill(table, twenty);
    EXPECT_EQ(table.size(), 10);
    table.add(new TestNumber(20)); // the 21st
    EXPECT_EQ(table.size(), 100);
    EXPECT_EQ(table.count(), 21);
    const TestNumber seven(7), twentyKey(20);
    EXPECT_EQ(table.find(&seven), table.at(7)); // rehashed into bucket 7 of 100
    EXPECT_TRUE(table.contains(&twentyKey));

    CmHashTable fixed; // without the flag it never grows
    Values many(30, 1);
    fill(fixed, many);
    EXPECT_EQ(fixed.size(), 10);
}

TEST(CmHashTable, RehashToOneBucketKeepsTheIterationOrder) {
    for (int32_t buckets : {0, 1}) {
        CmHashTable table(5);
        fill(table, {4, 9, 1, 6, 2});
        const Values before = valuesOf(table);
        EXPECT_TRUE(table.rehash(buckets));
        EXPECT_EQ(table.size(), 1) << buckets;
        EXPECT_EQ(table.count(), 5);
        EXPECT_EQ(valuesOf(table), before);
    }
}

TEST(CmHashTable, RemovalsFollowTheirRulesAndLowerTheCount) {
    CmHashTable table;
    table.setOwnership(CmContainer::kShared);
    auto* twice = new TestNumber(3);
    table.add(twice);
    table.add(twice); // two nodes of one object
    auto* thirteen = new TestNumber(13);
    table.add(thirteen);
    thirteen->release();
    TestNumber three(3), missing(4);
    EXPECT_EQ(table.occurrencesOf(&three), 2);
    EXPECT_TRUE(table.remove(&three));
    EXPECT_EQ(table.occurrencesOf(&three), 1);
    EXPECT_FALSE(table.remove(&missing));
    EXPECT_FALSE(table.remove(nullptr));
    EXPECT_TRUE(table.containsIdentical(twice));
    EXPECT_FALSE(table.containsIdentical(&three));

    EXPECT_TRUE(table.removeAt(0));
    EXPECT_EQ(table.count(), 1);
    EXPECT_FALSE(table.removeAt(5));
    std::unique_ptr<CmIterator> it(table.newIterator());
    EXPECT_TRUE(table.removeCurrent(it.get()));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(table.removeCurrent(it.get()));
    twice->release();
}

TEST(CmHashTable, RemovingTheCurrentElementLetsTheIterationGoOn) {
    CmHashTable table(3);
    fill(table, {0, 3, 1, 4, 2});
    std::unique_ptr<CmIterator> it(table.newIterator());
    Values kept;
    while (!it->done()) {
        auto* number = static_cast<TestNumber*>(it->current());
        if (number->value() % 2 == 0) {
            ASSERT_TRUE(table.removeCurrent(it.get()));
        } else {
            kept.push_back(number->value());
            it->next();
        }
    }
    EXPECT_EQ(kept, (Values{3, 1}));
    EXPECT_EQ(valuesOf(table), (Values{3, 1}));
}

TEST(CmHashTable, LookupsSearchOnlyTheKeysBucket) {
    CmHashTable table(10);
    fill(table, {5, 6});
    table.setHashFunction(&allInBucketZero); // the elements stay in buckets 5 and 6
    const TestNumber five(5);
    EXPECT_FALSE(table.contains(&five));
    EXPECT_EQ(table.occurrencesOf(&five), 1); // counted over the whole table
    table.setHashFunction(nullptr);
    EXPECT_TRUE(table.contains(&five));

    CmHashTable wild(4);
    wild.setHashFunction(&outOfRange); // an answer outside the table still lands in a bucket
    fill(wild, {1, 2});
    EXPECT_EQ(wild.count(), 2);
    const TestNumber two(2);
    EXPECT_TRUE(wild.contains(&two));

    CmHashTable none(0);
    EXPECT_FALSE(none.contains(&five));
    EXPECT_TRUE(none.add(new TestNumber(1)));
    EXPECT_EQ(none.size(), 1);
    none.setOwnership(CmContainer::kOwning);
}

TEST(CmHashTable, ACopyTakesBucketsGrowFlagAndHashFunction) {
    CmHashTable table(7);
    table.setGrowFlag(true);
    table.setHashFunction(&allInBucketZero);
    fill(table, {2, 1});
    std::unique_ptr<CmHashTable, void (*)(CmHashTable*)> copy(static_cast<CmHashTable*>(table.clone()),
                                                              [](CmHashTable* t) { t->release(); });
    EXPECT_EQ(copy->size(), 7);
    EXPECT_TRUE(copy->growFlag());
    EXPECT_EQ(valuesOf(*copy), (Values{2, 1}));
    EXPECT_STREQ(copy->className(), "CmHashTable");
    EXPECT_TRUE(copy->isTypeOf("CmContainer", true));
}
