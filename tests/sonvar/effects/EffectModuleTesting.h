#pragma once
// What the effect-module tests share: a stereo block run through a module in place, a probe
// plug-in that records what the wrapper hands it, and that probe's wrapper set up and running.

#include <cstdint>
#include <string>
#include <vector>

#include "brimvale/sdk/host/AudioHost.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"

namespace effecttest {

/** A stereo block of `frames`, in place (input and output the same bus). */
struct Block {
    explicit Block(int32_t frames) : left(size_t(frames)), right(size_t(frames)) {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
    }
    void fill(float value);
    /** A sine of `hz` at `rate`, starting at sample `start`. */
    void sine(float amplitude, double hz, double rate, int64_t start);
    std::vector<float> left;
    std::vector<float> right;
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
};

/** One block of `block` through `module` (processBlock), with the module's own changes as the
    input changes, as a bus hands them. */
int32_t runBlock(Sonvar::EffectModuleProcessor& module, Sonvar::BlockContext& context, Block& block, int32_t samples,
                 int64_t position, int32_t offset = 0);
/** A change point at offset 0 in the module's incoming changes. */
void addChange(Sonvar::ModuleProcessor& module, int32_t id, double value);

/** A stereo plug-in whose process halves the signal and records what it was handed. */
class ProbePlugin final : public Brimvale::Kmx::PluginKmx {
public:
    ProbePlugin();
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    /** Refuses arrangements of more than `maxSpeakers` speakers. */
    Brimvale::tresult setBusArrangements(Brimvale::Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                         Brimvale::Kmx::SpeakerArrangement* outputs, int32_t numOuts) override;
    Brimvale::tresult setActive(bool state) override;
    Brimvale::tresult setProcessing(bool state) override;
    uint32_t getTailSamples() override { return tail; }
    Brimvale::tresult process(Brimvale::Kmx::ProcessData& data) override;

    std::vector<std::string> calls;
    int32_t negotiations = 0;
    uint32_t tail = 64;
    int32_t maxSpeakers = 2;
    bool reportSilence = false;
    Brimvale::tresult result = Brimvale::kResultOk;
    // The last process call.
    int32_t processed = 0;
    int32_t lastSamples = -1;
    int32_t lastChannels = -1;
    float* lastInput = nullptr;
    float* lastOutput = nullptr;
    int32_t lastChangeQueues = 0;
};

class ProbeWrapper final : public Sonvar::InternalKMX3AlgoWrapper<ProbePlugin> {
public:
    ProbeWrapper() = default;
    /** A wrapper whose plug-in object is missing. */
    explicit ProbeWrapper(std::nullptr_t) : InternalKMX3AlgoWrapper(nullptr) {}
    ProbePlugin& probe() const { return *static_cast<ProbePlugin*>(plugin()); }
};

/** A probe wrapper initialised, set up (48 kHz, 512), active and processing. */
struct WrapperRig {
    WrapperRig();
    ~WrapperRig();
    WrapperRig(const WrapperRig&) = delete;
    WrapperRig& operator=(const WrapperRig&) = delete;
    int32_t run(Block& block, int32_t samples, int32_t offset = 0) {
        const int32_t result = runBlock(*wrapper, context, block, samples, position, offset);
        position += samples;
        return result;
    }

    Brimvale::Kmx::AudioHost* host;
    ProbeWrapper* wrapper = new ProbeWrapper;
    ProbePlugin& probe = wrapper->probe();
    Sonvar::BlockContext context;
    int64_t position = 0;
};

} // namespace effecttest
