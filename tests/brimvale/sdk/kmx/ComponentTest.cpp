/*
 * An effect with three buses is driven directly, without an audio engine, to check set-up, bus
 * queries, arrangements, the peer connection and text messages. The buses are added in the
 * constructor, so many tests can query them without initialize. Messages are different: they are
 * created through the host context, which initialize supplies and terminate removes. Where the
 * synth side and the app side behave differently, kAppSide picks the expected result. The fixture
 * releases both effect and host after each test.
 */
#include "brimvale/sdk/kmx/AudioEffect.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/AudioBus.h"
#include "brimvale/sdk/kmx/EventBus.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using sdktest::PeerDouble;

namespace {

/** An effect with a stereo input and a quad output that records its text messages. */
class Effect final : public AudioEffect {
public:
    Effect() {
        addAudioInput(u"Stereo In", kStereo);
        addAudioOutput(u"Quad Out", kQuad);
        addEventInput(u"Event In", 16, kMain, 0);
    }
    // The override keeps the text and does not call the base class, so each entry in texts stands
    // for one message that notify accepted.
    tresult handleTextMessage(const char* text) override {
        texts.emplace_back(text);
        return kResultOk;
    }
    void setControllerClass(const FUID& id) { controllerClass_ = id; }
    std::vector<std::string> texts;
};

class ComponentTest : public ::testing::Test {
protected:
    ~ComponentTest() override {
        effect->release();
        host->release();
    }

    IMessage* textMessage(const std::u16string& text) {
        // Call this only after initialize, since without a host context createMessage returns
        // null. The caller releases the message.
        IMessage* message = effect->createMessage();
        message->setMessageId("TextMessage");
        message->attributes()->setString("Text", text.c_str());
        return message;
    }

    Effect* effect = new Effect();
    AudioHost* host = new AudioHost();
};

TEST_F(ComponentTest, AFreshEffectKeepsTheDefaultSetUpAndRefusesOtherSampleSizes) {
    EXPECT_EQ(effect->processSetup().maxSamplesPerBlock, 1024);
    EXPECT_EQ(effect->processSetup().sampleRate, 44100.0);
    // The set-up is a named variable because setupProcessing takes it by non-const reference; it
    // is reused below with only the sample size changed.
    ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultFalse);
    EXPECT_EQ(effect->processSetup().symbolicSampleSize, kSample32);
    // The synth side keeps the rest of a refused set-up; the app side keeps none of it.
    EXPECT_EQ(effect->processSetup().maxSamplesPerBlock, kAppSide ? 1024 : 512);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->processSetup().sampleRate, 48000.0);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
}

TEST_F(ComponentTest, BusesReportChannelCountsFromTheirArrangements) {
    struct Row {
        int32_t mediaType, direction, index;
        tresult result;
        int32_t channels;
        const char16_t* name;
    };
    // The last three rows are an index one past the only audio input, a negative index and a media
    // type other than audio or event. For these only the result is compared.
    const Row rows[] = {{kAudio, kInput, 0, kResultOk, 2, u"Stereo In"},
                        {kAudio, kOutput, 0, kResultOk, 4, u"Quad Out"},
                        {kEvent, kInput, 0, kResultOk, 16, u"Event In"},
                        {kAudio, kInput, 1, kInvalidArgument, 0, u""},
                        {kAudio, kInput, -1, kInvalidArgument, 0, u""},
                        {2, kInput, 0, kInvalidArgument, 0, u""}};
    for (const Row& row : rows) {
        BusInfo info;
        EXPECT_EQ(effect->getBusInfo(row.mediaType, row.direction, row.index, info), row.result);
        if (row.result != kResultOk) continue;
        EXPECT_EQ(info.channelCount, row.channels);
        EXPECT_EQ(std::u16string(info.name), row.name);
        EXPECT_EQ(info.direction, row.direction);
    }
    // An unknown media type counts as having no buses, whereas getBusInfo rejects it as an invalid
    // argument.
    EXPECT_EQ(effect->getBusCount(2, kInput), 0);
    EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 0, true), kResultOk);
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, true), kInvalidArgument);
}

TEST_F(ComponentTest, ArrangementsAreStoredOnlyOnExistingBuses) {
    SpeakerArrangement two[2] = {kStereo, kStereo};
    SpeakerArrangement mono = 1;
    SpeakerArrangement arrangement = 0;
    // Two input arrangements are refused because the effect has one input bus; giving fewer than
    // exist, as in the next call, is accepted.
    EXPECT_EQ(effect->setBusArrangements(two, 2, nullptr, 0), kResultFalse);
    EXPECT_EQ(effect->setBusArrangements(nullptr, 0, nullptr, 0), kResultOk);
    EXPECT_EQ(effect->setBusArrangements(nullptr, -1, nullptr, 0), kAppSide ? kResultOk : kInvalidArgument);
    EXPECT_EQ(effect->setBusArrangements(&mono, 1, nullptr, 0), kResultOk);
    EXPECT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, 1u);
    // The output was left out of the calls above, so it must still have its quad arrangement.
    EXPECT_EQ(effect->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, kQuad);
    EXPECT_EQ(effect->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);
}

TEST_F(ComponentTest, ConnectsToOnePeerAndForgetsEverythingOnTerminate) {
    PeerDouble first, second;
    uint8_t id[16];
    // Without a controller class the call reports kResultFalse, and id is not read until it has
    // been filled.
    EXPECT_EQ(effect->getControllerClassId(id), kResultFalse);
    effect->setControllerClass(FUID(1, 2, 3, 4));
    EXPECT_EQ(effect->getControllerClassId(id), kResultOk);
    EXPECT_EQ(FUID(id), FUID(1, 2, 3, 4));

    EXPECT_EQ(effect->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(effect->connect(&first), kResultOk);
    // The first peer stays until it is disconnected: a second one is refused, and so is
    // disconnecting a peer that is not connected.
    EXPECT_EQ(effect->connect(&second), kResultFalse);
    EXPECT_EQ(effect->disconnect(&second), kResultFalse);
    EXPECT_EQ(effect->peerConnection(), &first);
    EXPECT_EQ(effect->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    // A second initialize without a terminate in between is refused.
    EXPECT_EQ(effect->initialize(static_cast<IHostApplication*>(host)), kResultFalse);
    EXPECT_EQ(effect->terminate(), kResultOk);
    EXPECT_EQ(first.disconnected.size(), 1u);
    // The double is back to its own single reference, so terminate both told the peer and dropped
    // the effect's reference to it.
    EXPECT_EQ(first.references(), 1u);
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(effect->createMessage(), nullptr); // no host context any more
}

TEST_F(ComponentTest, TextMessagesReachTheHookWithTheirTextCutToTheBuffer) {
    effect->initialize(static_cast<IHostApplication*>(host));
    IMessage* message = textMessage(u"preset loaded");
    EXPECT_EQ(effect->notify(message), kResultOk);
    message->release();
    // The text of 300 units exceeds the buffer. The message is still accepted, and the hook gets
    // kTextMessageUnits - 1 characters, leaving room for the terminator.
    message = textMessage(std::u16string(300, u'k'));
    EXPECT_EQ(effect->notify(message), kResultOk);
    // Storing an integer under the same key takes the place of the text, so the id still matches
    // but there is nothing to pass on.
    message->attributes()->setInt("Text", 1);
    EXPECT_EQ(effect->notify(message), kResultFalse); // no text
    message->setMessageId("idle");
    EXPECT_EQ(effect->notify(message), kResultFalse);
    message->release();
    EXPECT_EQ(effect->notify(nullptr), kInvalidArgument);
    ASSERT_EQ(effect->texts.size(), 2u);
    EXPECT_EQ(effect->texts[0], "preset loaded");
    EXPECT_EQ(effect->texts[1], std::string(ComponentBase::kTextMessageUnits - 1, 'k'));
    message = textMessage(u"Gr\u00f6\u00dfe");
    effect->notify(message);
    message->release();
    // The octal escapes are the UTF-8 bytes of the two letters, 7 bytes in all; on the app side
    // each letter becomes one question mark, 5 in all.
    EXPECT_EQ(effect->texts.back(), kAppSide ? "Gr??e" : "Gr\303\266\303\237e"); // the app side passes 7-bit text
    effect->texts.pop_back();

    PeerDouble peer;
    message = effect->createMessage();
    message->setMessageId("sampleRate");
    // Without a peer the message goes nowhere and the result is kResultFalse; the same message is
    // delivered once a peer is connected.
    EXPECT_EQ(effect->sendToPeer(message), kResultFalse);
    effect->connect(&peer);
    EXPECT_EQ(effect->sendToPeer(message), kResultOk);
    EXPECT_EQ(peer.received, std::vector<std::string>{"sampleRate"});
    message->release();
    // The peer is a local object, so the effect must let go of it before this scope ends.
    effect->terminate();
}

TEST_F(ComponentTest, BusesAndListsAnswerTheirClassNames) {
    auto* bus = new AudioBus(u"Stereo In", kMain, 1, kStereo);
    EXPECT_STREQ(bus->className(), "Kmx::AudioBus");
    // The second argument decides whether base classes count: an AudioBus is a Kmx::Bus only when
    // they do.
    EXPECT_TRUE(bus->isTypeOf("Kmx::Bus", true));
    EXPECT_FALSE(bus->isTypeOf("Kmx::Bus", false));
    bus->release();
    EXPECT_TRUE(effect->isTypeOf("ComponentBase", true));
    EXPECT_STREQ(effect->className(), "AudioEffect");
}

} // namespace
