#include "brimvale/base/CmLinkedList.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/CmDLinkedList.h"
#include "brimvale/base/CmIDLink.h"
#include "brimvale/base/CmIDLinkedList.h"
#include "brimvale/base/CmIterator.h"
#include "brimvale/base/CmQueue.h"
#include "brimvale/base/CmStack.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::referenceCount;
using brimvaletest::TestNumber;
using brimvaletest::valuesOf;
using Values = std::vector<int32_t>;

namespace {

/** The elements met walking back from the tail. */
std::vector<CmObject*> backwards(const CmContainer& list) {
    std::vector<CmObject*> out;
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->last();
    while (!it->done())
        out.push_back(it->previous());
    return out;
}

} // namespace

TEST(CmLinkedList, PositionalEditsWithTheSameObjectHeldTwice) {
    TestNumber a(1), b(2), x(9);
    CmLinkedList aba;
    aba.add(&a);
    aba.add(&b);
    aba.add(&a);
    EXPECT_TRUE(aba.insertAt(1, &x)); // before b
    EXPECT_EQ(valuesOf(aba), (Values{1, 9, 2, 1}));

    CmLinkedList aa;
    aa.add(&a);
    aa.add(&a);
    EXPECT_TRUE(aa.insertAt(1, &x)); // the element at 1 is a: before the first a
    EXPECT_EQ(valuesOf(aa), (Values{9, 1, 1}));

    CmLinkedList twice;
    twice.add(&a);
    twice.add(&b);
    twice.add(&a);
    EXPECT_TRUE(twice.removeAt(2)); // removes the first node holding a
    EXPECT_EQ(valuesOf(twice), (Values{2, 1}));
    EXPECT_EQ(twice.count(), 2);
    EXPECT_EQ(twice.size(), 2);
}

TEST(CmLinkedList, InsertAtTheEndsAndOutside) {
    TestNumber a(1), b(2), x(9);
    CmLinkedList list;
    EXPECT_FALSE(list.insertAt(1, &x));
    EXPECT_TRUE(list.insertAt(0, &x));
    EXPECT_EQ(list.at(0), &x);
    EXPECT_EQ(backwards(list), (std::vector<CmObject*>{&x}));
    EXPECT_TRUE(list.insertAt(1, &b)); // at the count: appends
    EXPECT_TRUE(list.addFirst(&a));
    EXPECT_FALSE(list.insertAt(-1, &a));
    EXPECT_FALSE(list.insertAt(0, nullptr));
    EXPECT_FALSE(list.addFirst(nullptr));
    EXPECT_EQ(valuesOf(list), (Values{1, 9, 2}));
    EXPECT_EQ(backwards(list), (std::vector<CmObject*>{&b, &x, &a}));
}

TEST(CmLinkedList, ReplaceAtMovesTheReferencesInSharedMode) {
    TestNumber old(1), fresh(2);
    CmLinkedList list;
    list.setOwnership(CmContainer::kShared);
    list.add(&old);
    EXPECT_EQ(referenceCount(old), 2);
    EXPECT_TRUE(list.replaceAt(0, &fresh));
    EXPECT_EQ(referenceCount(old), 1);
    EXPECT_EQ(referenceCount(fresh), 2);
    EXPECT_TRUE(list.replaceAt(0, &fresh)); // by itself: kept alive
    EXPECT_EQ(referenceCount(fresh), 2);
    EXPECT_FALSE(list.replaceAt(1, &old));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    list.removeAll();
    EXPECT_EQ(referenceCount(fresh), 1);
}

TEST(CmLinkedList, IteratorsWalkBackToTheHeadAndAreDoneBeforeIt) {
    TestNumber a(1), b(2), c(3);
    CmLinkedList single;
    CmDLinkedList twoWay;
    for (CmContainer* list : {static_cast<CmContainer*>(&single), static_cast<CmContainer*>(&twoWay)}) {
        list->add(&a);
        list->add(&b);
        list->add(&c);
        EXPECT_EQ(backwards(*list), (std::vector<CmObject*>{&c, &b, &a}));
        std::unique_ptr<CmIterator> it(list->newIterator());
        EXPECT_EQ(it->previous(), &a); // from the head: done
        EXPECT_TRUE(it->done());
        EXPECT_EQ(it->next(), nullptr);
        it->first();
        EXPECT_EQ(it->forward(2), &c);
        EXPECT_EQ(it->backward(1), &b);
    }
}

TEST(CmQueue, YieldsItsElementsInTheOrderPut) {
    TestNumber a(1), b(2), c(3);
    CmQueue queue;
    queue.put(&a);
    queue.put(&b);
    queue.put(&c);
    EXPECT_EQ(valuesOf(queue), (Values{1, 2, 3}));
    EXPECT_EQ(queue.at(2), &c);
    EXPECT_TRUE(queue.isTypeOf("CmLinkedList", true));
    EXPECT_FALSE(queue.isA("CmLinkedList"));
    CmStack stack;
    EXPECT_STREQ(stack.metaClass()->parent()->name(), "CmLinkedList");
    CmObject* copy = queue.clone();
    EXPECT_STREQ(copy->className(), "CmQueue");
    EXPECT_EQ(valuesOf(*static_cast<CmQueue*>(copy)), (Values{1, 2, 3}));
    copy->release();
}

TEST(CmIDLinkedList, LinksAreTheirOwnNodes) {
    CmIDLink first, second, third, stranger;
    CmIDLinkedList list;
    TestNumber notALink;
    EXPECT_FALSE(list.add(&notALink));
    EXPECT_FALSE(list.add(nullptr));
    list.add(&first);
    list.add(&second);
    list.add(&third);
    EXPECT_EQ(first.next(), &second);
    EXPECT_EQ(third.previous(), &second);
    EXPECT_EQ(list.at(2), &third);
    EXPECT_EQ(backwards(list), (std::vector<CmObject*>{&third, &second, &first}));

    EXPECT_FALSE(list.remove(&stranger));
    EXPECT_FALSE(list.remove(nullptr));
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_EQ(second.next(), nullptr);
    EXPECT_EQ(second.previous(), nullptr);
    EXPECT_EQ(first.next(), &third);
    EXPECT_EQ(third.previous(), &first);

    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_TRUE(it->moveTo(&third));
    EXPECT_EQ(it->current(), &third);
    EXPECT_TRUE(it->moveTo(&notALink));
    EXPECT_TRUE(it->done());
    it->first();
    EXPECT_TRUE(list.removeCurrent(it.get()));
    EXPECT_TRUE(list.remove(&third)); // the only link left
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    EXPECT_EQ(third.next(), nullptr);
    EXPECT_EQ(third.previous(), nullptr);
}

TEST(CmIDLinkedList, SearchesNothingByEqualityButKnowsItsLinks) {
    CmIDLink link;
    CmIDLinkedList list;
    list.add(&link);
    EXPECT_EQ(list.find(&link), nullptr);
    EXPECT_FALSE(list.contains(&link));
    EXPECT_EQ(list.occurrencesOf(&link), 0);
    EXPECT_TRUE(list.containsIdentical(&link));
    EXPECT_EQ(list.indexOf(&link), 0);
    list.removeAll();
}

TEST(CmIDLinkedList, RemoveAllReleasesOwnedLinksAndLeavesTheirPointers) {
    auto* first = new CmIDLink;
    auto* second = new CmIDLink;
    first->retain();
    second->retain();
    {
        CmIDLinkedList list;
        list.setOwnership(CmContainer::kOwning);
        list.add(first);
        list.add(second);
        list.removeAll();
        EXPECT_EQ(referenceCount(*first), 1);
        EXPECT_EQ(first->next(), second); // left as they were
        EXPECT_TRUE(list.isEmpty());
    }
    first->release();
    second->release();
}

TEST(CmIDLinkedList, ACopyHasLinksOfItsOwn) {
    for (int16_t mode : {CmContainer::kNotOwning, CmContainer::kShared, CmContainer::kOwning}) {
        auto* first = new CmIDLink;
        auto* second = new CmIDLink;
        CmIDLinkedList source;
        source.setOwnership(mode);
        source.add(first);
        source.add(second);
        if (mode == CmContainer::kShared) {
            first->release(); // the list holds the only references
            second->release();
        }
        {
            CmIDLinkedList copy(source);
            ASSERT_EQ(copy.count(), 2) << mode;
            EXPECT_NE(copy.head(), first);
            EXPECT_NE(copy.tail(), second);
            EXPECT_EQ(copy.ownership(),
                      mode == CmContainer::kShared ? CmContainer::kShared : CmContainer::kOwning);
            EXPECT_TRUE(copy.remove(copy.head())); // leaves the source's links alone
        }
        EXPECT_EQ(source.count(), 2) << mode;
        EXPECT_EQ(source.head(), first);
        EXPECT_EQ(first->next(), second);
        EXPECT_EQ(second->previous(), first);
        EXPECT_EQ(referenceCount(*first), 1);
        if (mode == CmContainer::kNotOwning) source.setOwnership(CmContainer::kOwning);
    }
}
