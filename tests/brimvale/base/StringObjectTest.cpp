/*
 * Exercises one text object through its class and through its two interfaces, IString and
 * IStringResult. The parts share a single text and a single reference count, so a change or a
 * release made through one shows in the others. Reading in the other width converts the stored
 * text itself.
 */
#include "brimvale/base/StringObject.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Brimvale;

namespace {

/** A callee that sees only the interface. */
void answerName(IString* out) {
    out->setText16(u"Reverb");
}

} // namespace

TEST(StringObject, StartsEmptyAndWide) {
    StringObject text;
    EXPECT_TRUE(text.isWide());
    ASSERT_NE(text.getText16(), nullptr);
    EXPECT_EQ(text.getText16()[0], 0);
    EXPECT_STREQ(text.className(), "StringObject");
    // isTypeOf with true also accepts a base class, while isA answers for the object's own class.
    EXPECT_TRUE(text.isTypeOf("FObject", true));
    EXPECT_FALSE(text.isA("FObject"));
}

TEST(StringObject, ReadingTheOtherWidthConverts) {
    StringObject text;
    IString* face = &text;
    face->setText8("abc");
    EXPECT_FALSE(face->isWide());
    EXPECT_EQ(std::u16string(face->getText16()), u"abc");
    EXPECT_TRUE(face->isWide());
    static_cast<IStringResult*>(&text)->setText("xyz");
    EXPECT_STREQ(text.text8(), "xyz");
    // A null text is not ignored: it replaces "xyz" by an empty 8-bit text.
    face->setText8(nullptr);
    EXPECT_FALSE(face->isWide());
    EXPECT_STREQ(face->getText8(), "");
    answerName(face);
    EXPECT_EQ(std::u16string(text.text16()), u"Reverb");
}

TEST(StringObject, TakeBufferAdoptsAllocatedText) {
    StringObject text;
    // The three bytes include the closing zero, hence length 2. The object owns the buffer
    // afterwards, so the test must not free it.
    char* buffer = static_cast<char*>(std::malloc(3));
    std::memcpy(buffer, "xy", 3);
    static_cast<IString*>(&text)->takeBuffer(buffer, false);
    EXPECT_EQ(text.length(), 2);
    EXPECT_FALSE(text.isWide());
}

TEST(StringObject, AnswersItsInterfacesFromEveryPart) {
    StringObject text;
    IString* asString = &text;
    IStringResult* asResult = &text;
    FUnknown* parts[] = {static_cast<FObject*>(&text), asString, asResult};
    const FUID unknownId(9, 9, 9, 9);
    // Counts the expected references: one from construction and three per part for the successful
    // queries, 10 in the end. The unknown id adds none and must clear the pointer.
    uint32_t references = 1;
    for (FUnknown* part : parts) {
        void* obj = nullptr;
        EXPECT_EQ(part->findInterface(IString::iid, &obj), kResultOk);
        EXPECT_EQ(obj, asString);
        EXPECT_EQ(part->findInterface(IStringResult::iid, &obj), kResultOk);
        EXPECT_EQ(obj, asResult);
        EXPECT_EQ(part->findInterface(FUnknown::iid, &obj), kResultOk);
        // FUnknown is reachable along several bases, so the path through FObject serves as the one
        // identity, whichever part is asked.
        EXPECT_EQ(obj, static_cast<FUnknown*>(static_cast<FObject*>(&text)));
        EXPECT_EQ(part->findInterface(unknownId, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
        references += 3;
    }
    // One shared count: every part's retain and release reach it.
    EXPECT_EQ(asString->retain(), references + 1);
    EXPECT_EQ(asResult->release(), references);
    // Nine releases bring 10 down to 1. The object lives on the stack, so its count must not reach
    // 0 here.
    for (uint32_t i = 1; i < references; ++i)
        static_cast<FObject*>(&text)->release();
    EXPECT_EQ(asString->retain(), 2u);
    asString->release();
}

TEST(StringObject, LastReleaseDeletesAHeapObject) {
    auto* text = new StringObject;
    text->setText16(u"some text that owns a buffer");
    IString* face = text;
    EXPECT_EQ(face->release(), 0u); // frees the object and its text (checked by the sanitizer)
}
