/*
 * Shows that an association is a key with an attached value, where the key alone decides equality,
 * order and hash. It does not release its key and value, so each case that reads or clones one
 * must release both itself, besides the association.
 */
#include "brimvale/base/CmAssociation.h"

#include <gtest/gtest.h>

#include "brimvale/base/FAttributes.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::referenceCount;
using brimvaletest::TestArchive;
using brimvaletest::TestNumber;

TEST(CmAssociation, OrdersComparesAndHashesByItsKey) {
    TestNumber three(3), otherThree(3), four(4), value(0);
    CmAssociation a(&three, &value), b(&otherThree, nullptr), c(&four, &value), keyless;
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.compare(&c), -1);
    EXPECT_EQ(c.compare(&a), 1);
    EXPECT_EQ(a.hash(10), three.hash(10));
    EXPECT_FALSE(a.isEqual(&three)); // not an association
    EXPECT_EQ(a.compare(&three), -1);
    // Without a key an association equals nothing, not even itself, and compares as -1 against
    // anything tried here. Its hash falls back to the one of CmObject.
    EXPECT_FALSE(keyless.isEqual(&keyless));
    EXPECT_EQ(keyless.compare(&a), -1);
    EXPECT_EQ(keyless.compare(&keyless), -1);
    EXPECT_EQ(keyless.hash(0), keyless.CmObject::hash(0));
}

TEST(CmAssociation, ArchivesAndClonesKeyAndValue) {
    brimvaletest::registerTestClasses();
    TestNumber key(12), value(34);
    CmAssociation association(&key, &value);
    TestArchive archive;
    ASSERT_TRUE(association.write(archive));
    archive.rewind();
    CmAssociation read;
    ASSERT_TRUE(read.read(archive));
    EXPECT_TRUE(read.key()->isEqual(&key));
    EXPECT_TRUE(read.value()->isEqual(&value));
    // Reading created both objects with one reference each, and dropping the association would not
    // release them.
    read.key()->release();
    read.value()->release();

    CmAssociation half(&key, nullptr);
    TestArchive failing;
    EXPECT_FALSE(half.write(failing)); // the missing value is not written

    auto* clone = static_cast<CmAssociation*>(association.clone());
    // The clone carries a new key equal to the old one, so its references are separate from those
    // of the stack objects.
    EXPECT_NE(clone->key(), &key);
    EXPECT_TRUE(clone->key()->isEqual(&key));
    clone->key()->release();
    clone->value()->release();
    clone->release();
}

TEST(CmAssociation, TheAttributeFormIsKeyAndObj) {
    TestNumber key(1), value(2);
    CmAssociation association(&key, &value);
    FAttributes attributes;
    ASSERT_TRUE(association.storeAttributes(&attributes));
    EXPECT_EQ(referenceCount(key), 1); // plain entries
    CmAssociation restored;
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(restored.key(), &key);
    EXPECT_EQ(restored.value(), &value);
    EXPECT_EQ(referenceCount(key), 2); // the set added one for the restorer's owner
    // Restoring raised both counts from 1 to 2; these calls bring them back to 1 for the stack
    // objects.
    key.release();
    value.release();

    CmAssociation keyOnly(&key, nullptr);
    FAttributes partial;
    keyOnly.storeAttributes(&partial);
    EXPECT_TRUE(partial.hasAttribute("Key"));
    EXPECT_FALSE(partial.hasAttribute("Obj"));
}
