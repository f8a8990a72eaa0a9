/*
 * Connects the host's parameters, speaker arrangement and buffers to a stereo and a quad reverb
 * engine. Both engines receive every engine parameter and rate change, but only one processes a
 * given block, chosen by the channel count of the arrangement. setChannelMask works out where the
 * engine's speakers sit in the bus, and run relies on those indexes to pick buffers and to update
 * the silence flags.
 */
#include "sonvar/effects/ReverbModule.h"

#include <bit>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

namespace {

constexpr double kOn = 0.5;
constexpr uint64_t kLeft = 1, kRight = 2, kCentre = 4, kLfe = 8, kLeftSurround = 16, kRightSurround = 32;

} // namespace

Brimvale::FUnknown* AlgorithmicReverbProcessor::createInstance(void*) {
    // The cast selects the IAudioProcessor base, and the caller receives that base's FUnknown.
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new AlgorithmicReverbProcessor);
}

AlgorithmicReverbProcessor::AlgorithmicReverbProcessor() {
    addAudioInput(u"Quad In", 0x3);
    addAudioOutput(u"Quad Out", 0x33);
    controllerClass_ = kReverbProcessorClassId;
    // The engines come out of their own constructors live; this makes parameters set before
    // processing starts take effect without a fade.
    setProcessing(false);
}

Brimvale::tresult AlgorithmicReverbProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    // The answer is an EffectModuleProcessor pointer, so whoever asks for this id must treat it as
    // that type.
    if (asked == kReverbProcessorClassId) return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

int32_t AlgorithmicReverbProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    stereo_.setSampleRate(setup.sampleRate);
    stereo_.setMaxBlockSize(setup.maxSamplesPerBlock);
    quad_.setSampleRate(setup.sampleRate);
    quad_.setMaxBlockSize(setup.maxSamplesPerBlock);
    return EffectModuleProcessor::setupProcessing(setup);
}

Brimvale::tresult AlgorithmicReverbProcessor::setProcessing(bool state) {
    stereo_.setLive(state);
    quad_.setLive(state);
    return EffectModuleProcessor::setProcessing(state);
}

// Scales the value to 0..500, so 0.4 becomes 200, and maps it on a curve with 100 as its middle.
// The engine then squares the result in delaySamples.
double AlgorithmicReverbProcessor::predelayEngineValue(double normalized) {
    return expNormalizedWithMid(500.0 * normalized, 0.0, 100.0, 500.0);
}

void AlgorithmicReverbProcessor::setParameterValue(int32_t parameterId, double value) {
    int32_t number = -1;
    double v = value;
    switch (parameterId) {
    case kPredelayId:
        number = QuadReverbEngine::kPredelay;
        v = predelayEngineValue(value);
        break;
    case kHighCutId: number = QuadReverbEngine::kHighCut; break;
    case kWidthId: number = QuadReverbEngine::kWidth; break;
    case kOutputId: number = QuadReverbEngine::kOutput; break;
    case kChorusingEnableId: number = QuadReverbEngine::kChorusingEnable; break;
    case kChorusingDepthId: number = QuadReverbEngine::kChorusingDepth; break;
    case kChorusingRateId: number = QuadReverbEngine::kChorusingRate; break;
    case kBypassId:
        bypassed_ = value >= kOn;
        markBusChanged();
        return;
    case kEnableId:
        enabled_ = value >= kOn;
        markBusChanged();
        return;
    default:
        // These ids equal the engine's parameter numbers. Id 1 is left out because predelay needs
        // its own conversion; an id matched nowhere leaves number at -1 and is ignored.
        if (parameterId == 0 || (parameterId >= 2 && parameterId <= 15)) number = parameterId;
        break;
    }
    if (number < 0) return;
    // Setting both engines keeps them in step, so a later change of arrangement finds the other
    // one with the same values.
    quad_.setParameter(number, double(float(v)));
    stereo_.setParameter(number, double(float(v)));
}

void AlgorithmicReverbProcessor::setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) {
    EffectModuleProcessor::setChannelMask(inputArrangement, outputArrangement);
    const uint64_t a = inputArrangement;
    // A speaker's channel index is the number of present speakers with lower bits. For the mask
    // 0x3F, left and right get 0 and 1 and the surrounds 4 and 5, so used_ becomes 0x33.
    const auto below = [a](uint64_t speaker) { return std::popcount(a & (speaker - 1)); };
    const uint64_t speakers[4] = {kLeft, kRight, kLeftSurround, kRightSurround};
    used_ = 0;
    for (int32_t s = 0; s < 4; ++s) {
        index_[s] = (a & speakers[s]) != 0 ? below(speakers[s]) : -1;
        if (index_[s] >= 0 && index_[s] < 64) used_ |= uint64_t(1) << index_[s];
    }
    (void)kCentre;
    (void)kLfe;
    channels_ = std::popcount(a);
}

bool AlgorithmicReverbProcessor::isBypassedBy(int32_t bits) const {
    return EffectModuleProcessor::isBypassedBy(bits) || !enabled_ || bypassed_;
}

int32_t AlgorithmicReverbProcessor::processWithBypassFade(BlockContext& context, bool toBypass) {
    // Coming out of bypass, the engines start empty, so a tail left from before the bypass is not
    // heard again.
    if (!toBypass) {
        stereo_.reset();
        quad_.reset();
    }
    return EffectModuleProcessor::processWithBypassFade(context, toBypass);
}

int32_t AlgorithmicReverbProcessor::process(BlockContext& context) {
    if (!beginEffectBlock(context)) return 0;
    const int32_t result = run(context);
    finishEffectBlock(context);
    return result;
}

int32_t AlgorithmicReverbProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (data.numInputs != 1 || data.numOutputs != 1 || data.inputs == nullptr || data.outputs == nullptr) return 1;
    Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    Brimvale::Kmx::BusBuffers& output = data.outputs[0];
    if (input.numChannels != output.numChannels || data.symbolicSampleSize != kSample32) return 1;
    const bool quad = channels_ >= 3;
    const int32_t engineChannels = quad ? 4 : 2;
    // The engine runs only if each speaker it needs has a channel in the bus. Left, right and
    // centre alone select quad but lack the surrounds, so the engine is skipped and only mixSend
    // runs.
    bool known = input.numChannels >= channels_;
    for (int32_t s = 0; s < engineChannels; ++s) known = known && index_[s] >= 0 && index_[s] < input.numChannels;
    if (known) {
        const int32_t offset = context.nestedOffset;
        // Silent only when every channel the engine reads is flagged; one unflagged channel is
        // enough to process the input.
        const bool inputSilent = (input.silenceFlags & used_) == used_;
        const float* in[4];
        float* out[4];
        for (int32_t s = 0; s < engineChannels; ++s) {
            in[s] = input.channelBuffers32[index_[s]] + offset;
            out[s] = output.channelBuffers32[index_[s]] + offset;
        }
        const bool silent = quad ? quad_.process(in, out, data.numSamples, inputSilent)
                                 : stereo_.process(in, out, data.numSamples, inputSilent);
        // Only the engine's channels change their flags; the others take over the input's. With
        // input flags 0x3F, used_ 0x33 and a ringing tail, 0x0C remains, so centre and LFE stay
        // marked silent.
        output.silenceFlags = silent ? input.silenceFlags | used_ : input.silenceFlags & ~used_;
    }
    return mixSend(context);
}

void AlgorithmicReverbProcessor::markBusChanged() {
    if (ModuleProcessor* bus = parent()) bus->signalChange();
}

Brimvale::Kmx::IPluginFactory* createReverbModuleFactory() {
    const ParameterTable& table = reverbParameterTable();
    setReverbParameterTable(kReverbProcessorClassId, table.rows, table.count);
    // Built on the first call and kept for the life of the program, so every factory made here
    // shares the same records.
    static const EffectModuleClassRecords records({"Reverb", "Fx|Reverb", "1.0.0", kReverbProcessorClassId,
                                                   kReverbControllerClassId,
                                                   AlgorithmicReverbProcessor::createInstance,
                                                   createReverbController});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
