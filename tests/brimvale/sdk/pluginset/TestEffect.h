/*
 * Gives the tests a complete effect whose sound can be worked out by hand. GainEffect builds a
 * GainAccessor around a GainAlgo whenever the base asks for an algorithm, and keeps a plain
 * pointer to the algorithm so that tests can read its values and call counts. Block supplies the
 * buffers, bus records and parameter queues for one process call. A test normally calls prepare
 * once and then passes Blocks to process.
 */
#pragma once
// A small effect on the processor base: bypass, gain in dB and a mode, a gain algorithm with an
// optional latency, and an optional old-format identity.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/AlgoAccessor.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace pktest {

using Brimvale::Param::ParameterDescriptor;
using namespace Brimvale::Kmx;

inline ParameterDescriptor row(uint32_t id, const char* name, double minimum, double maximum, double defaultValue,
                               int32_t type, int32_t flags) {
    // Zeroing the record first, together with the - 1 in the copies, keeps both texts terminated
    // however long the name is.
    ParameterDescriptor d{};
    d.id = id;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    std::strncpy(d.title, name, sizeof(d.title) - 1);
    d.minimum = minimum;
    d.maximum = maximum;
    d.defaultValue = defaultValue;
    d.step = type == ParameterDescriptor::kTypeContinuous ? 0.1 : 1.0;
    d.type = type;
    d.flags = flags;
    return d;
}

constexpr uint32_t kBypass = 0;
constexpr uint32_t kGain = 1; // dB
constexpr uint32_t kMode = 2;

// Each row's index must equal its id, since the tests look rows up by id. The mode defaults to 1
// and not 0, so a value read as zero can be told from an untouched one.
inline const ParameterDescriptor kTable[] = {
    row(kBypass, "bypass", 0, 1, 0, ParameterDescriptor::kTypeSwitch, ParameterDescriptor::kBypass),
    row(kGain, "gain", -20, 20, 0, ParameterDescriptor::kTypeContinuous, ParameterDescriptor::kAutomatable),
    row(kMode, "mode", 0, 3, 1, ParameterDescriptor::kTypeInteger, ParameterDescriptor::kAutomatable),
};
constexpr int32_t kRows = 3;

/** Output = input delayed by the latency, times the gain; records what the framework asks. */
class GainAlgo final : public BRIMVALE_DSP_NAMESPACE::Algo<double> {
public:
    // Calls setChannelCounts from the constructor, which works because latency and maxChannels
    // already have their values and the class is final.
    explicit GainAlgo(int32_t latencySamples) : latency(latencySamples) { setChannelCounts(2, 2, 0); }

    void setParameter(int32_t id, double value) override {
        if (id == int32_t(kGain)) gainDb = value;
        if (id == int32_t(kMode)) mode = value;
    }
    double getParameter(int32_t id) override { return id == int32_t(kGain) ? gainDb : id == int32_t(kMode) ? mode : 0; }
    void setProcessing(bool on) override { processingCalls.push_back(on); }
    int32_t setChannelCounts(int32_t in, int32_t out, int32_t) override {
        // Refuses before anything is changed, so the previous delay lines stay usable. Acceptance
        // always starts with cleared lines.
        if (in != out || in > maxChannels) return BRIMVALE_DSP_NAMESPACE::kAlgoRefused;
        history.assign(size_t(in), std::vector<float>(size_t(latency), 0.0f));
        positions.assign(size_t(in), 0);
        return BRIMVALE_DSP_NAMESPACE::kAlgoAccepted;
    }
    int32_t initialize() override { return 0; }
    int32_t terminate() override { return 0; }
    // The delay lines keep their contents here; only an accepted setChannelCounts clears them.
    void reset() override {}
    int32_t getLatencySamples() override { return latency; }
    // Runs over as many channels as were last accepted, so both pointer arrays need at least that
    // many. A null input is treated as silence and still pushes zeros through the delay.
    void process(float** in, float** out, int32_t frames) override {
        ++processCalls;
        const float gain = float(std::pow(10.0, gainDb / 20.0));
        for (size_t c = 0; c < history.size(); ++c) {
            std::vector<float>& line = history[c];
            size_t& at = positions[c];
            for (int32_t i = 0; i < frames; ++i) {
                float x = in != nullptr ? in[c][i] : 0.0f;
                // The swap puts the new sample in and takes the oldest out. With a latency of 2
                // the inputs 1, 2, 3 come out as 0, 0, 1. An empty line means no latency and must
                // be skipped, as the modulo would divide by zero.
                if (!line.empty()) {
                    std::swap(x, line[at]);
                    at = (at + 1) % line.size();
                }
                out[c][i] = x * gain;
            }
        }
    }
    void processWithSideChain(float** in, float** out, float**, int32_t frames) override {
        ++sideChainCalls;
        // The side signal is ignored, and the call raises processCalls as well as sideChainCalls.
        process(in, out, frames);
    }

    int32_t latency;
    int32_t maxChannels = 2;
    double gainDb = 0;
    double mode = 0;
    std::vector<bool> processingCalls;
    int32_t processCalls = 0;
    int32_t sideChainCalls = 0;
    std::vector<std::vector<float>> history;
    std::vector<size_t> positions;
};

class GainAccessor final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessor {
public:
    explicit GainAccessor(int32_t latency) : AlgoAccessor(kRows, kTable) {
        auto owned = std::make_unique<GainAlgo>(latency);
        // The plain pointer is taken before the move empties owned. It stays valid as long as this
        // accessor keeps the algorithm.
        gain = owned.get();
        algo = std::move(owned);
        setupParameters(kTable);
    }
    void processAlgo(float** inputs, float** outputs, int32_t frames) override {
        AlgoAccessor::processAlgo(inputs, outputs, frames);
        // Measures the finished output, after the base has run the algorithm, so a delayed tail
        // still counts as sound.
        detectSilence(outputs, frames, 2);
    }
    GainAlgo* gain;
};

/** The effect; `oldId` non-zero declares an old-format identity (version 3). */
class GainEffect : public PluginKmx {
public:
    explicit GainEffect(int32_t latencySamples = 0, int32_t oldFormatId = 0,
                        const ParameterDescriptor* table = kTable, int32_t rows = kRows)
        : PluginKmx(table, rows), latency(latencySamples), oldId(oldFormatId) {
        addAudioInput(u"In", kStereo);
        addAudioOutput(u"Out", kStereo);
        // This becomes input bus 1. Since prepare arranges and activates just bus 0, a test that
        // wants the side chain has to set it up itself.
        addAudioInput(u"Side", kStereo, kAux);
    }

    void createAlgorithm() override {
        auto owned = std::make_unique<GainAccessor>(latency);
        // Points into the accessor that is handed over on the next line. Each rebuild replaces it,
        // so tests must not hold on to an older value across setupProcessing.
        algo = owned->gain;
        accessor = Accessor::forFloat(std::move(owned));
        ++created;
        // A new algorithm begins with two channels in and out and its own starting values, so the
        // current arrangement and the table defaults are applied to it at once.
        reapplyArrangement();
        applyDefaultValues();
    }
    Brimvale::tresult oldFormatIdentity(int32_t& id, int32_t& version) override {
        // Without an old id the two outputs are left untouched and the parameter count is 0 as
        // well.
        if (oldId == 0) return Brimvale::kResultFalse;
        id = oldId;
        version = kOldVersion;
        return Brimvale::kResultOk;
    }
    int32_t oldFormatParameterCount() override { return oldId != 0 ? kRows : 0; }

    /** Set up for stereo processing at 44.1 kHz, active, buses on. */
    void prepare(int32_t maxBlock = 512, double rate = 44100.0) {
        ProcessSetup setup;
        setup.maxSamplesPerBlock = maxBlock;
        setup.sampleRate = rate;
        // Comes first because it creates the algorithm that the arrangement is then applied to.
        setupProcessing(setup);
        SpeakerArrangement in[] = {kStereo}, out[] = {kStereo};
        setBusArrangements(in, 1, out, 1);
        activateBus(kAudio, kInput, 0, true);
        activateBus(kAudio, kOutput, 0, true);
        setActive(true);
        setProcessing(true);
    }

    static constexpr int32_t kOldVersion = 3;
    int32_t latency;
    int32_t oldId;
    int32_t created = 0;
    GainAlgo* algo = nullptr;
};

/** Stereo input and output buffers of one block, with their bus records and changes. */
struct Block {
    explicit Block(int32_t frames, float value = 0.5f)
        : in(2, std::vector<float>(size_t(frames), value)), out(2, std::vector<float>(size_t(frames), -7.0f)) {
        for (int c = 0; c < 2; ++c) {
            inPtr[c] = in[size_t(c)].data();
            outPtr[c] = out[size_t(c)].data();
        }
        inputs.numChannels = 2;
        inputs.channelBuffers32 = inPtr;
        outputs.numChannels = 2;
        outputs.channelBuffers32 = outPtr;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.inputParameterChanges = changes;
    }
    ~Block() { changes->release(); }

    /** Queues a normalized change of a parameter. */
    void change(uint32_t id, double normalized, int32_t offset = 0) {
        // Receives the queue's index first and the point's index after that; neither is needed
        // here. Repeated calls for one id add points to the same queue.
        int32_t index = 0;
        IParamValueQueue* queue = changes->findOrAddQueue(id, index);
        queue->addPoint(offset, normalized, index);
    }

    std::vector<std::vector<float>> in, out;
    float* inPtr[2] = {};
    float* outPtr[2] = {};
    BusBuffers inputs, outputs;
    ParameterChanges* changes = new ParameterChanges(8);
    ProcessData data;
};

} // namespace pktest
