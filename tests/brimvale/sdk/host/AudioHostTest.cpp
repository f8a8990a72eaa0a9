/*
 * Exercises the two host contexts through the calls a plug-in would make: a fresh AudioHost for
 * each fixture test, and the one shared KmxHostContext. Created objects come back through a void
 * pointer, so a test casts the result to the interface it asked for and gives back the reference.
 * The platform test also relies on global state: it expects no platform at its start and brackets
 * the rest with initHosting and exitHosting.
 */
#include "brimvale/sdk/host/AudioHost.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/sdk/host/AudioFloatTransformerValue.h"
#include "brimvale/sdk/host/AudioFloatValue.h"
#include "brimvale/sdk/host/AudioIntValue.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/AudioStringListValue.h"
#include "brimvale/sdk/host/Hosting.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxHostContext.h"
#include "brimvale/sdk/host/KmxMessage.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

class AudioHostTest : public ::testing::Test {
protected:
    // Gives up the reference that came with new, so a test releases only what it obtained from the
    // host, not the host itself.
    ~AudioHostTest() override { host->release(); }
    AudioHost* host = new AudioHost();
};

TEST_F(AudioHostTest, NamesItselfAndMakesMessagesOnlyForTheMessageIds) {
    char16_t name[128];
    // With x in every unit, the comparison below passes only if hostName also writes the
    // terminator.
    std::fill(std::begin(name), std::end(name), u'x');
    EXPECT_EQ(host->hostName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"KRNVWrapper");

    void* out = &name; // stays unchanged on refusal
    // Class id and interface id must both be the message id; a different interface or a null class
    // id is refused.
    EXPECT_EQ(host->createInstance(&IMessage::iid, &IAttributeList::iid, &out), kResultFalse);
    EXPECT_EQ(host->createInstance(nullptr, &IMessage::iid, &out), kResultFalse);
    EXPECT_EQ(out, static_cast<void*>(&name));
    ASSERT_EQ(host->createInstance(&IMessage::iid, &IMessage::iid, &out), kResultOk);
    auto* message = static_cast<IMessage*>(out);
    EXPECT_EQ(message->messageId(), nullptr);
    message->release();
}

TEST_F(AudioHostTest, MakesTheFiveValueClasses) {
    struct Row {
        FUID classId;
        const char* className;
        int32_t valueType;
    };
    // AudioIntValue reports its base's class name, so only the value type, 1 instead of 2, tells
    // its row from the first.
    const Row rows[] = {{AudioValue::kClassId, "AudioValue", 2},
                        {AudioIntValue::kClassId, "AudioValue", 1},
                        {AudioFloatValue::kClassId, "AudioFloatValue", 2},
                        {AudioStringListValue::kClassId, "AudioStringListValue", 1},
                        {AudioFloatTransformerValue::kClassId, "AudioFloatTransformerValue", 2}};
    for (const Row& row : rows) {
        void* out = nullptr;
        ASSERT_EQ(host->createInstance(row.classId, &out), kResultOk) << row.className;
        auto* value = static_cast<Binding::IValue2*>(out);
        EXPECT_EQ(value->getValueType(), row.valueType) << row.className;
        // castTo adds a reference. Both must go back: after object->release(), the value's own
        // release reaches 0, which shows that createInstance handed out exactly one.
        FObject* object = FObject::castTo(value);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->className(), row.className);
        EXPECT_TRUE(object->isTypeOf("AudioValue", true));
        object->release();
        EXPECT_EQ(value->release(), 0u);
    }
}

TEST_F(AudioHostTest, AnswersThePlatformOnlyWhileItExists) {
    void* out = nullptr;
    EXPECT_EQ(host->createInstance(IPlatform::iid, &out), kResultFalse);
    EXPECT_EQ(host->createInstance(FObject::interfaceId(), &out), kResultFalse);
    initHosting();
    ASSERT_EQ(host->createInstance(IPlatform::iid, &out), kResultOk);
    // Casting both sides to IPlatform compares like with like; pointers to different bases of one
    // object may differ.
    EXPECT_EQ(static_cast<IPlatform*>(out), static_cast<IPlatform*>(AudioPlatform::instance()));
    static_cast<IPlatform*>(out)->release();
    exitHosting();
}

TEST(KmxHostContext, MakesKmxMessagesAndAnswersOnlyItsTwoInterfaces) {
    KmxHostContext& context = KmxHostContext::instance();
    // Both calls answer 1 because the shared instance is not counted, so the interface obtained
    // below needs no release.
    EXPECT_EQ(context.retain(), 1u);
    EXPECT_EQ(context.release(), 1u);
    void* out = nullptr;
    EXPECT_EQ(context.findInterface(FUnknown::iid, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(context.findInterface(IHostVersionPrivate::iid, &out), kResultOk);
    EXPECT_EQ(static_cast<IHostVersionPrivate*>(out)->hostVersion(), 9);
    char16_t name[128] = {u'x'};
    context.hostName(name);
    EXPECT_EQ(name[0], 0);
    // The class id that the class registry accepts for this message is refused here; the context
    // goes by the interface id alone.
    EXPECT_EQ(context.createInstance(&KmxMessage::kClassId, &IMessage::iid, &out), kResultFalse);
    ASSERT_EQ(context.createInstance(&IMessage::iid, &IMessage::iid, &out), kResultOk);
    auto* message = static_cast<IMessage*>(out);
    message->setMessageId("sampleRate");
    EXPECT_STREQ(message->messageId(), "sampleRate");
    EXPECT_EQ(message->release(), 0u);
}

} // namespace
