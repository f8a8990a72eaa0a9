#include "sonvar/effects/GainModule.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

constexpr double kSilentDb = -96.0;
constexpr double kOn = 0.5;
constexpr int32_t kAuxBusCount = 4;

float levelGain(double dB) {
    return dB <= kSilentDb ? 0.0f : float(std::pow(10.0, dB / 20.0));
}

double plainOf(int32_t id, double normalized) {
    return gainParameterTable().toPlain(id, normalized);
}

template <class Sample> Sample* channel(const Brimvale::Kmx::BusBuffers& bus, int32_t c) {
    return reinterpret_cast<Sample*>(bus.channelBuffers32[c]);
}

} // namespace

template <class Sample>
uint64_t applyGainRamp(const Brimvale::Kmx::BusBuffers& input, Brimvale::Kmx::BusBuffers& output, int32_t first,
                       int32_t count, float& current, float target, float step) {
    const int32_t channels = std::min(input.numChannels, output.numChannels);
    uint64_t silence = 3; // channels 1 and 2 silent until they sound
    const float start = current;
    bool stored = false;
    for (int32_t c = 0; c < channels && c < 64; ++c) {
        const uint64_t bit = uint64_t(1) << c;
        const Sample* in = channel<Sample>(input, c) + first;
        Sample* out = channel<Sample>(output, c) + first;
        if ((input.silenceFlags & bit) != 0 || (start == 0.0f && target == 0.0f)) {
            if (in != out || (input.silenceFlags & bit) == 0) std::fill(out, out + count, Sample(0));
            silence |= bit;
            continue;
        }
        if (target != start) {
            float g = start;
            for (int32_t k = 0; k < count; ++k) {
                const float distance = target - g;
                g = distance > step ? g + step : (distance < -step ? g - step : target);
                out[k] = Sample(g) * in[k];
            }
            if (!stored) {
                current = g;
                stored = true;
            }
        } else {
            const Sample g = Sample(start);
            for (int32_t k = 0; k < count; ++k) out[k] = g * in[k];
        }
        silence &= ~bit;
    }
    if (!stored) current = target;
    return silence;
}

template uint64_t applyGainRamp<float>(const Brimvale::Kmx::BusBuffers&, Brimvale::Kmx::BusBuffers&, int32_t, int32_t,
                                       float&, float, float);
template uint64_t applyGainRamp<double>(const Brimvale::Kmx::BusBuffers&, Brimvale::Kmx::BusBuffers&, int32_t, int32_t,
                                        float&, float, float);

// Processor

Brimvale::FUnknown* GainProcessor::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new GainProcessor);
}

GainProcessor::GainProcessor() {
    setOutputGain(0.0f);
    controllerClass_ = kGainProcessorClassId;
}

Brimvale::tresult GainProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kGainProcessorClassId) return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

void GainProcessor::setParameterValue(int32_t parameterId, double value) {
    const bool on = value >= kOn;
    switch (parameterId) {
    case kInputId:
        gain_ = levelGain(plainOf(kInputId, value));
        markBusChanged();
        break;
    case kSendLevelId:
        sendLevel_ = levelGain(plainOf(kSendLevelId, value));
        setOutputGain(bypassed_ ? 0.0f : sendLevel_);
        markBusChanged();
        break;
    case kBypassId:
        bypassed_ = on;
        setOutputGain(bypassed_ ? 0.0f : sendLevel_); // the send is muted while bypassed
        break;
    case kEnableId:
        enabled_ = on;
        break;
    case kApplySlotGainId:
        setFollowSlot(on);
        break;
    case kApplyBusGainId:
        setFollowBus(on);
        break;
    case kAutoAuxId: {
        const int32_t aux = std::clamp(int32_t(std::lround(plainOf(kAutoAuxId, value))), 0, kAuxBusCount);
        if ((aux == 0) != (autoAux_ == 0)) requestTopologyUpdate();
        autoAux_ = aux;
        break;
    }
    default:
        break;
    }
    EffectModuleProcessor::setParameterValue(parameterId, value);
}

int32_t GainProcessor::process(BlockContext& context) {
    if (!beginEffectBlock(context)) return 0;
    const int32_t result = run(context);
    finishEffectBlock(context);
    return result;
}

int32_t GainProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (!enabled_) return 0;
    if (data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr || data.outputs == nullptr) return 0;
    if ((channelMask() & ~data.inputs[0].silenceFlags) == 0) {
        currentGain_ = gain_; // no ramp out of silence
        return 0;
    }
    const int32_t size = data.symbolicSampleSize;
    if (size != kSample32 && size != kSample64) return 1;
    const float target = bypassed_ ? 1.0f : gain_;
    const bool sending = currentGain_ > 0.0f || target > 0.0f;
    if (currentGain_ != 1.0f || target != 1.0f) {
        double step = voiceRate().rate9;
        if (step <= 0.0) step = 9.0 / (processSetup().sampleRate > 0 ? processSetup().sampleRate : 44100.0);
        Brimvale::Kmx::BusBuffers& out = data.outputs[0];
        out.silenceFlags = size == kSample32
                               ? applyGainRamp<float>(data.inputs[0], out, context.nestedOffset, data.numSamples,
                                                      currentGain_, target, float(step))
                               : applyGainRamp<double>(data.inputs[0], out, context.nestedOffset, data.numSamples,
                                                       currentGain_, target, float(step));
    }
    // The engine's send busses carry 32-bit samples only.
    return sending && size == kSample32 ? mixSend(context) : 0;
}

bool GainProcessor::isActiveForMask(int32_t mask) {
    if (sendLevel_ != 0.0f || gain_ != 1.0f || currentGain_ != 1.0f) return true;
    return EffectModuleProcessor::isActiveForMask(mask);
}

BusProcessor* GainProcessor::getSendDestination(const BlockContext& context) {
    if (autoAux_ == 0) return EffectModuleProcessor::getSendDestination(context);
    if (BusProcessor* cached = context.auxBusses[autoAux_]) return cached;
    if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor))
        return instance->getNthFlaggedBus(autoAux_ - 1);
    return nullptr;
}

void GainProcessor::markBusChanged() {
    if (ModuleProcessor* bus = parent()) bus->signalChange();
}

void GainProcessor::requestTopologyUpdate() {
    signalChange();
}

// Controller

Brimvale::FUnknown* GainController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new GainController);
}

GainController::GainController()
    : ModuleController(kGainProcessorClassId, gainParameterTable().count, gainParameterTable().rows, nullptr) {}

Brimvale::tresult GainController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kGainControllerClassId) return answerInterface(static_cast<ModuleController*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

int32_t GainController::forwardValue(int32_t index, uint32_t flags) {
    if (index >= 0 && index < parameterCount() && parameterDefs()[index].id == GainProcessor::kAutoAuxId)
        flags |= kAutoAuxChangeFlag;
    return ModuleController::forwardValue(index, flags);
}

// Factory

Brimvale::Kmx::IPluginFactory* createGainModuleFactory() {
    static const EffectModuleClassRecords records({"Gain", "Fx|Routing", "1.0.0", kGainProcessorClassId,
                                                   kGainControllerClassId, GainProcessor::createInstance,
                                                   GainController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
