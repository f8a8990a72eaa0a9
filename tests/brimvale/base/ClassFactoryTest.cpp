/*
 * Checks the registry that maps class names and 16-byte ids to MetaClass records and creates
 * objects from them. Some cases use the one process-wide factory, which outlives a case and keeps
 * what is registered in it, so their records carry names used nowhere else here. The duplicate
 * case uses a local factory and registers its records there explicitly. Creation hands back a
 * reference that the caller must release, which the helper does after reading the class name.
 */
#include "brimvale/base/ClassFactory.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/CmObject.h"
#include "brimvale/base/MetaClass.h"

using namespace Brimvale;

namespace {

/** Two classes that can stand behind one registered name. */
class FirstKind final : public CmObject {
    BRIMVALE_CLASS(FirstKind, CmObject)
};
class SecondKind final : public CmObject {
    BRIMVALE_CLASS(SecondKind, CmObject)
};

constexpr uint8_t kFirstId[16] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
constexpr uint8_t kSecondId[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                   0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

/** The class name of what `factory` creates for `name`, or "" for nothing; releases it. */
std::string createdClass(FUnknown* created) {
    // The name is copied into a string before the release, because the release may destroy the
    // object that was just created.
    CmObject* object = CmObject::castFrom(created);
    const std::string name = object != nullptr ? object->className() : "";
    if (created != nullptr) created->release();
    return name;
}

} // namespace

TEST(ClassFactory, IsMadeOnlyWhenAskedAndStaysTheSame) {
    // In a fresh process: an earlier case of this one may have asked for the factory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, whose local results the parent cannot see. They are
    // therefore printed to stderr as 0 or 1 and matched there against the expected text. Leaving
    // through _Exit skips static destructors and exit handlers.
    EXPECT_EXIT(
        {
            const bool noneBefore = ClassFactory::instance(false) == nullptr;
            ClassFactory* factory = ClassFactory::instance(true);
            const bool same = factory != nullptr && ClassFactory::instance(false) == factory &&
                              ClassFactory::instance(true) == factory;
            const bool named = same && factory->isTypeOf("FObject", true) &&
                               std::string(factory->className()) == "ClassFactory";
            std::fprintf(stderr, "none=%d same=%d named=%d\n", noneBefore, same, named);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "none=1 same=1 named=1");
}

TEST(ClassFactory, KnowsTheBaseLibraryClassesByName) {
    ClassFactory* factory = ClassFactory::instance();
    const char* concrete[] = {"CmObject",      "CmArray",        "CmOrderedArray", "CmLinkedList",
                              "CmDLinkedList", "CmIDLinkedList", "CmQueue",        "CmStack",
                              "CmIDLink",      "CmHashTable",    "CmBTree",        "CmBTreeDictionary",
                              "CmAssociation", "CmRational",     "CmString",       "CmUID",
                              "CmBuffer",      "FMemoryStream",  "FFileType",      "CmTime"};
    for (const char* name : concrete) {
        EXPECT_EQ(createdClass(factory->createByName(name)), name);
        const MetaClass* record = factory->findByName(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_STREQ(record->persistentName(), name);
    }
    // The parent link gives the direct base: a queue leads to the linked list and not straight to
    // CmObject.
    EXPECT_STREQ(factory->findByName("CmQueue")->parent()->name(), "CmLinkedList");
    EXPECT_STREQ(factory->findByName("CmBTreeDictionary")->parent()->name(), "CmBTree");
    EXPECT_STREQ(factory->findByName("FMemoryStream")->parent()->name(), "FStream");
    // An empty wrapper answers no interface, not even FObject's: made, but not castable.
    FUnknown* wrapper = factory->createByName("CmDelegatingUnknown");
    ASSERT_NE(wrapper, nullptr);
    wrapper->release();
    EXPECT_EQ(factory->findByName("CmObject")->parent(), nullptr);

    // Abstract: found, not created.
    const MetaClass* container = factory->findByName("CmContainer");
    ASSERT_NE(container, nullptr);
    // A record without a create function can still be looked up, but creating by its name gives
    // null, just as an unknown or null name does.
    EXPECT_EQ(container->createFunction(), nullptr);
    EXPECT_EQ(factory->createByName("CmContainer"), nullptr);
    EXPECT_EQ(factory->createByName("NoSuchClass"), nullptr);
    EXPECT_EQ(factory->createByName(nullptr), nullptr);
    EXPECT_EQ(factory->findByName(nullptr), nullptr);
}

TEST(ClassFactory, FindsTheFirstOfDuplicateNamesAndIds) {
    ClassFactory factory; // a registry of the test's own
    // The registry answers with the address of the record itself, so a record has to outlive the
    // factory it is registered in; static storage ensures that.
    static constinit MetaClass first(MetaClass::Listed{}, "Twice", &createObject<FirstKind>, nullptr);
    static constinit MetaClass second(MetaClass::Listed{}, "Twice", &createObject<SecondKind>, nullptr);
    factory.registerClass(&first);
    factory.registerClass(&second);
    EXPECT_EQ(factory.findByName("Twice"), &first);
    EXPECT_EQ(createdClass(factory.createByName("Twice")), "FirstKind");

    // Both records carry kFirstId under different names. The lookup by id finds the one registered
    // first, and the second stays reachable by name only.
    static MetaClass byIdFirst("IdFirst", &createObject<FirstKind>, kFirstId, &CmObject::classRecord);
    static MetaClass byIdSecond("IdSecond", &createObject<SecondKind>, kFirstId, &CmObject::classRecord);
    factory.registerClass(&byIdFirst);
    factory.registerClass(&byIdSecond);
    EXPECT_EQ(factory.findByClassId(FUID(kFirstId)), &byIdFirst);
    EXPECT_EQ(factory.findByName("IdSecond"), &byIdSecond); // still reachable by its own name
}

TEST(ClassFactory, CreatesByClassIdAndByIts32DigitText) {
    // A record made at run time registers itself with the process's registry.
    static MetaClass record("ById", &createObject<SecondKind>, kSecondId, &CmObject::classRecord);
    ClassFactory* factory = ClassFactory::instance();
    const FUID id(kSecondId);
    EXPECT_EQ(createdClass(factory->createInstance(id)), "SecondKind");
    // An id is written as 32 digits and a terminating zero, hence 33 characters.
    char text[33];
    id.toString(text);
    EXPECT_EQ(createdClass(factory->createByName(text)), "SecondKind");
    // With one digit fewer the text is no longer taken as an id, and no class is registered under
    // it as a name.
    text[31] = 0; // 31 digits
    EXPECT_EQ(factory->createByName(text), nullptr);
    EXPECT_EQ(factory->createInstance(FUID(1, 2, 3, 4)), nullptr);
    EXPECT_EQ(factory->findByClassId(FUID()), nullptr);
}

TEST(ClassFactory, AnAliasCreatesTheClassAndBecomesItsPersistentName) {
    static MetaClass target("AliasTarget", &createObject<FirstKind>, nullptr, &CmObject::classRecord);
    // Making the alias also changes the target: its persistent name becomes the alias, while its
    // own name stays. Both names create the same class, but the alias record itself has no valid
    // id and no parent.
    static MetaClass alias(target, "AliasName");
    ClassFactory* factory = ClassFactory::instance();
    EXPECT_EQ(createdClass(factory->createByName("AliasName")), "FirstKind");
    EXPECT_EQ(createdClass(factory->createByName("AliasTarget")), "FirstKind");
    EXPECT_STREQ(target.persistentName(), "AliasName");
    EXPECT_STREQ(target.name(), "AliasTarget");
    EXPECT_STREQ(alias.persistentName(), "AliasName");
    EXPECT_FALSE(alias.classId().isValid());
    EXPECT_EQ(alias.parent(), nullptr);
}

TEST(ClassFactory, RecordsWithoutCreateFunctionOrParentAreNotRegistered) {
    // Create function and parent are both null, so constructing this record does not enter it in
    // the process's registry.
    static MetaClass loose("LooseRecord", nullptr, nullptr, nullptr);
    EXPECT_EQ(ClassFactory::instance()->findByName("LooseRecord"), nullptr);
}

TEST(ClassFactory, HashesNamesAndIdsIntoBuckets) {
    struct Case {
        const char* name;
        uint32_t range;
        uint32_t expected;
    };
    // The values follow h = (64 * h + c) % range, reduced after each character. For "a", 97 % 50 =
    // 47. Range 0 means no reduction, so "ab" gives 97 * 64 + 98 = 6306. The byte 0xFF counts as
    // -1, which is 4294967295 unsigned, and % 50 leaves 45. A null name gives 0.
    const Case cases[] = {
        {"a", 50, 47}, {"ab", 0, 6306}, {"\xFF", 50, 45}, {nullptr, 50, 0}, {"CmArray", 50, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hashName(c.name, c.range), c.expected) << (c.name ? c.name : "null");
    // The reduced value is the full hash modulo the range: 0xC0000046 is 3221225542, and % 20
    // leaves 2.
    EXPECT_EQ(FUnknown::iid.hashCode(20), 2u);
    EXPECT_EQ(FUnknown::iid.hashCode(0), 0xC0000046u);
}
