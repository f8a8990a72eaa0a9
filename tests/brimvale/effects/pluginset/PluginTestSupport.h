#pragma once
// Helpers of the effect plug-in tests: a state stream that may say it is a project's, state
// records, and an effect made by name and driven through its host interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/KmxAttributeList.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IStreamAttributes.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"
#include "brimvale/sdk/pluginset/IPluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"

namespace plugintest {

using namespace Brimvale::Kmx;

/** Why a case of the synth side's behaviour skips in the app side's program (both build these tests). */
inline constexpr const char* kOnlyTheSynthSide = "the synth side's behaviour: runs in the synth side's program";

/** A growable memory stream; with a state type its attributes answer "StateType". */
class StateStream final : public Brimvale::FObject, public Brimvale::IBStream, public IStreamAttributes {
public:
    explicit StateStream(const char16_t* stateType = nullptr) : hasType(stateType != nullptr) {
        if (hasType) list->setString("StateType", stateType);
    }
    ~StateStream() override { list->release(); }
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (hasType && iid == IStreamAttributes::iid) return answerInterface(static_cast<IStreamAttributes*>(this), obj);
        if (iid == Brimvale::IBStream::iid) return answerInterface(static_cast<Brimvale::IBStream*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult read(void* buffer, int32_t n, int32_t* done) override {
        const auto count = int32_t(std::min<size_t>(size_t(std::max(n, 0)), bytes.size() - at));
        std::memcpy(buffer, bytes.data() + at, size_t(count));
        at += size_t(count);
        if (done != nullptr) *done = count;
        return count == n ? Brimvale::kResultOk : Brimvale::kResultFalse;
    }
    Brimvale::tresult write(const void* buffer, int32_t n, int32_t* done) override {
        if (at + size_t(n) > bytes.size()) bytes.resize(at + size_t(n));
        std::memcpy(bytes.data() + at, buffer, size_t(n));
        at += size_t(n);
        if (done != nullptr) *done = n;
        return Brimvale::kResultOk;
    }
    Brimvale::tresult seek(int64_t position, int32_t mode, int64_t* result) override {
        const int64_t base = mode == 0 ? 0 : mode == 1 ? int64_t(at) : int64_t(bytes.size());
        at = size_t(std::clamp<int64_t>(base + position, 0, int64_t(bytes.size())));
        if (result != nullptr) *result = int64_t(at);
        return Brimvale::kResultOk;
    }
    Brimvale::tresult tell(int64_t* position) override {
        if (position != nullptr) *position = int64_t(at);
        return Brimvale::kResultOk;
    }
    IAttributeList* getAttributes() override { return list; }

    /** The current state format: a byte count, then (name, id, value) records. */
    void writeRecords(const std::vector<std::pair<int32_t, double>>& records) {
        const auto count = int32_t(records.size() * 144);
        write(&count, 4, nullptr);
        for (const auto& [id, value] : records) {
            char name[128] = {};
            write(name, 128, nullptr);
            write(&id, 4, nullptr);
            write(&value, 8, nullptr);
        }
        at = 0;
    }
    void rewind() { at = 0; }

    std::vector<uint8_t> bytes;
    size_t at = 0;
    bool hasType;
    KmxAttributeList* list = new KmxAttributeList();
};

/** An effect of the set made by name, active, processing stereo blocks in place. */
struct EffectRig {
    static constexpr int32_t kBlock = 512;
    static constexpr double kRate = 44100.0;

    explicit EffectRig(const char* name) : fx(createPluginSetAudioEffect(name)) {
        host = dynamic_cast<AudioFx*>(fx.get());
        fx->setSampleRate(kRate);
        fx->setMaxSamplesPerBlock(kBlock);
        EXPECT_EQ(fx->activate(), 1) << name;
    }
    ~EffectRig() {
        if (fx) fx->shutdown();
    }
    /** A block of a sine in both channels (the right at half level); answers process's result. */
    int32_t block(double hz, double amplitude = 0.5) {
        for (int32_t k = 0; k < kBlock; ++k, ++t) {
            const double x = amplitude * std::sin(2.0 * std::numbers::pi * hz * double(t) / kRate);
            input[0][size_t(k)] = left[size_t(k)] = float(x);
            input[1][size_t(k)] = right[size_t(k)] = float(x * 0.5);
        }
        float* channels[] = {left.data(), right.data()};
        return fx->process(channels, 2, channels, 2, kBlock);
    }
    /** Blocks covering `seconds`. */
    void run(double seconds, double hz = 1000.0, double amplitude = 0.5) {
        for (double done = 0; done < seconds; done += kBlock / kRate)
            block(hz, amplitude);
    }
    /** The left output's peak over the last block. */
    float peak() const {
        float p = 0.0f;
        for (float v : left)
            p = std::max(p, std::fabs(v));
        return p;
    }
    /** Queues a change for the next block and lets the idle pass deliver messages and echoes. */
    void set(uint32_t id, double normalized) { fx->queueParameterChange(id, 0, normalized); }
    void idle() { host->onIdle(); }
    IEditController* controller() const { return host->controller(); }

    std::unique_ptr<IPluginFx> fx;
    AudioFx* host = nullptr;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    std::vector<float> input[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    int64_t t = 0;
};

/** A host context that answers only its application's name. */
class NamedHost final : public Brimvale::FObject, public IHostApplication {
public:
    explicit NamedHost(const char* hostName) : name(hostName) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == IHostApplication::iid) return answerInterface(static_cast<IHostApplication*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult hostName(char16_t out[128]) override {
        size_t n = 0;
        for (; n < name.size() && n < 127; ++n)
            out[n] = char16_t(name[n]);
        out[n] = 0;
        return Brimvale::kResultOk;
    }
    Brimvale::tresult createInstance(const Brimvale::FUID*, const Brimvale::FUID*, void** obj) override {
        *obj = nullptr;
        return Brimvale::kResultFalse;
    }

private:
    std::string name;
};

/** A processor made by its create function, set up for stereo at 44.1 kHz in 512-frame blocks
    and active; its blocks carry input and output change lists that the test reads. */
template <class Processor> struct ProcessorRig {
    static constexpr int32_t kBlock = 512;
    static constexpr double kRate = 44100.0;

    explicit ProcessorRig(Brimvale::FUnknown* context = nullptr) {
        kmx->initialize(context);
        ProcessSetup setup;
        setup.maxSamplesPerBlock = kBlock;
        setup.sampleRate = kRate;
        kmx->setupProcessing(setup);
        SpeakerArrangement in[] = {kStereo, kStereo};
        SpeakerArrangement out[] = {kStereo};
        kmx->setBusArrangements(in, kmx->getBusCount(kAudio, kInput), out, 1);
        for (int32_t i = 0; i < kmx->getBusCount(kAudio, kInput); ++i)
            kmx->activateBus(kAudio, kInput, i, i == 0);
        kmx->activateBus(kAudio, kOutput, 0, true);
        kmx->setActive(true);
        kmx->setProcessing(true);
    }
    ~ProcessorRig() {
        kmx->setActive(false);
        kmx->terminate();
        kmx->release();
        inputChanges->release();
        outputChanges->release();
    }
    /** Queues a normalized change for the next block. */
    void set(uint32_t id, double normalized) {
        int32_t index = 0;
        inputChanges->findOrAddQueue(id, index)->addPoint(0, normalized, index);
    }
    /** One block of `level` x sin (left) and half of it (right) in place; answers the result. */
    int32_t block(double hz, double level, float* sideChain[] = nullptr) {
        for (int32_t k = 0; k < kBlock; ++k, ++t) {
            const double x = level * std::sin(2.0 * std::numbers::pi * hz * double(t) / kRate);
            left[size_t(k)] = float(x);
            right[size_t(k)] = float(x * 0.5);
        }
        float* channels[] = {left.data(), right.data()};
        BusBuffers buses[2];
        buses[0].numChannels = 2;
        buses[0].channelBuffers32 = channels;
        buses[1].numChannels = 2;
        buses[1].channelBuffers32 = sideChain;
        BusBuffers output;
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        ProcessData data;
        data.numSamples = kBlock;
        data.numInputs = sideChain != nullptr ? 2 : 1;
        data.numOutputs = 1;
        data.inputs = buses;
        data.outputs = &output;
        data.inputParameterChanges = inputChanges;
        data.outputParameterChanges = outputChanges;
        outputChanges->clearQueue();
        const int32_t result = kmx->process(data);
        inputChanges->clearQueue();
        return result;
    }
    /** The last output value of `id` in the last block, or -1 when none was written. */
    double output(uint32_t id) const {
        for (int32_t q = 0; q < outputChanges->queueCount(); ++q) {
            IParamValueQueue* queue = outputChanges->queueAt(q);
            if (queue->parameterId() != id) continue;
            int32_t offset = 0;
            ParamValue value = 0;
            queue->point(queue->pointCount() - 1, offset, value);
            return value;
        }
        return -1.0;
    }
    float peak() const {
        float p = 0.0f;
        for (float v : left)
            p = std::max(p, std::fabs(v));
        return p;
    }

    Processor* kmx = static_cast<Processor*>(static_cast<IAudioProcessor*>(Processor::create(nullptr)));
    ParameterChanges* inputChanges = new ParameterChanges(64);
    ParameterChanges* outputChanges = new ParameterChanges(64);
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    int64_t t = 0;
};

/** A controller made by a create function, initialized with a host of its own that makes its
    values (through the module context on the synth side); texts come back as 8-bit text. */
template <class Controller> struct ControllerRig {
    explicit ControllerRig(Brimvale::FUnknown* made)
        : controller(static_cast<Controller*>(static_cast<IEditController*>(made))) {
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
        controller->initialize(static_cast<IHostApplication*>(host));
    }
    ~ControllerRig() {
        controller->terminate();
        controller->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    std::string text(uint32_t id, double normalized) {
        char16_t wide[128] = {};
        if (controller->valueToText(id, normalized, wide) != Brimvale::kResultOk) return "(refused)";
        std::string narrow;
        for (const char16_t* c = wide; *c != 0; ++c)
            narrow += char(*c);
        return narrow;
    }
    /** The answer to a remote representation request and the bytes written. */
    std::pair<Brimvale::tresult, std::string> representation(const char* name) {
        std::vector<char> buffer(8192, 0);
        auto* stream = new MemStream(buffer.data(), int32_t(buffer.size()));
        RepresentationInfo info;
        std::strncpy(info.name, name, sizeof(info.name) - 1);
        const Brimvale::tresult result = controller->getXmlRepresentationStream(info, stream);
        stream->release();
        return {result, std::string(buffer.data())};
    }

    AudioHost* host = new AudioHost();
    Controller* controller;
};

/** The parameter ids of the cells of a remote representation, in order. */
inline std::vector<int32_t> cellIds(const std::string& xml) {
    std::vector<int32_t> ids;
    const std::string key = "parameterID=\"";
    for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1))
        ids.push_back(std::stoi(xml.substr(at + key.size())));
    return ids;
}

} // namespace plugintest
