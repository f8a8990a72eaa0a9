/*
 * Scales a bus by a gain that moves a small step per sample, and mixes a send after it. Parameter
 * changes set targets and switches; run then picks the target, ramps the block and mixes the send.
 * A ramp that does not finish within a block carries on in the next one from currentGain_. Some
 * changes also signal the bus or the module, because whether the module is active and where it
 * sends depend on them. The controller uses the same parameter table as the processor, so both
 * work with the same ranges.
 */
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

// 0 dB gives 1 and -20 dB gives 0.1. At -96 dB and below the gain is exactly 0, which the
// comparisons with 0 in applyGainRamp and run depend on.
float levelGain(double dB) {
    return dB <= kSilentDb ? 0.0f : float(std::pow(10.0, dB / 20.0));
}

double plainOf(int32_t id, double normalized) {
    return gainParameterTable().toPlain(id, normalized);
}

// The pointer is read through the 32-bit member for either sample size, so Sample has to match the
// block's symbolicSampleSize.
template <class Sample> Sample* channel(const Brimvale::Kmx::BusBuffers& bus, int32_t c) {
    return reinterpret_cast<Sample*>(bus.channelBuffers32[c]);
}

} // namespace

template <class Sample>
uint64_t applyGainRamp(const Brimvale::Kmx::BusBuffers& input, Brimvale::Kmx::BusBuffers& output, int32_t first,
                       int32_t count, float& current, float target, float step) {
    struct Lane {
        const Sample* in;
        Sample* out;
    };
    constexpr int32_t kMaxLanes = 64;
    // Channels beyond the narrower bus are left untouched. The cap of 64 is also the number of
    // bits in the silence mask.
    const int32_t channels = std::min({input.numChannels, output.numChannels, kMaxLanes});
    uint64_t silence = 3; // channels 1 and 2 silent until they sound
    const float start = current;
    Lane ramping[kMaxLanes];
    int32_t lanes = 0;
    for (int32_t c = 0; c < channels; ++c) {
        const uint64_t bit = uint64_t(1) << c;
        const Sample* in = channel<Sample>(input, c) + first;
        Sample* out = channel<Sample>(output, c) + first;
        const bool silentInput = (input.silenceFlags & bit) != 0;
        if (silentInput || (start == 0.0f && target == 0.0f)) {
            // Only a channel that is processed in place and already flagged silent can skip the
            // write; otherwise the output still holds old samples or the sounding input.
            if (in != out || !silentInput) std::fill(out, out + count, Sample(0));
            silence |= bit;
            continue;
        }
        silence &= ~bit;
        if (target != start) {
            ramping[lanes++] = Lane{in, out};
        } else {
            const Sample g = Sample(start);
            for (int32_t k = 0; k < count; ++k) out[k] = g * in[k];
        }
    }
    if (lanes == 0) {
        // Either the gain was already at its target or no channel sounded, so the jump cannot be
        // heard.
        current = target;
        return silence;
    }
    // Every ramping channel moves from the same start by the same steps. Sample j of the ramp is
    // start ± (j + 1) step until that passes the target, which it then holds: the gains of a
    // stretch are made at once (no chain from sample to sample), then each channel times them.
    constexpr int32_t kStretch = 128;
    const float signedStep = target > start ? step : -step;
    const float low = std::min(start, target);
    const float high = std::max(start, target);
    // From 1 to 0.5 by 0.125 needs 4 samples, with gains 0.875, 0.75, 0.625 and 0.5. A block of 3
    // samples stops at 0.625. A step of 0 would divide by zero, so it takes the whole block, with
    // the gain held at start.
    const double needed = step > 0.0f ? std::ceil(double(high - low) / double(step)) : double(count);
    const int32_t steps = int32_t(std::min(double(count), needed));
    float gains[kStretch + 3];
    float g = start;
    int32_t k = 0;
    while (k < steps) {
        const int32_t n = std::min(kStretch, steps - k);
        for (int32_t j = 0; j < n; j += 4) { // four independent gains at a time
            // Computed from start rather than from the previous gain, so rounding errors do not
            // add up; the clamp stops the last step at the target. For n = 5 this fills eight
            // gains, of which the loops below read five.
            for (int32_t q = 0; q < 4; ++q)
                gains[j + q] = std::clamp(start + float(k + j + q + 1) * signedStep, low, high);
        }
        for (int32_t i = 0; i < lanes; ++i) {
            const Sample* in = ramping[i].in + k;
            Sample* out = ramping[i].out + k;
            int32_t j = 0;
            for (; j + 4 <= n; j += 4) {
                // All four products are made before any is stored, so working in place cannot
                // overwrite an input the group still needs.
                const Sample a = Sample(gains[j]) * in[j], b = Sample(gains[j + 1]) * in[j + 1];
                const Sample c = Sample(gains[j + 2]) * in[j + 2], d = Sample(gains[j + 3]) * in[j + 3];
                out[j] = a;
                out[j + 1] = b;
                out[j + 2] = c;
                out[j + 3] = d;
            }
            for (; j < n; ++j) out[j] = Sample(gains[j]) * in[j];
        }
        g = gains[n - 1];
        k += n;
    }
    // The samples after the ramp hold its last gain. When the block ended before the ramp did, k
    // equals count and nothing is left to do.
    const Sample reached = Sample(g);
    for (int32_t i = 0; i < lanes; ++i)
        for (int32_t rest = k; rest < count; ++rest) ramping[i].out[rest] = reached * ramping[i].in[rest];
    // Keeps the gain applied last, not the target, so the next block continues without a jump.
    current = g;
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
    // Matches sendLevel_ at 0: nothing is sent until a send level arrives.
    setOutputGain(0.0f);
    controllerClass_ = kGainProcessorClassId;
}

Brimvale::tresult GainProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kGainProcessorClassId) return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

// The value is normalized, and switches turn on from 0.5. Ids handled here still go on to the base
// at the end.
void GainProcessor::setParameterValue(int32_t parameterId, double value) {
    const bool on = value >= kOn;
    switch (parameterId) {
    case kInputId:
        // Sets only the target; currentGain_ follows in run. The bus is signalled because
        // isActiveForMask depends on gain_.
        gain_ = levelGain(plainOf(kInputId, value));
        markBusChanged();
        break;
    case kSendLevelId:
        // Stored even while bypassed, so that leaving bypass can restore the level.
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
        // Only a move between 0 and an aux number asks for an update: 0 to 2 does, 2 to 3 does
        // not. getSendDestination reads the new number at its next call.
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
    // Runs whatever run answered, so a block that was begun is also finished when the sample size
    // is refused.
    finishEffectBlock(context);
    return result;
}

int32_t GainProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (!enabled_) return 0;
    if (data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr || data.outputs == nullptr) return 0;
    // True when every channel in the mask is flagged silent, for example mask 3 with flags 3. The
    // send is skipped too.
    if ((channelMask() & ~data.inputs[0].silenceFlags) == 0) {
        currentGain_ = gain_; // no ramp out of silence
        return 0;
    }
    const int32_t size = data.symbolicSampleSize;
    if (size != kSample32 && size != kSample64) return 1;
    // Bypass ramps to unity instead of switching, which avoids a click.
    const float target = bypassed_ ? 1.0f : gain_;
    // Taken before the ramp, which changes currentGain_: a block that fades from 0.5 to 0 must
    // still be sent.
    const bool sending = currentGain_ > 0.0f || target > 0.0f;
    // With the gain resting at 1 the output buffers and flags are not touched.
    if (currentGain_ != 1.0f || target != 1.0f) {
        double step = voiceRate().rate9;
        // Nine gain units per second at any sample rate: at 44100 Hz a step is about 0.0002, so 0
        // to 1 takes about 4900 samples, or 111 ms.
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
    // currentGain_ is tested as well, so the module stays active until a ramp back to 1 has
    // finished.
    if (sendLevel_ != 0.0f || gain_ != 1.0f || currentGain_ != 1.0f) return true;
    return EffectModuleProcessor::isActiveForMask(mask);
}

BusProcessor* GainProcessor::getSendDestination(const BlockContext& context) {
    if (autoAux_ == 0) return EffectModuleProcessor::getSendDestination(context);
    // The block's array is indexed by the aux number itself, while the instance counts from 0: aux
    // 3 reads entry 3, then asks for bus 2. A root of another type gives null.
    if (BusProcessor* cached = context.auxBusses[autoAux_]) return cached;
    if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor))
        return instance->getNthFlaggedBus(autoAux_ - 1);
    return nullptr;
}

void GainProcessor::markBusChanged() {
    // A module without a parent has no bus to tell.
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
    // The bounds are checked before the row is read; an index out of range still goes to the base,
    // with its flags unchanged.
    if (index >= 0 && index < parameterCount() && parameterDefs()[index].id == GainProcessor::kAutoAuxId)
        flags |= kAutoAuxChangeFlag;
    return ModuleController::forwardValue(index, flags);
}

// Factory

Brimvale::Kmx::IPluginFactory* createGainModuleFactory() {
    // Built on the first call and kept, since each new factory is given pointers to these records.
    static const EffectModuleClassRecords records({"Gain", "Fx|Routing", "1.0.0", kGainProcessorClassId,
                                                   kGainControllerClassId, GainProcessor::createInstance,
                                                   GainController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
