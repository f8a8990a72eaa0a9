/*
 * Treats a message as an id plus a list of named entries holding numbers, texts, objects or
 * interfaces. The tests follow entries through typed getters, through replacement and removal by
 * null, and through cloning and archiving, where marks on an entry decide whether it goes along.
 * References matter throughout: some objects are handed over to the message, others are shared
 * with it.
 */
#include "brimvale/base/FMessage.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmRational.h"
#include "brimvale/base/CmString.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

TEST(FMessage, GetIntAndGetFloatByEntryKind) {
    FMessage message("Test");
    message.setString8("text", "42");
    message.setFloat("double", 1.5);
    message.setInt("integer", 7);
    // The new string is handed over with mode 1, so the test does not release it.
    message.setObject("string object", new CmString("  12", -1), 1);
    struct Case {
        const char* name;
        tresult intCode;
        int64_t integer;
        double number;
    };
    // Texts and string objects are parsed as numbers, leading blanks included. Asking for the
    // other number type succeeds but yields 0: the entry 1.5 is not cut to 1. A missing entry also
    // sets the output to 0 but answers kResultFalse.
    const Case cases[] = {
        {"absent", kResultFalse, 0, 0},
        {"text", kResultOk, 42, 42},
        {"double", kResultOk, 0, 1.5},
        {"integer", kResultOk, 7, 0},
        {"string object", kResultOk, 12, 12},
    };
    for (const Case& c : cases) {
        int64_t integer = -1;
        double number = -1;
        EXPECT_EQ(message.getInt(c.name, integer), c.intCode) << c.name;
        EXPECT_EQ(message.getFloat(c.name, number), c.intCode) << c.name;
        EXPECT_EQ(integer, c.integer) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_TRUE(message.isMessageID("Test"));
    EXPECT_FALSE(message.isMessageID("test"));
}

TEST(FMessage, ObjectsInterfacesAndRemoval) {
    FMessage message;
    EXPECT_TRUE(message.setObject("o", nullptr, 1)); // nothing to remove
    EXPECT_EQ(message.countAttributes(), 0);
    auto* ratio = new CmRational(1, 4);
    // Mode 2 shares the object: the message holds a reference of its own and the test keeps the
    // original.
    message.setObject("o", ratio, 2);
    EXPECT_EQ(message.getObject("o"), ratio);
    message.setInterface("i", static_cast<CmObject*>(ratio));
    EXPECT_EQ(message.getObject("i"), ratio); // an interface that is a Cm object
    EXPECT_EQ(message.getInterface("i"), static_cast<FUnknown*>(static_cast<CmObject*>(ratio)));
    // Setting null removes the entry and drops its reference.
    message.setObject("o", nullptr, 1);
    message.setInterface("i", nullptr);
    EXPECT_EQ(message.countAttributes(), 0);
    EXPECT_EQ(ratio->release(), 0u); // both shared references were given back

    message.setString("w", u"wide");
    EXPECT_STREQ(message.getString8("w"), "wide");
}

TEST(FMessage, CopyAndArchiveLeaveOutMarkedEntries) {
    brimvaletest::registerTestClasses();
    FMessage message("Id");
    message.setInt("keep", 1);
    message.setInt("notCopied", 2);
    message.setString8("notArchived", "3");
    // Name order: keep, notArchived, notCopied.
    message.getAttributeAt(1)->setMarks(0x0040);
    // The mark 0x0080 keeps notCopied out of clones, while 0x0040 keeps notArchived out of
    // archives. Neither affects the other operation, so the clone and the archive each carry two
    // of the three entries.
    message.getAttributeAt(2)->setMarks(0x0080);

    auto* copy = static_cast<FMessage*>(message.clone());
    ASSERT_EQ(copy->countAttributes(), 2);
    EXPECT_STREQ(copy->getAttributeAt(0)->name(), "keep");
    EXPECT_STREQ(copy->getAttributeAt(1)->name(), "notArchived");
    copy->release();

    TestArchive archive;
    ASSERT_TRUE(message.write(archive));
    archive.rewind();
    FMessage back;
    ASSERT_TRUE(back.read(archive));
    EXPECT_TRUE(back.isMessageID("Id"));
    ASSERT_EQ(back.countAttributes(), 2);
    int64_t value = 0;
    // The entry missing from the clone is present here, since archiving does not look at its mark.
    EXPECT_EQ(back.getInt("notCopied", value), kResultOk);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(back.getString8("notArchived"), nullptr);

    // A message archived without entries keeps the entries of the one it is read into.
    TestArchive empty;
    FMessage none("Empty");
    ASSERT_TRUE(none.write(empty));
    empty.rewind();
    // The message already holds two entries from the first archive; this read replaces its id and
    // leaves them alone.
    ASSERT_TRUE(back.read(empty));
    EXPECT_TRUE(back.isMessageID("Empty"));
    EXPECT_EQ(back.countAttributes(), 2);
}

TEST(FMessage, ArchivedTextsComeBackAsCopies) {
    brimvaletest::registerTestClasses();
    FMessage message("Texts");
    message.setString8("narrow", "abc");
    message.setString("wide", u"xyz");
    TestArchive archive;
    ASSERT_TRUE(message.write(archive));
    archive.rewind();
    FMessage back;
    ASSERT_TRUE(back.read(archive));
    EXPECT_STREQ(back.getString8("narrow"), "abc");
    // Wrapping the pointer in a u16string compares the characters, not the addresses.
    EXPECT_EQ(std::u16string(back.getString("wide")), u"xyz");
}

TEST(FMessage, TheRegistryMakesMessagesByInterfaceId) {
    // Either interface id yields an object that can be used as IMessage2, which the cast below
    // relies on.
    for (const FUID& id : {IMessage::iid, IMessage2::iid}) {
        auto* message = static_cast<IMessage2*>(ClassFactory::instance()->createInstance(id));
        ASSERT_NE(message, nullptr);
        message->setMessageID("MenuSelect");
        EXPECT_TRUE(message->isMessageID("MenuSelect"));
        message->release();
    }
}
