/*
 * Runs the two message kinds through one shared set of tests, then checks where their attribute
 * lists differ. A factory in each Kind makes the message, the fixture releases it, and textOf
 * hides the different size units of getString. The separate tests cover reading a float's bits as
 * an integer, the zero written on a type mismatch, and the KmxMessage id, which lives among the
 * attributes and so travels with a clone.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/sdk/host/AudioAttributeList.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/KmxAttributeList.h"
#include "brimvale/sdk/host/KmxMessage.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** Both message kinds, each with its list's unit of getString sizes. */
struct Kind {
    const char* name;
    IMessage* (*make)();
    // Factor from char16_t units to the size argument: room for 8 units is passed as 8 to the
    // Audio list and as 16 to the Kmx list.
    uint32_t bytesPerUnit;
};

// GoogleTest finds this function by its name and argument type and prints the kind's name in place
// of raw bytes.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

IMessage* makeAudioMessage() {
    return new AudioMessage();
}

IMessage* makeKmxMessage() {
    return new KmxMessage();
}

class MessageKinds : public ::testing::TestWithParam<Kind> {
protected:
    // Each test gets a new message holding one reference, which TearDown gives back.
    void SetUp() override { message = GetParam().make(); }
    void TearDown() override { message->release(); }

    /** getString into a buffer of `units`, pre-filled with 'x'. */
    std::u16string textOf(const char* key, uint32_t units, tresult* result = nullptr) {
        // The four extra units lie beyond the size given to getString, so a write past the end
        // would replace an x there.
        std::u16string buffer(units + 4, u'x');
        const tresult r = message->attributes()->getString(key, buffer.data(), units * GetParam().bytesPerUnit);
        if (result != nullptr) *result = r;
        return buffer;
    }

    IMessage* message = nullptr;
};

TEST_P(MessageKinds, IdAndAttributesRoundTrip) {
    EXPECT_EQ(message->messageId(), nullptr);
    message->setMessageId("nChannels");
    EXPECT_STREQ(message->messageId(), "nChannels");
    IAttributeList* list = message->attributes();
    // The same list comes back on each call and belongs to the message; the tests do not release
    // it.
    EXPECT_EQ(list, message->attributes());

    int64_t integer = 0;
    double number = 0;
    EXPECT_EQ(list->getInt("missing", integer), kResultFalse);
    EXPECT_EQ(list->setInt("nChannelsIn", 2), kResultOk);
    EXPECT_EQ(list->setInt("nChannelsIn", 4), kResultOk); // the second value replaces the first
    EXPECT_EQ(list->getInt("nChannelsIn", integer), kResultOk);
    EXPECT_EQ(integer, 4);
    list->setFloat("sampleRate", 48000.0);
    EXPECT_EQ(list->getFloat("sampleRate", number), kResultOk);
    EXPECT_EQ(number, 48000.0);

    const uint8_t block[3] = {1, 2, 3};
    list->setBinary("binary", block, 3);
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(list->getBinary("binary", data, size), kResultOk);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[2], 3);
    // The list keeps its own copy, so the returned pointer is not the caller's block.
    EXPECT_NE(data, block);
    EXPECT_EQ(list->getBinary("sampleRate", data, size), kResultFalse);
    // Null removes the id, and the message again answers null as it did when new.
    message->setMessageId(nullptr);
    EXPECT_EQ(message->messageId(), nullptr);
}

TEST_P(MessageKinds, GetStringCopiesAndTerminatesWithinTheDestination) {
    IAttributeList* list = message->attributes();
    list->setString("Text", u"Hello");
    list->setInt("count", 5);
    // The explicit length 7 keeps the embedded zero in the expected string: five letters, the
    // terminator, then an x that was not touched.
    EXPECT_EQ(textOf("Text", 8).substr(0, 7), std::u16string(u"Hello\0x", 7));
    // A destination that the text fills exactly or overflows keeps its last unit for the end.
    EXPECT_EQ(textOf("Text", 5).substr(0, 6), std::u16string(u"Hell\0x", 6));
    // Three units hold two letters and the terminator; the fourth unit is already outside the
    // destination and must still be x.
    EXPECT_EQ(textOf("Text", 3).substr(0, 4), std::u16string(u"He\0x", 4));
    // Starts as kResultOk so that the refusal can only come from the call.
    tresult result = kResultOk;
    textOf("count", 8, &result); // an integer is not read as text
    EXPECT_EQ(result, kResultFalse);
}

// The last argument builds each test's name suffix from the kind's name, so the names must be
// unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(BothLists, MessageKinds,
                         ::testing::Values(Kind{"Audio", makeAudioMessage, 1}, Kind{"Kmx", makeKmxMessage, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioAttributeList, IntegersAndFloatsAreReadWithoutTypeCheck) {
    auto* list = new AudioAttributeList();
    list->setFloat("x", 1.0);
    int64_t bits = 0;
    EXPECT_EQ(list->getInt("x", bits), kResultOk);
    // The bit pattern of the double 1.0: sign 0, biased exponent 0x3FF, fraction 0. The stored
    // bits are returned unconverted.
    EXPECT_EQ(bits, 0x3FF0000000000000);
    list->release();
}

TEST(KmxAttributeList, ValuesOfAnotherTypeAnswerZero) {
    auto* list = new KmxAttributeList();
    list->setFloat("x", 1.5);
    list->setInt("n", 3);
    // Starting at 7 shows that a failed read does not leave the destination alone but sets it to
    // 0.
    int64_t integer = 7;
    double number = 7;
    EXPECT_EQ(list->getInt("x", integer), kResultFalse);
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(list->getFloat("n", number), kResultFalse);
    EXPECT_EQ(number, 0.0);
    char16_t text[4];
    EXPECT_EQ(list->getString("x", nullptr, 8), kResultFalse);
    EXPECT_EQ(list->getString("x", text, 0), kResultFalse);
    list->release();
}

TEST(KmxMessage, KeepsItsIdAsAnAttributeAndCopiesWithIt) {
    auto* message = new KmxMessage();
    message->setMessageId("resetMaxLevelIn");
    message->attributes()->setInt("value", 9);
    String id;
    // The id is an ordinary entry in the same list as the other values, under this key.
    EXPECT_TRUE(static_cast<KmxAttributeList*>(message->attributes())->values().getString("KmxMessageID", id));
    // The second argument extends the question to ancestor classes; with false only the object's
    // own class matches.
    EXPECT_TRUE(message->isTypeOf("CmObject", true));
    EXPECT_FALSE(message->isTypeOf("CmObject", false));
    auto* copy = static_cast<KmxMessage*>(message->clone());
    // The original goes first, so the reads below pass only if the clone has its own id and
    // values.
    message->release();
    EXPECT_STREQ(copy->messageId(), "resetMaxLevelIn");
    int64_t value = 0;
    EXPECT_EQ(copy->attributes()->getInt("value", value), kResultOk);
    EXPECT_EQ(value, 9);
    copy->release();
}

TEST(KmxMessage, TheClassRegistryMakesMessagesByClassId) {
    FUnknown* made = ClassFactory::instance()->createInstance(KmxMessage::kClassId);
    ASSERT_NE(made, nullptr);
    void* message = nullptr;
    // findInterface adds a reference to the one from createInstance, hence the two releases at the
    // end.
    ASSERT_EQ(made->findInterface(IMessage::iid, &message), kResultOk);
    static_cast<IMessage*>(message)->setMessageId("idle");
    EXPECT_STREQ(static_cast<IMessage*>(message)->messageId(), "idle");
    static_cast<IMessage*>(message)->release();
    made->release();
}

} // namespace
