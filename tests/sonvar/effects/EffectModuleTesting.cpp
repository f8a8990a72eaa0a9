/*
 * Prepares blocks of samples, queues parameter changes and drives one module through a block the
 * way a bus would, without needing a bus. A change added first sits in the module's scheduled
 * changes until runBlock commits them and passes them on as the input changes. The probe records
 * what reaches it at the far end, and the rig brings its wrapper through the setup order and back
 * down again. Blocks are processed in place, so a test that needs the input afterwards must copy
 * it first.
 */
#include "tests/sonvar/effects/EffectModuleTesting.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"
#include "sonvar/registry/ParameterNodeStores.h"

namespace effecttest {

namespace Kmx = Brimvale::Kmx;

namespace {

// Gives the probe one parameter that changes can be addressed to. Its value has no effect on the
// sound: process uses a fixed factor of 0.5 and only counts the change queues.
constexpr Brimvale::Param::ParameterDescriptor kProbeTable[1] = {
    {0, "level", "Level", "", 0, 1, 0.5, 0, 1, 1, "%.2f", 2, 0},
};

} // namespace

void Block::fill(float value) {
    std::fill(left.begin(), left.end(), value);
    std::fill(right.begin(), right.end(), value);
    // One bit per channel, so 3 marks left and right as silent. The flags follow the samples,
    // because a module may go by the flags alone.
    bus.silenceFlags = value == 0.0f ? 3 : 0;
}

void Block::sine(float amplitude, double hz, double rate, int64_t start) {
    for (size_t i = 0; i < left.size(); ++i) {
        // Counting from `start` keeps the phase continuous: a block started at 512 carries on
        // where one of 512 samples started at 0 ended.
        const double phase = 2.0 * M_PI * hz * double(start + int64_t(i)) / rate;
        left[i] = right[i] = amplitude * float(std::sin(phase));
    }
    bus.silenceFlags = 0;
}

int32_t runBlock(Sonvar::EffectModuleProcessor& module, Sonvar::BlockContext& context, Block& block, int32_t samples,
                 int64_t position, int32_t offset) {
    context.blockStart = position;
    // The offset goes into the context only. The channel pointers still point at sample 0 of the
    // block, so applying the offset is left to the module.
    context.nestedOffset = offset;
    Kmx::ProcessData& data = context.processData;
    data.numSamples = samples;
    data.numInputs = data.numOutputs = 1;
    // Input and output are the same bus, so the module overwrites what it reads.
    data.inputs = data.outputs = &block.bus;
    data.inputParameterChanges = &module.scheduledChanges();
    data.outputParameterChanges = &module.outputChanges();
    // Has to come before processBlock, so that changes queued since the last block take part in
    // this one.
    module.commitChanges();
    return module.processBlock(context);
}

void addChange(Sonvar::ModuleProcessor& module, int32_t id, double value) {
    // The stores are set up before a queue is asked for, so a test can call this without a rig. If
    // no queue is handed out, the change is dropped without a report.
    Sonvar::createParameterNodeStores();
    int32_t index = 0;
    if (Kmx::IParamValueQueue* queue = module.scheduledChanges().findOrAddQueue(Kmx::ParamId(id), index))
        queue->addPoint(0, value, index);
}

// Probe

ProbePlugin::ProbePlugin() : PluginKmx(kProbeTable, 1) {}

Brimvale::tresult ProbePlugin::initialize(Brimvale::FUnknown* context) {
    const Brimvale::tresult result = PluginKmx::initialize(context);
    // The mask 3 has two bits set, one per speaker, which just fits the default limit of two in
    // setBusArrangements.
    addAudioInput(u"Stereo In", 3);
    addAudioOutput(u"Stereo Out", 3);
    return result;
}

Brimvale::tresult ProbePlugin::setBusArrangements(Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                                  Kmx::SpeakerArrangement* outputs, int32_t numOuts) {
    // Counted before the checks, so refused arrangements are included. With a limit of 2, the mask
    // 3 passes with two bits and 0x3F is refused with six.
    ++negotiations;
    for (int32_t i = 0; i < numIns; ++i)
        if (std::popcount(uint64_t(inputs[i])) > maxSpeakers) return Brimvale::kResultFalse;
    for (int32_t i = 0; i < numOuts; ++i)
        if (std::popcount(uint64_t(outputs[i])) > maxSpeakers) return Brimvale::kResultFalse;
    return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

Brimvale::tresult ProbePlugin::setActive(bool state) {
    // Calls are kept as text in one list shared with setProcessing, so a test can check their
    // order as well as their number.
    calls.push_back(state ? "activate" : "deactivate");
    return Brimvale::kResultOk;
}

Brimvale::tresult ProbePlugin::setProcessing(bool state) {
    calls.push_back(state ? "process on" : "process off");
    return Brimvale::kResultOk;
}

Brimvale::tresult ProbePlugin::process(Kmx::ProcessData& data) {
    // The call is recorded before the failure exit below, so a test that sets `result` to an error
    // can still see what was handed in, while the output stays untouched.
    ++processed;
    lastSamples = data.numSamples;
    lastChannels = data.inputs[0].numChannels;
    lastInput = data.inputs[0].channelBuffers32[0];
    lastOutput = data.outputs[0].channelBuffers32[0];
    lastChangeQueues = data.inputParameterChanges != nullptr ? data.inputParameterChanges->queueCount() : 0;
    if (result != Brimvale::kResultOk) return result;
    for (int32_t c = 0; c < data.outputs[0].numChannels; ++c)
        for (int32_t i = 0; i < data.numSamples; ++i)
            data.outputs[0].channelBuffers32[c][i] = 0.5f * data.inputs[0].channelBuffers32[c][i];
    // With reportSilence set, the flags claim silence although samples were written, which lets a
    // test see whether the flags or the samples are followed.
    data.outputs[0].silenceFlags = reportSilence ? 3 : 0;
    return Brimvale::kResultOk;
}

// Rig

WrapperRig::WrapperRig() : host(new Kmx::AudioHost) {
    // The stores come first, then initialise, set up, activate and start processing, in that
    // order.
    Sonvar::createParameterNodeStores();
    wrapper->initialize(static_cast<Kmx::IHostApplication*>(host));
    Kmx::ProcessSetup setup{};
    setup.sampleRate = 48000.0;
    setup.maxSamplesPerBlock = 512;
    wrapper->setupProcessing(setup);
    wrapper->setActive(true);
    wrapper->setProcessing(true);
    // Drops the calls made by this setup, so a test sees only those it causes itself.
    probe.calls.clear();
}

// Undoes the setup in reverse. `probe` refers into the wrapper and must not be used once the
// wrapper is released.
WrapperRig::~WrapperRig() {
    wrapper->setProcessing(false);
    wrapper->setActive(false);
    wrapper->terminate();
    wrapper->release();
    host->release();
}

} // namespace effecttest
