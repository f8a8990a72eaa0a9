/*
 * Exercises the base object's defaults: identity equality, address order and hash, the persistence
 * hooks, class names, cloning, and delivery of change notices to a typed update override. The
 * notification case registers one watcher with two objects, triggers both, compares what the
 * watcher recorded, and then unregisters it.
 */
#include "brimvale/base/CmObject.h"

#include <gtest/gtest.h>
#include <vector>

#include "brimvale/base/UpdateHandler.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::referenceCount;

namespace {

/** Records the typed change notifications it gets. */
class TypedWatcher final : public CmObject {
    BRIMVALE_CLASS(TypedWatcher, CmObject)
public:
    using CmObject::update;
    // Keeps the bare pointer and takes no reference, so an entry is good for comparing addresses
    // only while the changed object lives.
    void update(CmObject* changed, int32_t message) override { seen.push_back({changed, message}); }

    std::vector<std::pair<CmObject*, int32_t>> seen;
};

} // namespace

TEST(CmObject, EqualityOrderAndHashAreByIdentityAndAddress) {
    // Elements of one array have a defined address order, objects[0] below objects[1], so the sign
    // of each comparison is known in advance.
    CmObject objects[2];
    CmObject& low = objects[0];
    CmObject& high = objects[1];
    EXPECT_TRUE(low.isEqual(&low));
    EXPECT_FALSE(low.isEqual(&high));
    EXPECT_EQ(low.compare(&low), 0);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(low.compare(nullptr), 1);
    // The hash is the address without its low four bits. Range 0 means no modulo, and range 1 can
    // only give 0.
    const auto shifted = uint64_t(reinterpret_cast<uintptr_t>(&low)) >> 4;
    EXPECT_EQ(low.hash(0), uint32_t(shifted));
    EXPECT_EQ(low.hash(1), 0u);
    EXPECT_EQ(low.hash(1000), uint32_t(shifted % 1000));
}

TEST(CmObject, DefaultHooksNameAndClone) {
    CmObject object;
    brimvaletest::TestArchive archive;
    EXPECT_TRUE(object.read(archive));
    EXPECT_TRUE(object.write(archive));
    EXPECT_FALSE(object.storeAttributes(nullptr));
    EXPECT_FALSE(object.restoreAttributes(nullptr));
    EXPECT_EQ(object.receiveMessage(nullptr), 0);
    EXPECT_STREQ(object.metaClass()->name(), "CmObject");
    EXPECT_STREQ(object.className(), "CmObject");
    // A base class counts for isTypeOf when its second argument is true, while isA answers false
    // for the same base name.
    EXPECT_TRUE(object.isTypeOf("FObject", true));
    EXPECT_FALSE(object.isA("FObject"));

    CmObject* copy = object.clone();
    ASSERT_NE(copy, &object);
    // The clone arrives with one reference that belongs to the caller, which is why it is released
    // below.
    EXPECT_EQ(referenceCount(*copy), 1);
    EXPECT_STREQ(copy->className(), "CmObject");
    copy->release();

    brimvaletest::TestNumber number(5);
    CmObject* numberCopy = number.clone();
    EXPECT_TRUE(numberCopy->isEqual(&number));
    EXPECT_STREQ(numberCopy->metaClass()->name(), "TestNumber");
    numberCopy->release();
}

TEST(CmObject, ChangesOfCmObjectsArriveInTheTypedForm) {
    UpdateHandler handler;
    TypedWatcher watcher;
    CmObject changed;
    FObject plain;
    changed.addDependent(&watcher);
    plain.addDependent(&watcher);
    changed.changed(5005);
    plain.changed(1); // not a CmObject: no typed call
    EXPECT_EQ(watcher.seen, (std::vector<std::pair<CmObject*, int32_t>>{{&changed, 5005}}));
    // Through the objects: the handler that holds them is the process's global one, which is this
    // case's only when no earlier case installed its own.
    changed.removeDependent(&watcher);
    plain.removeDependent(&watcher);
    EXPECT_EQ(CmObject::castFrom(&plain), nullptr);
    EXPECT_EQ(CmObject::castFrom(nullptr), nullptr);
    EXPECT_EQ(referenceCount(changed), 1); // the cast keeps no reference
}
