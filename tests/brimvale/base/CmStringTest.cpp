/*
 * Exercises the string object in its roles as a comparable value, an archived object, an attribute
 * source and a string interface. Text may be 8-bit or UTF-16, and equality and order look at the
 * characters, not at the width. Reading from an archive or from attributes replaces the text the
 * object held.
 */
#include "brimvale/base/CmString.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FAttributes.h"
#include "tests/brimvale/base/CmTestSupport.h"
#include "tests/brimvale/base/StringTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

TEST(CmString, EqualAndOrderedByTextWhateverTheWidth) {
    const CmString narrowText("Tonaro", -1), wideText(u"Tonaro", -1), other(u"Tonarp", -1);
    EXPECT_TRUE(narrowText.isEqual(&wideText));
    EXPECT_EQ(narrowText.compare(&wideText), 0);
    // The texts differ only in the last letter, and 'o' comes before 'p', so the result is -1 here
    // and 1 with the operands swapped.
    EXPECT_EQ(narrowText.compare(&other), -1);
    EXPECT_EQ(other.compare(&narrowText), 1);
    const CmObject plain;
    EXPECT_FALSE(narrowText.isEqual(&plain));
    EXPECT_TRUE(narrowText.isEqual(&narrowText));
    EXPECT_EQ(narrowText.hash(97), ConstString::hash("Tonaro", 97));
    EXPECT_EQ(wideText.hash(97), ConstString::hash(u"Tonaro", 97));
}

TEST(CmString, ArchivesWithTheStringStreamEncoding) {
    // The musical note U+266B lies outside ASCII, so the first text survives the round trip only
    // if the encoding keeps more than 8-bit ASCII.
    for (const char16_t* text : {u"Strophe \u266B", u""}) {
        CmString original(text, -1);
        TestArchive archive;
        ASSERT_TRUE(original.write(archive));
        archive.rewind();
        CmString read;
        ASSERT_TRUE(read.read(archive));
        EXPECT_TRUE(read.isEqual(&original));
    }
    CmString eightBit("abc", -1);
    TestArchive archive;
    eightBit.write(archive);
    // The length comes first as four bytes, low byte first, and counts the terminator: three
    // letters plus the zero make 4.
    EXPECT_EQ(archive.stream.bytes, (std::vector<uint8_t>{4, 0, 0, 0, 'a', 'b', 'c', 0}));
}

TEST(CmString, StoresItsTextAsTheAttributeS) {
    CmString wideText(u"w\u00F6rd", -1);
    FAttributes attributes;
    ASSERT_TRUE(wideText.storeAttributes(&attributes));
    // Starts as 8-bit text, so the checks below show that restoring brings back the stored width
    // as well as the characters.
    CmString restored("old", -1);
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_TRUE(restored.String::isWide());
    EXPECT_TRUE(restored.isEqual(&wideText));

    // An integer under the right name is refused just like a missing attribute; it is not turned
    // into text.
    FAttributes notText;
    notText.setInt("s", 3);
    EXPECT_FALSE(restored.restoreAttributes(&notText));
    FAttributes none;
    EXPECT_FALSE(restored.restoreAttributes(&none));
}

TEST(CmString, AnswersTheStringInterfacesAndIsMadeByName) {
    CmString text;
    void* obj = nullptr;
    ASSERT_EQ(text.findInterface(IString::iid, &obj), kResultOk);
    auto* face = static_cast<IString*>(obj);
    face->setText16(u"sixteen");
    EXPECT_TRUE(face->isWide());
    // Asking for 8-bit text changes the object itself, so isWide turns false after a mere getter
    // call.
    EXPECT_STREQ(face->getText8(), "sixteen"); // converted in place
    EXPECT_FALSE(face->isWide());
    face->release();
    ASSERT_EQ(text.findInterface(IStringResult::iid, &obj), kResultOk);
    static_cast<IStringResult*>(obj)->setText("result");
    static_cast<IStringResult*>(obj)->release();
    EXPECT_EQ(brimvaletest::narrow(text), "result");

    CmObject* clone = text.clone();
    EXPECT_TRUE(clone->isEqual(&text));
    clone->release();

    // The factory's reference is held through created. The cast adds none, so created is what gets
    // released at the end.
    FUnknown* created = ClassFactory::instance()->createByName("CmString");
    CmObject* object = CmObject::castFrom(created);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmString");
    EXPECT_TRUE(object->isTypeOf("FObject", true));
    created->release();
}
