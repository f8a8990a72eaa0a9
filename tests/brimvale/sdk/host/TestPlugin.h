/*
 * The two plug-in classes keep no results of their own: they write what happens to them into one
 * PluginLog handed out by pluginLog(), and read from it what to answer, such as state bytes,
 * result codes and the number of event inputs. A test sets those fields, lets a factory create the
 * objects, drives them and then reads the log. The event-input count has to be set before
 * initialize, because the buses are added there. The log lives as long as the process, so counters
 * and lists carry over between tests unless a test resets them.
 */
#pragma once
// A small plug-in for the effect host's tests: a copy-through processor with one event input
// that records what each block brings and reports configured output changes, and a controller
// with four parameters that records the values it is given. Both are made by a test factory.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/host/IEventList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/sdk/kmx/AudioEffect.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "brimvale/sdk/kmx/EditController.h"

namespace sdktest {

using namespace Brimvale;
using namespace Brimvale::Kmx;

// The constructor arguments below tie 0x10000001 to the controller 0x20000001 and 0x40000001 to
// 0x50000001, while 0x30000001 is created with an empty controller id.
constexpr FUID kTestProcessorId{0x10000001, 0x2, 0x3, 0x4};
constexpr FUID kTestControllerId{0x20000001, 0x2, 0x3, 0x4};
constexpr FUID kBrokenProcessorId{0x30000001, 0x2, 0x3, 0x4};
constexpr FUID kFilterProcessorId{0x40000001, 0x2, 0x3, 0x4};
constexpr FUID kFilterControllerId{0x50000001, 0x2, 0x3, 0x4};
constexpr const char* kTestName = "Test Fx";

// Parameter ids of the test controller.
constexpr ParamId kGain = 1;
constexpr ParamId kSwitch = 2;
constexpr ParamId kMeter = 3;
constexpr ParamId kGainTwin = 4; // shares the title "Gain"
constexpr ParamId kSize = 5;     // a title of several-byte characters

/** What the plug-in saw, shared by the test and the plug-in objects. */
struct PluginLog {
    // The same record serves input points, controller values and configured output. Controller
    // values have no position in a block and carry offset 0. Comparison is exact, with no
    // tolerance for the double.
    struct Change {
        ParamId id;
        int32_t offset;
        double value;
        bool operator==(const Change&) const = default;
    };

    // Both classes raise this in their constructors and lower it in their destructors, so a
    // processor with its controller counts 2 and a leaked object leaves it above 0.
    int alive = 0;
    int terminates = 0;
    int setupCalls = 0;
    int blocks = 0;
    int32_t lastEventCount = 0;
    std::vector<int32_t> activatedBuses; // media type * 10 + direction
    ProcessContext lastContext; // of the last block
    std::vector<Change> processorChanges;
    std::vector<Change> controllerValues;
    std::vector<std::string> componentMessages;
    std::vector<std::string> controllerMessages;
    std::vector<Change> outputChanges; // reported by every block
    std::vector<uint8_t> componentState{'s', 't', 'a', 't', 'e'};
    std::vector<uint8_t> controllerState{'c', 't', 'l'};
    std::vector<uint8_t> restoredComponent;
    std::vector<uint8_t> restoredController;
    tresult setProcessingResult = kResultOk;
    tresult componentStateResult = kResultOk;
    int eventInputs = 1;
    // This holds no reference and is not cleared on destruction, so use it only while that
    // processor is alive.
    AudioEffect* lastProcessor = nullptr; // the last one initialised
    bool recordChanges = true;            // off: blocks and values are not recorded
};

// An inline function has one static across all source files that include it, so the test and the
// plug-in see the same log. Its construction is thread-safe, but access to its fields is not
// synchronised.
inline PluginLog& pluginLog() {
    static PluginLog log;
    return log;
}

inline std::vector<uint8_t> readAll(IBStream* stream) {
    std::vector<uint8_t> bytes;
    uint8_t byte = 0;
    int32_t read = 0;
    // Success alone does not end the loop, since a stream may report kResultOk with 0 bytes at its
    // end; the count must be 1 as well.
    while (stream->read(&byte, 1, &read) == kResultOk && read == 1)
        bytes.push_back(byte);
    return bytes;
}

class TestProcessor final : public AudioEffect {
public:
    explicit TestProcessor(const FUID& controllerId = kTestControllerId) {
        // Setting the id in the constructor makes the controller class known before initialize is
        // called.
        controllerClass_ = controllerId;
        ++pluginLog().alive;
    }
    ~TestProcessor() override { --pluginLog().alive; }

    tresult initialize(FUnknown* context) override {
        const tresult result = AudioEffect::initialize(context);
        pluginLog().lastProcessor = this;
        addAudioInput(u"In", kStereo);
        addAudioOutput(u"Out", kStereo);
        // With 0 the processor has no event input; with more than one, all of them share the name
        // and the 16 channels.
        for (int i = 0; i < pluginLog().eventInputs; ++i)
            addEventInput(u"Notes", 16);
        return result;
    }
    tresult terminate() override {
        ++pluginLog().terminates;
        return AudioEffect::terminate();
    }
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override {
        // Only the first bus of each kind is logged, and without its state, so switching a bus off
        // adds an entry too. Media type 1 with direction 0 is stored as 10.
        if (index == 0) pluginLog().activatedBuses.push_back(mediaType * 10 + direction);
        return AudioEffect::activateBus(mediaType, direction, index, state);
    }
    tresult setupProcessing(ProcessSetup& setup) override {
        // Counted before the base class can refuse, so rejected set-ups are included.
        ++pluginLog().setupCalls;
        return AudioEffect::setupProcessing(setup);
    }
    // The base class is not called and the flag is ignored: starting and stopping both give the
    // configured result.
    tresult setProcessing(bool) override { return pluginLog().setProcessingResult; }
    uint32_t getLatencySamples() override { return 64; }
    /** Audio thread. */
    tresult process(ProcessData& data) override {
        PluginLog& log = pluginLog();
        ++log.blocks;
        // The output's channel count drives the copy, so the block needs an input bus with at
        // least as many 32-bit channels, in buffers that do not overlap the outputs. For 256
        // samples each channel copies 1024 bytes.
        for (int32_t c = 0; c < data.outputs[0].numChannels; ++c)
            std::memcpy(data.outputs[0].channelBuffers32[c], data.inputs[0].channelBuffers32[c],
                        sizeof(float) * size_t(data.numSamples));
        // -1 tells a block without an event list from one whose list is empty, which gives 0.
        log.lastEventCount = data.inputEvents != nullptr ? data.inputEvents->eventCount() : -1;
        log.lastContext = *data.processContext;
        // The flag covers only the changes: block count, event count and context above are updated
        // either way. When it is off, the audio thread does not grow the vector.
        if (log.recordChanges) {
            IParameterChanges* in = data.inputParameterChanges;
            // Entries follow queue order and then point order, not time across queues: two queues
            // with 3 and 1 points add 4 entries.
            for (int32_t q = 0; q < in->queueCount(); ++q) {
                IParamValueQueue* queue = in->queueAt(q);
                for (int32_t p = 0; p < queue->pointCount(); ++p) {
                    PluginLog::Change change{queue->parameterId(), 0, 0};
                    queue->point(p, change.offset, change.value);
                    log.processorChanges.push_back(change);
                }
            }
        }
        // The list is not consumed, so the same changes go out again with every block. A change
        // for which no queue is returned is skipped.
        for (const PluginLog::Change& change : log.outputChanges) {
            int32_t index = 0;
            if (IParamValueQueue* queue = data.outputParameterChanges->findOrAddQueue(change.id, index))
                queue->addPoint(change.offset, change.value, index);
        }
        return kResultOk;
    }
    tresult getState(IBStream* state) override {
        int32_t written = 0;
        // The bytes are written even when the configured result is a failure, so a test can pair a
        // failing result with a filled stream.
        state->write(pluginLog().componentState.data(), int32_t(pluginLog().componentState.size()), &written);
        return pluginLog().componentStateResult;
    }
    tresult setState(IBStream* state) override {
        pluginLog().restoredComponent = readAll(state);
        return kResultOk;
    }
    tresult notify(IMessage* message) override {
        pluginLog().componentMessages.emplace_back(message->messageId());
        return AudioEffect::notify(message);
    }
};

/** With `slopes`, the parameters of an input filter: "Gain" (8) and the slopes 9 and 10. */
class TestController final : public EditController {
public:
    explicit TestController(bool slopes = false) : slopes_(slopes) { ++pluginLog().alive; }
    ~TestController() override { --pluginLog().alive; }

    tresult initialize(FUnknown* context) override {
        const tresult result = EditController::initialize(context);
        // The filter set replaces the five ordinary parameters, hence the early return. Its ids 8
        // to 10 do not overlap theirs, 1 to 5.
        if (slopes_) {
            parameters().addParameter(u"Gain", u"dB", 0, 0.5, kCanAutomate, 8);
            parameters().addParameter(u"LC-Slope", nullptr, 4, 0.25, kCanAutomate, 9);
            parameters().addParameter(u"HC-Slope", nullptr, 4, 0.25, kCanAutomate, 10);
            return result;
        }
        parameters().addParameter(u"Gain", u"dB", 0, 0.5, kCanAutomate, int32_t(kGain));
        parameters().addParameter(u"Switch", nullptr, 1, 0.0, kCanAutomate, int32_t(kSwitch));
        parameters().addParameter(u"Meter", nullptr, 0, 0.0, kIsReadOnly, int32_t(kMeter));
        // The default 0.25 differs from the 0.5 of the first "Gain", so the twins can be told
        // apart by value as well as by id.
        parameters().addParameter(u"Gain", u"dB", 0, 0.25, kCanAutomate, int32_t(kGainTwin));
        // The title has 5 UTF-16 units but takes 7 bytes in UTF-8, two for each escaped letter.
        parameters().addParameter(u"Gr\u00f6\u00dfe", nullptr, 0, 0.0, kCanAutomate, int32_t(kSize));
        return result;
    }
    tresult terminate() override {
        ++pluginLog().terminates;
        return EditController::terminate();
    }
    tresult setNormalizedValue(ParamId id, ParamValue value) override {
        // The value is logged as it arrives, before the base class clamps it: 1.5 is recorded as
        // 1.5.
        if (pluginLog().recordChanges) pluginLog().controllerValues.push_back({id, 0, value});
        return EditController::setNormalizedValue(id, value);
    }
    tresult saveState(IBStream* state) override {
        int32_t written = 0;
        return state->write(pluginLog().controllerState.data(), int32_t(pluginLog().controllerState.size()),
                            &written);
    }
    tresult loadState(IBStream* state) override {
        pluginLog().restoredController = readAll(state);
        return kResultOk;
    }
    tresult applyComponentState(IBStream*) override { return kResultOk; }
    tresult notify(IMessage* message) override {
        pluginLog().controllerMessages.emplace_back(message->messageId());
        return EditController::notify(message);
    }

private:
    bool slopes_;
};

inline FUnknown* createProcessor(void*) {
    // The cast through IComponent selects which FUnknown base is returned. The caller takes over
    // the reference that new creates.
    return static_cast<IComponent*>(new TestProcessor());
}
inline FUnknown* createUnnamedProcessor(void*) {
    return static_cast<IComponent*>(new TestProcessor(FUID()));
}
inline FUnknown* createFilterProcessor(void*) {
    return static_cast<IComponent*>(new TestProcessor(kFilterControllerId));
}
inline FUnknown* createFilterController(void*) {
    return static_cast<IEditController*>(new TestController(true));
}
inline FUnknown* createController(void*) {
    return static_cast<IEditController*>(new TestController());
}

inline void registerTestClass(CPluginFactory& factory, const FUID& id, const char* name, const char* category,
                              CPluginFactory::CreateFunction create) {
    ClassInfo info;
    id.copyBytesTo(info.cid);
    info.cardinality = ClassInfo::kManyInstances;
    // One byte less than the field is copied, so a long text is cut and the last byte stays as
    // ClassInfo set it.
    std::strncpy(info.category, category, sizeof info.category - 1);
    std::strncpy(info.name, name, sizeof info.name - 1);
    factory.registerClass(&info, create);
}

/** A factory whose first "Test Fx" names no controller (it is skipped), then the test pair. */
inline CPluginFactory* makeTestFactory() {
    // The caller owns the returned factory and must release it.
    auto* factory = new CPluginFactory(FactoryInfo{});
    registerTestClass(*factory, kBrokenProcessorId, kTestName, "Audio Module Class", createUnnamedProcessor);
    registerTestClass(*factory, kTestProcessorId, kTestName, "Audio Module Class", createProcessor);
    registerTestClass(*factory, kTestControllerId, "Test Fx Controller", "Component Controller Class",
                      createController);
    return factory;
}

/** A factory with an "Input Filter" whose controller has the two slope parameters. */
inline CPluginFactory* makeInputFilterFactory() {
    auto* factory = new CPluginFactory(FactoryInfo{});
    registerTestClass(*factory, kFilterProcessorId, "Input Filter", "Audio Module Class",
                      createFilterProcessor);
    registerTestClass(*factory, kFilterControllerId, "Input Filter Controller", "Component Controller Class",
                      createFilterController);
    return factory;
}

} // namespace sdktest
