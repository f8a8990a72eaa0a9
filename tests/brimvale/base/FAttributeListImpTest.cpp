/*
 * Exercises the attribute list through its interface, with instances made by the class factory,
 * and directly as FAttributeListImp for copying. Values go in by kind and name and come back
 * through getters that answer zero, null or false when the kind does not fit. Factory results and
 * directly made lists are counted objects, so each test ends by releasing what it created.
 */
#include "brimvale/base/FAttributeListImp.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmRational.h"

using namespace Brimvale;

namespace {

/** Made through the registry by interface id, as a component user would. */
IAttributeList2* newList(const FUID& id) {
    // The cast relies on the factory returning the list's interface pointer for either id. Null
    // passes through unchanged, so callers assert before use, and they own the returned reference.
    return static_cast<IAttributeList2*>(ClassFactory::instance()->createInstance(id));
}

} // namespace

TEST(FAttributeListImp, GettersAnswerByKindWithoutCrossConversion) {
    IAttributeList2* list = newList(IAttributeList2::iid);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
    list->setInt("n", 3);
    list->setFloat("d", 0.5);
    list->setString("s", u"42");
    EXPECT_FALSE(list->isEmpty());

    EXPECT_EQ(list->getInt("n"), 3);
    EXPECT_EQ(list->getFloat("n"), 0.0); // no conversion between number kinds
    EXPECT_EQ(list->getInt("d"), 0);
    EXPECT_EQ(list->getFloat("d"), 0.5);
    EXPECT_EQ(list->getInt("s"), 42); // a text is scanned
    // Starting at -1 shows that a failed lookup leaves the output untouched; a getter that cleared
    // it would give 0.
    int64_t value = -1;
    EXPECT_FALSE(list->getInt("absent", value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(list->getString("absent"), nullptr);
    EXPECT_EQ(std::u16string(list->getString("s")), u"42");

    EXPECT_TRUE(list->removeAttribute("n"));
    EXPECT_FALSE(list->removeAttribute("n"));
    list->removeAttribute("d");
    list->removeAttribute("s");
    EXPECT_TRUE(list->isEmpty());
    list->release();
}

TEST(FAttributeListImp, BinaryBlocksAndObjects) {
    IAttributeList2* list = newList(IAttributeList::iid);
    ASSERT_NE(list, nullptr);
    const uint8_t bytes[] = {1, 2, 3};
    // A block of size zero is refused outright, and the next check shows that no empty entry is
    // left behind.
    EXPECT_FALSE(list->setBinary("b", bytes, 0));
    EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(list->setBinary("b", bytes, 3));
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(list->getBinary("b", data, size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[2], 3);
    EXPECT_NE(list->getBinaryData("b", 3), nullptr);
    // The second argument is the size the caller needs: 3 stored bytes satisfy a request for 3 but
    // not for 4, which would run past the end.
    EXPECT_EQ(list->getBinaryData("b", 4), nullptr);

    auto* ratio = new CmRational(1, 2);
    EXPECT_TRUE(list->setObject("o", static_cast<CmObject*>(ratio)));
    // Both sides must be the same FUnknown sub-object for the pointers to compare equal, so the
    // cast goes through CmObject first.
    EXPECT_EQ(list->getObject("o"), static_cast<FUnknown*>(static_cast<CmObject*>(ratio)));
    EXPECT_FALSE(list->getBinary("o", data, size));
    EXPECT_TRUE(list->setObject("o", nullptr));
    EXPECT_FALSE(list->hasAttribute("o"));
    // The creation reference still belongs to the test, since setObject did not take it over.
    ratio->release();
    list->release();
}

TEST(FAttributeListImp, CopyToCarriesNumbersAndTextsOnly) {
    auto* source = new FAttributeListImp;
    auto* target = new FAttributeListImp;
    source->setInt("n", 3);
    source->setFloat("d", 0.5);
    source->setString("s", u"text");
    auto* ratio = new CmRational(1, 2);
    source->setObject("o", static_cast<CmObject*>(ratio));
    source->copyTo(target);
    EXPECT_EQ(target->getInt("n"), 3);
    EXPECT_EQ(target->getFloat("d"), 0.5);
    EXPECT_EQ(std::u16string(target->getString("s")), u"text");
    EXPECT_FALSE(target->hasAttribute("o"));
    source->release();
    target->release();
    ratio->release();
}
