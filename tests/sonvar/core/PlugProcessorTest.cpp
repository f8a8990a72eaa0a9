/*
 * Drives a PlugProcessor the way a host does: buses, bus activation, processing, state calls,
 * connection messages and the factory. Processor and controller find each other by exchanging
 * integer tokens in messages, and ComponentTokenRegistry turns a token back into a live component.
 * PlugTestController plays the controller, answering state calls with recognisable numbers and
 * keeping the tokens it receives. Objects are reference counted, so the tests release what they
 * create. Where an instance processor is set, it is taken out of the processor before both are
 * released.
 */
#include "sonvar/core/PlugProcessor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brimvale/base/DebugTrace.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxMessage.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/registry/ComponentTokenRegistry.h"
#include "sonvar/registry/IPlugComponentState.h"

namespace {

using Brimvale::Kmx::BusInfo;
using Sonvar::PlugDescription;
using Sonvar::PlugProcessor;

// plugDescription names this same class, so the processor accepts a token registered under it and
// turns down those of other classes.
constexpr Brimvale::FUID kTestControllerClass{0x11111111, 0x22222222, 0x33333333, 0x44444444};

/** A plug controller: registered under the description's controller class, answers the state
    calls and keeps the messages it is sent. */
class PlugTestController final : public Brimvale::FObject,
                             public Brimvale::Kmx::IConnectionPoint,
                             public Sonvar::IPlugComponentState {
    BRIMVALE_CLASS(PlugTestController, FObject)
public:
    // Registers the state interface on construction and keeps the token. The destructor removes
    // it, so the token stops resolving as soon as the last reference is gone.
    PlugTestController()
        : token(Sonvar::ComponentTokenRegistry::add(static_cast<IPlugComponentState*>(this), kTestControllerClass)) {}
    // Answers the two interfaces this class adds and leaves the rest to the base. The casts matter
    // because each interface is a different base part of the object, with its own address.
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == IPlugComponentState::iid) return answerInterface(static_cast<IPlugComponentState*>(this), obj);
        if (iid == IConnectionPoint::iid) return answerInterface(static_cast<IConnectionPoint*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult connect(IConnectionPoint*) override { return Brimvale::kResultOk; }
    Brimvale::tresult disconnect(IConnectionPoint*) override { return Brimvale::kResultOk; }
    // Keeps a token if the message carries one under the controller attribute. Other messages are
    // accepted and dropped.
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override {
        int64_t value = 0;
        if (message->attributes()->getInt(PlugProcessor::kControllerAttribute, value) == Brimvale::kResultOk)
            receivedTokens.push_back(value);
        return Brimvale::kResultOk;
    }
    Brimvale::tresult setState(Brimvale::IBStream*) override {
        ++setStates;
        // 7 here and 8 from getState are not among the results the processor gives without a
        // controller, so a test that sees them knows that the call was passed on.
        return 7;
    }
    Brimvale::tresult getState(Brimvale::IBStream*) override { return 8; }

    uint64_t token;
    std::vector<int64_t> receivedTokens;
    int setStates = 0;

private:
    // Private, so the object can be destroyed through release but not by a direct delete or as a
    // local.
    ~PlugTestController() override { Sonvar::ComponentTokenRegistry::remove(token); }
};

// The prefix ends in a space because it is put straight before the bus name, giving "Synth Out"
// and "Synth SideChain".
PlugDescription plugDescription(int32_t inputs, int32_t outputs) {
    PlugDescription description;
    description.midiInputPortCount = inputs;
    description.midiOutputPortCount = outputs;
    description.controllerClassId = kTestControllerClass;
    description.busNamePrefix = "Synth ";
    return description;
}

// Lists the names in bus order, so one comparison checks count, order and text together.
std::vector<std::u16string> plugBusNames(PlugProcessor& processor, int32_t mediaType, int32_t direction) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < processor.getBusCount(mediaType, direction); ++i) {
        BusInfo info;
        processor.getBusInfo(mediaType, direction, i, info);
        names.emplace_back(info.name);
    }
    return names;
}

/** Sends "plugconnect" with the token. */
void sendPlugConnect(PlugProcessor& processor, int64_t token) {
    // The message starts with one reference, held by this function, and is given up once notify
    // has returned.
    auto* message = new Brimvale::Kmx::KmxMessage;
    message->setMessageId(PlugProcessor::kConnectMessage);
    message->attributes()->setInt(PlugProcessor::kControllerAttribute, token);
    processor.notify(message);
    message->release();
}

TEST(PlugProcessorTest, BusesAreNamedFromTheDescription) {
    struct Case {
        int32_t inputs, outputs;
        std::vector<std::u16string> eventInputs, eventOutputs;
    };
    // A single port has no letter: one input is "MIDI" and one output "MIDI Out". From two ports
    // on, letters are added, giving "Port A", "Port B" and "MIDI Out A", "MIDI Out B". No ports
    // means no event buses at all, while the audio buses stay the same in all cases.
    const Case cases[] = {
        {0, 0, {}, {}},
        {1, 0, {u"MIDI"}, {}},
        {3, 1, {u"Port A", u"Port B", u"Port C"}, {u"MIDI Out"}},
        {1, 2, {u"MIDI"}, {u"MIDI Out A", u"MIDI Out B"}},
    };
    for (const Case& c : cases) {
        const PlugDescription description = plugDescription(c.inputs, c.outputs);
        auto* processor = new PlugProcessor(&description);
        processor->initialize(nullptr);
        EXPECT_EQ(plugBusNames(*processor, Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput), c.eventInputs);
        EXPECT_EQ(plugBusNames(*processor, Brimvale::Kmx::kEvent, Brimvale::Kmx::kOutput), c.eventOutputs);
        EXPECT_EQ(plugBusNames(*processor, Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput),
                  std::vector<std::u16string>{u"Synth Out"});
        EXPECT_EQ(plugBusNames(*processor, Brimvale::Kmx::kAudio, Brimvale::Kmx::kInput),
                  std::vector<std::u16string>{u"Synth SideChain"});
        processor->terminate();
        processor->release();
    }
}

TEST(PlugProcessorTest, ASecondInitializeAddsOnlyTheMidiOutputsAgain) {
    // With two inputs and one output, a second initialize leaves the event inputs at 2 and the
    // audio output at 1, but takes the event outputs from 1 to 2.
    const PlugDescription description = plugDescription(2, 1);
    auto* processor = new PlugProcessor(&description);
    processor->initialize(nullptr);
    processor->initialize(nullptr);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput), 2);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kOutput), 2);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput), 1);
    processor->terminate();
    processor->release();
}

TEST(PlugProcessorTest, IoModeProgramDataAndBusActivation) {
    const PlugDescription description = plugDescription(1, 0);
    auto* processor = new PlugProcessor(&description);
    processor->initialize(nullptr);
    EXPECT_EQ(processor->ioMode(), 1);
    // The mode is stored even though the call answers kNotImplemented, so the result does not tell
    // whether it took effect.
    EXPECT_EQ(processor->setIoMode(2), Brimvale::kNotImplemented);
    EXPECT_EQ(processor->ioMode(), 2);
    auto* instance = new Sonvar::ModuleProcessor;
    // The instance learns the mode when it is handed over. Mode 2 is not the simple one, so after
    // the change to 0 the same instance is set again, and then it reports simple mode.
    processor->setInstanceProcessor(instance);
    EXPECT_FALSE(instance->isSimpleIoMode());
    processor->setIoMode(0);
    processor->setInstanceProcessor(instance);
    EXPECT_TRUE(instance->isSimpleIoMode());
    EXPECT_EQ(processor->getEngine()->getRootProcessor(), instance);

    // Program data is supported for list 0 alone of the two asked. Writing it still answers
    // kNoInterface here, where no controller is connected.
    EXPECT_EQ(processor->supportsProgramData(0), Brimvale::kResultOk);
    EXPECT_EQ(processor->supportsProgramData(1), Brimvale::kNoInterface);
    EXPECT_EQ(processor->writeProgramData(0, 0, nullptr), Brimvale::kNoInterface);

    Sonvar::Engine& engine = *processor->getEngine();
    // Activating event or audio inputs must not touch the engine's flags, which stand for audio
    // outputs. The loop looks at several indexes to catch a flag set under another number.
    processor->activateBus(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput, 0, true);
    processor->activateBus(Brimvale::Kmx::kAudio, Brimvale::Kmx::kInput, 0, true);
    for (int32_t bus = 0; bus < 4; ++bus) EXPECT_FALSE(engine.isBusActive(bus)) << bus;
    processor->activateBus(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput, 2, true);
    EXPECT_TRUE(engine.isBusActive(2));
    processor->activateBus(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput, 2, false);
    EXPECT_FALSE(engine.isBusActive(2));

    uint8_t classId[16] = {};
    EXPECT_EQ(processor->getControllerClassId(classId), Brimvale::kResultOk);
    // The class id has to come back as the same 16 bytes as in the description.
    EXPECT_EQ(std::memcmp(classId, &kTestControllerClass, 16), 0);
    // The engine lets go of the instance before the test drops its own reference below.
    processor->setInstanceProcessor(nullptr);
    processor->terminate();
    instance->release();
    processor->release();
}

TEST(PlugProcessorTest, AnInstanceWithOneAudioOutputRendersEverythingIntoIt) {
    // Without a description the processor uses a default one, whose audio output is named plainly
    // "Out".
    auto* processor = new PlugProcessor(nullptr);
    processor->initialize(nullptr);
    auto* instance = new Sonvar::InstanceProcessor;
    processor->setInstanceProcessor(instance);
    EXPECT_TRUE(instance->isSingleOutput()); // "Out" is the only audio output
    processor->setInstanceProcessor(nullptr);
    processor->terminate();
    instance->release();
    processor->release();
}

// Counts the lines that end in the text, so whatever the trace puts before it does not matter. The
// flush comes first, because buffered lines would be missing from the file.
int plugTraceLines(const std::string& path, const std::string& text) {
    Brimvale::debugTraceFlush();
    std::ifstream file(path);
    int count = 0;
    for (std::string line; std::getline(file, line);)
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++count;
    return count;
}

TEST(PlugProcessorTest, ProcessIsTracedOnceUntilReArmed) {
    const std::string path = testing::TempDir() + "plug_processor_trace.log";
    // A log left from an earlier run would add to the counts.
    std::remove(path.c_str());
    Brimvale::setTraceLogPath(path.c_str());
    Brimvale::setTraceMasks(PlugProcessor::kTraceCategory, 0);
    {
        auto* processor = new PlugProcessor(nullptr);
        processor->initialize(nullptr);
        Brimvale::Kmx::ProcessSetup setup;
        processor->setupProcessing(setup);
        Brimvale::Kmx::ProcessData data;
        data.numSamples = 32;
        processor->process(data);
        // The second block adds no line. setProcessing(true) arms the trace again, so three
        // process calls leave two lines in all.
        processor->process(data);
        EXPECT_EQ(plugTraceLines(path, ": process"), 1);
        processor->setProcessing(true);
        processor->process(data);
        EXPECT_EQ(plugTraceLines(path, ": process"), 2);
        EXPECT_EQ(plugTraceLines(path, ": setProcessing state=1"), 1);
        processor->setProcessing(false);
        processor->terminate();
        processor->release();
    }
    // The trace settings are global, so they are put back for the tests that follow. The
    // destructor's line was written before this, when the processor was released above.
    Brimvale::setTraceMasks(0, 0);
    EXPECT_EQ(plugTraceLines(path, ": ~PlugProcessor"), 1);
    Brimvale::setTraceLogPath("");
    std::remove(path.c_str());
}

TEST(PlugProcessorTest, StateCallsWithoutAndWithAConnectedController) {
    const PlugDescription description = plugDescription(1, 0);
    auto* processor = new PlugProcessor(&description);
    // With no controller, setState is accepted with nothing done, whereas getState reports that
    // there is no interface to ask.
    EXPECT_EQ(processor->setState(nullptr), Brimvale::kResultOk);
    EXPECT_EQ(processor->getState(nullptr), Brimvale::kNoInterface);
    auto* controller = new PlugTestController;
    // Connecting makes the processor send its own token to the controller, and the reverse
    // direction follows by hand with sendPlugConnect. Only that second step gives the processor a
    // state handler.
    processor->connect(controller);
    ASSERT_EQ(controller->receivedTokens.size(), 1u);
    EXPECT_EQ(uint64_t(controller->receivedTokens[0]), processor->connectionToken()); // a token, not an address
    sendPlugConnect(*processor, int64_t(controller->token));
    EXPECT_TRUE(processor->hasStateHandler());
    // The result 7 comes from the controller. The loading state must be over once the call
    // returns.
    EXPECT_EQ(processor->setState(nullptr), 7);
    EXPECT_FALSE(processor->isLoadingState());
    EXPECT_EQ(processor->getState(nullptr), 8);
    // Disconnecting drops the handler but not the test's reference, so the controller is released
    // separately.
    processor->disconnect(controller);
    EXPECT_FALSE(processor->hasStateHandler());
    processor->release();
    controller->release();
}

TEST(PlugProcessorTest, ConnectTokensOfNoLiveControllerOrAnotherClassAreIgnored) {
    const PlugDescription description = plugDescription(1, 0);
    auto* processor = new PlugProcessor(&description);
    auto* controller = new PlugTestController;
    sendPlugConnect(*processor, int64_t(controller->token));
    ASSERT_TRUE(processor->hasStateHandler());
    // The processor's own token names a live component of another class.
    sendPlugConnect(*processor, int64_t(processor->connectionToken()));
    // A token that resolves to the wrong class does more than fail: the handler found before is
    // dropped as well.
    EXPECT_FALSE(processor->hasStateHandler());
    // Copied first, because the release below destroys the controller and its member with it.
    const auto gone = int64_t(controller->token);
    controller->release(); // unregistered with its destruction
    sendPlugConnect(*processor, gone);
    sendPlugConnect(*processor, int64_t(reinterpret_cast<intptr_t>(processor))); // an address is no token
    EXPECT_FALSE(processor->hasStateHandler());
    processor->release();
}

/** A root that counts its blocks. */
class PlugCountingRoot final : public Sonvar::ModuleProcessor {
public:
    // Stands in for rendering: it leaves the buffers alone and counts one call for a block.
    int32_t process(Sonvar::BlockContext&) override {
        ++blocks;
        return 0;
    }
    int blocks = 0;
};

// Follows the order of a host: initialize, connect, set up, activate, start, process, and then the
// same steps backwards.
TEST(PlugProcessorTest, AHostSequenceDrivesTheEngine) {
    const PlugDescription description = plugDescription(1, 0);
    auto* processor = new PlugProcessor(&description);
    auto* controller = new PlugTestController;
    auto* root = new PlugCountingRoot;
    EXPECT_EQ(processor->initialize(nullptr), Brimvale::kResultOk);
    processor->connect(controller);
    // Completes the link in the other direction, as connect alone sends the processor's token but
    // does not tell it the controller's.
    sendPlugConnect(*processor, int64_t(controller->token));
    processor->setInstanceProcessor(root);
    Brimvale::Kmx::ProcessSetup setup;
    setup.sampleRate = 48000;
    EXPECT_EQ(processor->setupProcessing(setup), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(processor->getEngine()->setup().sampleRate, 48000.0);
    processor->setActive(true);
    EXPECT_EQ(processor->setProcessing(true), Brimvale::kResultOk);
    std::vector<float> left(256), right(256);
    // The bus refers to these pointers and they refer to the vectors, so all of them have to live
    // until the last process call.
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = 256;
    data.numOutputs = 1;
    data.outputs = &bus;
    EXPECT_EQ(processor->process(data), 0);
    EXPECT_EQ(processor->process(data), 0);
    EXPECT_EQ(root->blocks, 2);
    // Two blocks of 256 samples move the position to 512.
    EXPECT_EQ(processor->getEngine()->position(), 512);
    // The idle message has no attributes and needs no answer; it has to be accepted while
    // processing is on.
    auto* idle = new Brimvale::Kmx::KmxMessage;
    idle->setMessageId(PlugProcessor::kIdleMessage);
    processor->notify(idle);
    idle->release();
    processor->setProcessing(false);
    processor->setActive(false);
    processor->disconnect(controller);
    EXPECT_EQ(processor->terminate(), Brimvale::kResultOk);
    // terminate removes the buses, so the one event input is gone.
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput), 0);
    // The root is taken out while the processor still exists, and the engine then gets an idle
    // call without a root. The test's own reference keeps root alive until the end.
    processor->setInstanceProcessor(nullptr);
    processor->getEngine()->onIdle();
    processor->release();
    controller->release();
    root->release();
}

TEST(PlugProcessorTest, TheFactoryAnswersTheAudioProcessorOfAProcessorOnTheSynthsDescription) {
    Brimvale::Kmx::IAudioProcessor* made = PlugProcessor::createInstance(nullptr);
    void* found = nullptr;
    // Asking for the class id yields the processor object itself, which makes the cast from void*
    // valid. The answer carries a reference of its own, in addition to the one from
    // createInstance.
    ASSERT_EQ(made->findInterface(PlugProcessor::kClassId, &found), Brimvale::kResultOk);
    auto* processor = static_cast<PlugProcessor*>(found);
    processor->initialize(nullptr);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput), 1);
    processor->terminate();
    processor->release();
    // After the first release gave back the reference from findInterface, this one is the last,
    // and a count of 0 shows that nothing else held the processor.
    EXPECT_EQ(made->release(), 0u);
}

} // namespace
