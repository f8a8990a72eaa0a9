#include "brimvale/base/CmContainer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/CmArray.h"
#include "brimvale/base/CmBTree.h"
#include "brimvale/base/CmDLinkedList.h"
#include "brimvale/base/CmHashTable.h"
#include "brimvale/base/CmIterator.h"
#include "brimvale/base/CmLinkedList.h"
#include "brimvale/base/CmOrderedArray.h"
#include "brimvale/base/FAttributes.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::referenceCount;
using brimvaletest::TestArchive;
using brimvaletest::TestNumber;
using brimvaletest::valuesOf;
using Values = std::vector<int32_t>;

namespace {

/** The generic container protocol, run over every kind that holds any CmObject. */
template <class Container> class CmContainerKinds : public ::testing::Test {
protected:
    void SetUp() override {
        brimvaletest::registerTestClasses();
        aliveBefore_ = TestNumber::alive;
    }
    void TearDown() override { EXPECT_EQ(TestNumber::alive, aliveBefore_) << "numbers leaked or lost"; }

    /** A container of the numbers in `values`, each made with one reference that it adopts. */
    static Container* owning(const Values& values) {
        auto* container = new Container;
        container->setOwnership(CmContainer::kOwning);
        for (int32_t v : values)
            container->add(new TestNumber(v));
        return container;
    }

private:
    int aliveBefore_ = 0;
};

using Kinds = ::testing::Types<CmArray, CmOrderedArray, CmLinkedList, CmDLinkedList, CmHashTable, CmBTree>;
TYPED_TEST_SUITE(CmContainerKinds, Kinds);

} // namespace

TYPED_TEST(CmContainerKinds, OwnershipDecidesTheReferencesOfAddAndRemove) {
    struct Case {
        int16_t mode;
        int32_t afterAdd;
        int32_t afterRemove;
    };
    const Case cases[] = {
        {CmContainer::kNotOwning, 1, 1},
        {CmContainer::kOwning, 1, 0}, // adopts the reference; removal releases it
        {CmContainer::kShared, 2, 1},
    };
    for (const Case& c : cases) {
        TypeParam container;
        container.setOwnership(c.mode);
        auto* number = new TestNumber(1);
        number->retain(); // the test's own, to watch the count
        ASSERT_TRUE(container.add(number));
        EXPECT_EQ(referenceCount(*number) - 1, c.afterAdd) << c.mode;
        ASSERT_TRUE(container.remove(number));
        EXPECT_EQ(referenceCount(*number) - 1, c.afterRemove) << c.mode;
        for (int32_t i = 0; i < c.afterRemove + 1; ++i)
            number->release();
    }
    TypeParam container;
    EXPECT_FALSE(container.add(nullptr));
    EXPECT_FALSE(container.remove(nullptr));
}

TYPED_TEST(CmContainerKinds, DestructionAndRemoveAllReleaseInOwningAndSharedMode) {
    delete this->owning({1, 2, 3}); // the numbers go with it (checked in TearDown)
    TestNumber kept(4);
    kept.retain();
    {
        TypeParam shared;
        shared.setOwnership(CmContainer::kShared);
        shared.add(&kept);
        shared.add(&kept);
        EXPECT_EQ(referenceCount(kept), 4);
        shared.removeAll();
        EXPECT_EQ(referenceCount(kept), 2);
        EXPECT_TRUE(shared.isEmpty());
        shared.add(&kept);
    }
    EXPECT_EQ(referenceCount(kept), 2);
    kept.release();
}

TYPED_TEST(CmContainerKinds, CopiesCloneOwnedElementsAndShareTheOthers) {
    TypeParam* source = this->owning({3, 1, 2});
    const Values order = valuesOf(*source);
    CmObject* clone = source->clone();
    auto* copy = dynamic_cast<TypeParam*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ownership(), CmContainer::kOwning);
    EXPECT_EQ(valuesOf(*copy), order);
    EXPECT_NE(copy->at(0), source->at(0)); // clones, not the same objects
    copy->release();
    EXPECT_EQ(valuesOf(*source), order); // the source's elements are alive

    source->setOwnership(CmContainer::kShared);
    TypeParam shared;
    shared.copyFrom(source);
    EXPECT_EQ(shared.ownership(), CmContainer::kShared);
    EXPECT_EQ(shared.at(0), source->at(0));
    EXPECT_EQ(referenceCount(*source->at(0)), 2);
    shared.removeAll();
    EXPECT_EQ(referenceCount(*source->at(0)), 1);

    source->setOwnership(CmContainer::kNotOwning);
    TypeParam plain;
    plain.copyFrom(source);
    plain.copyFrom(nullptr);
    EXPECT_EQ(plain.count(), 3);
    EXPECT_EQ(referenceCount(*source->at(0)), 1);
    source->setOwnership(CmContainer::kOwning);
    source->release();
}

TYPED_TEST(CmContainerKinds, PositionalAndSearchOperations) {
    TypeParam* container = this->owning({7, 8, 7});
    const int32_t n = container->count();
    EXPECT_EQ(container->at(-1), nullptr);
    EXPECT_EQ(container->at(n), nullptr);
    EXPECT_EQ(container->at(n - 1), container->CmContainer::at(n - 1));
    const TestNumber seven(7), nine(9);
    EXPECT_EQ(container->occurrencesOf(&seven), 2);
    EXPECT_EQ(container->indexOf(&seven), container->CmContainer::indexOf(&seven));
    EXPECT_EQ(valuesOf(*container).at(size_t(container->indexOf(&seven))), 7);
    EXPECT_EQ(container->indexOf(&nine), -1);
    EXPECT_EQ(container->indexOf(nullptr), -1);
    EXPECT_TRUE(container->contains(&seven));
    EXPECT_FALSE(container->contains(&nine));
    EXPECT_EQ(container->find(nullptr), nullptr);
    EXPECT_FALSE(container->containsIdentical(&seven)); // equal, but not held
    EXPECT_TRUE(container->containsIdentical(container->at(1)));
    EXPECT_EQ(container->occurrencesOf(nullptr), 0);

    std::unique_ptr<CmIterator> it(container->newIterator());
    CmObject* middle = container->at(1);
    middle->retain(); // alive after its removal: a hash table hashes it to find its bucket
    EXPECT_TRUE(it->moveTo(middle));
    EXPECT_EQ(it->current(), middle);
    EXPECT_TRUE(container->removeCurrent(it.get()));
    EXPECT_EQ(container->count(), n - 1);
    EXPECT_FALSE(container->containsIdentical(middle));
    middle->release();
    container->release();
}

TYPED_TEST(CmContainerKinds, TheArchiveFormRestoresCountOrderAndOwnership) {
    TypeParam* source = this->owning({5, 3, 9});
    source->setOwnership(CmContainer::kShared);
    TestArchive archive;
    ASSERT_TRUE(source->write(archive));
    archive.rewind();
    TypeParam restored;
    ASSERT_TRUE(restored.read(archive));
    EXPECT_EQ(restored.ownership(), CmContainer::kShared);
    EXPECT_EQ(valuesOf(restored), valuesOf(*source));
    restored.setOwnership(CmContainer::kOwning); // the read objects came with one reference each
    source->setOwnership(CmContainer::kOwning);
    source->release();

    TypeParam empty;
    TestArchive emptyArchive;
    EXPECT_TRUE(empty.write(emptyArchive));
    emptyArchive.rewind();
    TypeParam emptyRead;
    EXPECT_TRUE(emptyRead.read(emptyArchive));
    EXPECT_TRUE(emptyRead.isEmpty());
}

TYPED_TEST(CmContainerKinds, AnArchiveThatFailsStopsTheFormAtThatElement) {
    TypeParam* source = this->owning({1, 2, 3});
    TestArchive failing;
    failing.failAfter = 1;
    EXPECT_FALSE(source->write(failing));

    TestArchive truncated;
    ASSERT_TRUE(source->write(truncated));
    truncated.stream.bytes.resize(truncated.stream.bytes.size() - 2); // the last number cut short
    truncated.rewind();
    TypeParam partial;
    EXPECT_FALSE(partial.read(truncated));
    EXPECT_EQ(partial.count(), 2); // what was read stays
    EXPECT_EQ(partial.ownership(), CmContainer::kOwning);
    source->release();
}

TYPED_TEST(CmContainerKinds, TheAttributeFormStoresOwnershipAndElements) {
    TypeParam plain;
    FAttributes none;
    EXPECT_TRUE(plain.storeAttributes(&none));
    EXPECT_FALSE(none.hasAttribute("ownership"));
    EXPECT_FALSE(none.hasAttribute("obj"));
    TypeParam fromNothing;
    EXPECT_TRUE(fromNothing.restoreAttributes(&none));
    EXPECT_TRUE(fromNothing.isEmpty());
    EXPECT_EQ(fromNothing.ownership(), CmContainer::kNotOwning);

    TypeParam* source = this->owning({4, 6});
    FAttributes attributes;
    ASSERT_TRUE(source->storeAttributes(&attributes));
    int64_t ownership = 0;
    EXPECT_TRUE(attributes.getInt64("ownership", ownership));
    EXPECT_EQ(ownership, CmContainer::kOwning);
    EXPECT_EQ(attributes.getListCount("obj"), 2);
    TypeParam restored;
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(restored.ownership(), CmContainer::kOwning);
    EXPECT_EQ(valuesOf(restored), valuesOf(*source));
    EXPECT_EQ(restored.at(0), source->at(0)); // the same objects, each with the reference taken
    EXPECT_EQ(referenceCount(*source->at(0)), 2);
    source->release();
}
