/*
 * Tests a tree of associations that holds at most one entry per key, and above all who releases
 * what. There are three parties to count: the association, its key and its value. Without
 * ownership the dictionary still adopts the association but leaves key and value alone; owning and
 * shared modes release those as well. The fixture compares the number of living test numbers
 * before and after each case, so a missing release shows up as a failure.
 */
#include "brimvale/base/CmBTreeDictionary.h"

#include <gtest/gtest.h>
#include <memory>

#include "brimvale/base/CmAssociation.h"
#include "brimvale/base/CmIterator.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::referenceCount;
using brimvaletest::TestNumber;

namespace {

// Takes the count of living TestNumber objects before each test and expects the same afterwards.
// Locals of the test body are gone by then, so whatever differs was created with new and not
// released, or released too often.
class CmBTreeDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { aliveBefore_ = TestNumber::alive; }
    void TearDown() override { EXPECT_EQ(TestNumber::alive, aliveBefore_) << "numbers leaked or lost"; }

private:
    int aliveBefore_ = 0;
};

// The cast is unchecked, so the object must be a TestNumber. Null gives -1, which is why the tests
// use values of 0 and above.
int32_t valueOf(const CmObject* object) {
    return object != nullptr ? static_cast<const TestNumber*>(object)->value() : -1;
}

/** The value held under `key`, found through the iteration. */
int32_t valueUnder(const CmBTreeDictionary& dictionary, int32_t key) {
    // Walks all entries and compares the plain integers, so the result does not depend on the
    // dictionary's own lookup. A missing key gives -1.
    std::unique_ptr<CmIterator> it(dictionary.newIterator());
    while (!it->done()) {
        auto* association = static_cast<CmAssociation*>(it->next());
        if (valueOf(association->key()) == key) return valueOf(association->value());
    }
    return -1;
}

} // namespace

TEST_F(CmBTreeDictionaryTest, KeepsOneAssociationPerKey) {
    CmBTreeDictionary dictionary;
    dictionary.setOwnership(CmContainer::kOwning);
    auto* key = new TestNumber(1);
    ASSERT_TRUE(dictionary.add(new CmAssociation(key, new TestNumber(100))));
    auto* again = new CmAssociation(new TestNumber(1), new TestNumber(200));
    EXPECT_FALSE(dictionary.add(again)); // an equal key: refused, nothing changed
    EXPECT_EQ(dictionary.count(), 1);
    EXPECT_EQ(valueUnder(dictionary, 1), 100);
    // A refused association stays with the caller, and releasing it would not release its key and
    // value, so all three go one by one.
    again->key()->release();
    again->value()->release();
    again->release();

    TestNumber notAnAssociation(5);
    EXPECT_FALSE(dictionary.add(&notAnAssociation));
    EXPECT_FALSE(dictionary.add(nullptr));

    const TestNumber one(1), two(2);
    EXPECT_EQ(dictionary.find(&one), key); // the held key, not the value
    EXPECT_TRUE(dictionary.contains(&one));
    EXPECT_FALSE(dictionary.contains(&two));
    EXPECT_EQ(dictionary.occurrencesOf(&one), 1);
    EXPECT_EQ(dictionary.find(&two), nullptr);
    EXPECT_STREQ(dictionary.className(), "CmBTreeDictionary");
    EXPECT_TRUE(dictionary.isTypeOf("CmBTree", true));
}

TEST_F(CmBTreeDictionaryTest, RemovalReleasesAssociationKeyAndValueByOwnership) {
    struct Case {
        // The expected counts leave out one reference, since the checks subtract 1. Without
        // ownership the key starts at 1, the test's retain makes it 2, removal leaves it, and 2 -
        // 1 = 1. In shared mode removal releases it once, and 1 - 1 = 0.
        int16_t mode;
        int32_t keyAfter; // the test's own reference included
        int32_t valueAfter;
    };
    const Case cases[] = {
        {CmContainer::kNotOwning, 1, 1}, {CmContainer::kShared, 0, 0}, // each released once
    };
    for (const Case& c : cases) {
        CmBTreeDictionary dictionary;
        dictionary.setOwnership(c.mode);
        auto* key = new TestNumber(7);
        auto* value = new TestNumber(70);
        auto* association = new CmAssociation(key, value);
        key->retain(); // kept alive by the test to watch the counts
        value->retain();
        association->retain();
        ASSERT_TRUE(dictionary.add(association));
        const TestNumber seven(7);
        ASSERT_TRUE(dictionary.remove(const_cast<TestNumber*>(&seven)));
        // Shared mode retains the association when adding it: 1 + 1 + 1 = 3, then removal leaves
        // 2. Otherwise the dictionary adopts the first reference and removal leaves 1, the test's
        // own.
        EXPECT_EQ(referenceCount(*association) - 1, c.mode == CmContainer::kShared ? 1 : 0) << c.mode;
        EXPECT_EQ(referenceCount(*key) - 1, c.keyAfter) << c.mode;
        EXPECT_EQ(referenceCount(*value) - 1, c.valueAfter) << c.mode;
        EXPECT_FALSE(dictionary.remove(const_cast<TestNumber*>(&seven)));
        association->release();
        if (c.mode == CmContainer::kShared) association->release();
        // One release more than the expected number, to make up for the subtracted reference; this
        // frees the key.
        for (int32_t i = 0; i <= c.keyAfter; ++i)
            key->release();
        for (int32_t i = 0; i <= c.valueAfter; ++i)
            value->release();
    }
}

TEST_F(CmBTreeDictionaryTest, RemoveAllAndDestructionDisposeOfEverythingOwned) {
    // Created with new so that its destruction can be triggered inside the test, before the
    // fixture counts.
    auto* dictionary = new CmBTreeDictionary(4);
    dictionary->setOwnership(CmContainer::kOwning);
    for (int32_t k = 0; k < 30; ++k)
        dictionary->add(new CmAssociation(new TestNumber(k), new TestNumber(k * 10)));
    EXPECT_EQ(valueUnder(*dictionary, 17), 170);
    dictionary->removeAll();
    EXPECT_TRUE(dictionary->isEmpty());
    // Emptying the dictionary keeps the ownership mode, so the entry added next is disposed of as
    // well.
    EXPECT_EQ(dictionary->ownership(), CmContainer::kOwning);
    dictionary->add(new CmAssociation(new TestNumber(1), new TestNumber(2)));
    dictionary->release(); // keys and values go with it (checked in TearDown)

    TestNumber key(3), value(4);
    {
        CmBTreeDictionary plain; // adopts the association, leaves key and value
        plain.add(new CmAssociation(&key, &value));
    }
    EXPECT_EQ(referenceCount(key), 1);
}

TEST_F(CmBTreeDictionaryTest, ACopyHoldsAssociationsOfItsOwn) {
    TestNumber key(5), value(50);
    CmBTreeDictionary source;
    source.add(new CmAssociation(&key, &value));
    {
        CmBTreeDictionary copy(source); // not owning: the same key and value in new associations
        EXPECT_EQ(copy.find(&key), &key);
        EXPECT_NE(copy.at(0), source.at(0));
        // Removal releases the copy's association. Had both dictionaries held the same one, the
        // source would be left with a freed entry.
        EXPECT_TRUE(copy.remove(&key));
    }
    EXPECT_EQ(source.find(&key), &key); // the source's association is untouched
    EXPECT_EQ(valueUnder(source, 5), 50);

    CmBTreeDictionary shared;
    shared.setOwnership(CmContainer::kShared);
    auto* sharedKey = new TestNumber(8);
    auto* sharedValue = new TestNumber(80);
    auto* sharedAssociation = new CmAssociation(sharedKey, sharedValue);
    shared.add(sharedAssociation); // retained; key and value are adopted
    sharedAssociation->release();
    {
        CmBTreeDictionary copy(shared);
        // The copy's association holds a further reference to the same key, which goes away with
        // the copy.
        EXPECT_EQ(referenceCount(*sharedKey), 2);
        EXPECT_EQ(copy.find(sharedKey), sharedKey);
    }
    EXPECT_EQ(referenceCount(*sharedKey), 1);

    CmBTreeDictionary owning;
    owning.setOwnership(CmContainer::kOwning);
    owning.add(new CmAssociation(new TestNumber(9), new TestNumber(90)));
    auto* clone = static_cast<CmBTreeDictionary*>(owning.clone());
    EXPECT_EQ(valueUnder(*clone, 9), 90);
    const TestNumber nine(9);
    // Both dictionaries own their contents, so each needs keys of its own to release.
    EXPECT_NE(clone->find(&nine), owning.find(&nine)); // cloned keys
    clone->release();
}
