/*
 * Runs an effect module for one block and mixes its output into a send destination. processBlock
 * compares the wanted bypass state with the one last heard: an unchanged state either processes or
 * leaves the signal alone, a changed one runs a single crossfade block. Processing is bracketed by
 * beginEffectBlock and finishEffectBlock, which carry the input's silence from block to block. The
 * send glides from the gain and pan reached in the block before towards targets taken from the bus
 * and the slot, and a new destination goes live in commitChanges.
 */
#include "sonvar/core/EffectModuleProcessor.h"

#include <algorithm>
#include <bit>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/PanLaw.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/voice/ModuleQuickControls.h"

namespace Sonvar {

namespace {

constexpr int32_t kConstantPowerLaw = 3;

// The flags have 64 bits; a channel beyond them has no flag and counts as sounding.
bool channelSilent(const Brimvale::Kmx::BusBuffers& buffers, int32_t channel) {
    return channel < 64 && ((buffers.silenceFlags >> channel) & 1u) != 0;
}

/** A channel of a bus at the block's sample size (64-bit channels travel in the same pointers). */
template <class Sample> Sample* channelOf(const Brimvale::Kmx::BusBuffers& buffers, int32_t channel) {
    return reinterpret_cast<Sample*>(buffers.channelBuffers32[channel]);
}

} // namespace

Brimvale::tresult EffectModuleProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return KmxModuleProcessor::findInterface(asked, obj);
}

void EffectModuleProcessor::setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) {
    inputArrangement_ = inputArrangement;
    outputArrangement_ = outputArrangement;
    // One low bit per output speaker, whatever the speakers' own bits are: two speakers give (1 <<
    // 2) - 1 = 3. The count 64 is handled apart because shifting a 64-bit value by 64 is
    // undefined.
    const int32_t speakers = std::popcount(outputArrangement);
    channelMask_ = speakers >= 64 ? ~uint64_t(0) : (uint64_t(1) << speakers) - 1;
}

void EffectModuleProcessor::setAudioSendDestination(BusProcessor* destination) {
    send_.set(destination);
    if (ModuleProcessor* bus = parent()) bus->signalChange();
}

void EffectModuleProcessor::setBypassMask(int32_t mask) {
    bypassMask_ = mask;
    if (ModuleProcessor* bus = parent()) bus->signalChange();
}

// bypassState_ changes only after the fade has run. A module that was just bypassed therefore
// still answers true here and gets the one further block in which its output fades out.
bool EffectModuleProcessor::isActiveForMask(int32_t mask) {
    return !isBypassedBy(mask) || !bypassState_ || quickControls() != nullptr;
}

int32_t EffectModuleProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    // Sized for the largest copy fadeBypass makes, independent of the setup, so later calls keep
    // the same buffer. Doubles hold either sample size.
    if (dry_ == nullptr) dry_ = std::make_unique<double[]>(size_t(kDryChannels) * kDryFrames);
    return KmxModuleProcessor::setupProcessing(setup);
}

void EffectModuleProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    send_.commit();
}

void EffectModuleProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    send_.collect();
}

// Audio thread

int32_t EffectModuleProcessor::processBlock(BlockContext& context) {
    // The module is bypassed when its mask meets a bit from the block or from the instance at the
    // root; with another kind of root only the block's bits count.
    int32_t bits = context.bypassFlags;
    if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor)) bits |= instance->bypassMask();
    const bool bypassed = isBypassedBy(bits);
    if (!bypassStateHeard_) {
        // The first block takes the state as it is: there is nothing heard to fade from.
        bypassState_ = bypassed;
        bypassStateHeard_ = true;
    }
    if (bypassed != bypassState_) {
        processWithBypassFade(context, bypassed);
        // Set after the fade, so that the state stays the old one while the fade block is
        // processed.
        bypassState_ = bypassed;
    } else if (!bypassed) {
        process(context);
    }
    // Stands outside the bypass branches, so quick controls keep moving while the module is
    // bypassed.
    if (ModuleQuickControls* controls = quickControls(); controls != nullptr && needsProcessing(context))
        controls->sendChangedValues(*this);
    return 0;
}

int32_t EffectModuleProcessor::processWithBypassFade(BlockContext& context, bool toBypass) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    // Without a first input and output or a dry buffer there is nothing to fade between, so the
    // block is processed in full and the change becomes a hard switch.
    if (data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr || data.outputs == nullptr ||
        dry_ == nullptr) {
        process(context);
        return 1;
    }
    if (data.symbolicSampleSize == kSample64) return fadeBypass<double>(context, toBypass);
    if (data.symbolicSampleSize == kSample32) return fadeBypass<float>(context, toBypass);
    process(context);
    return 1;
}

template <class Sample> int32_t EffectModuleProcessor::fadeBypass(BlockContext& context, bool toBypass) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    const int32_t offset = context.nestedOffset;
    const int32_t n = std::min(data.numSamples, kDryFrames);
    Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    const int32_t dryChannels = std::min(input.numChannels, kDryChannels);
    uint64_t drySilence = 0;
    // The dry signal has to be saved before process runs, as the module may work in place and
    // overwrite its input. A silent channel's buffer is not read; zeros are stored in its place.
    for (int32_t c = 0; c < dryChannels; ++c) {
        double* dry = dry_.get() + size_t(c) * kDryFrames;
        const Sample* in = channelSilent(input, c) ? nullptr : channelOf<Sample>(input, c);
        if (in == nullptr) {
            std::fill(dry, dry + n, 0.0);
            drySilence |= uint64_t(1) << c;
        } else {
            std::copy(in + offset, in + offset + n, dry);
        }
    }
    process(context);
    Brimvale::Kmx::BusBuffers& output = data.outputs[0];
    // e is the dry weight just before the block, f the processed one, and the two sum to 1
    // throughout. Fading to bypass over 4 samples gives dry weights 0.25, 0.5, 0.75, 1; fading
    // back gives 0.75, 0.5, 0.25, 0. The last sample thus lands exactly on the new state.
    const double e = toBypass ? 0.0 : 1.0;
    const double f = 1.0 - e;
    const double g = n > 0 ? (f - e) / double(n) : 0.0;
    const int32_t channels = std::min(output.numChannels, dryChannels);
    for (int32_t c = 0; c < channels; ++c) {
        Sample* out = channelOf<Sample>(output, c) + offset;
        const double* dry = dry_.get() + size_t(c) * kDryFrames;
        for (int32_t k = 0; k < n; ++k) {
            const double step = g * double(k + 1);
            out[k] = Sample((e + step) * dry[k] + (f - step) * double(out[k]));
        }
    }
    // A faded channel stays flagged silent only if its dry part was silent too. The second term
    // keeps the flags of channels the fade did not touch: with 2 channels it is ~3, which is bit 2
    // and up.
    output.silenceFlags &= drySilence | (channels >= 64 ? 0 : ~((uint64_t(1) << channels) - 1));
    return 1;
}

bool EffectModuleProcessor::beginEffectBlock(BlockContext& context) {
    if (!needsProcessing(context)) return false;
    applyInputParameterChanges(context);
    const Brimvale::Kmx::ProcessData& data = context.processData;
    const bool inputSounds = data.numInputs > 0 && data.inputs != nullptr && (channelMask_ & ~data.inputs[0].silenceFlags) != 0;
    // Moves the glide's start onto its target. It has to follow applyInputParameterChanges, so
    // that settings changed in this block already count.
    if (wasSilent_ && inputSounds) sendTargets(context, lastGain_, lastPan_); // no glide out of silence
    return true;
}

void EffectModuleProcessor::finishEffectBlock(BlockContext& context) {
    publishOutputParameterChanges(context);
    markProcessed(context);
    const Brimvale::Kmx::ProcessData& data = context.processData;
    wasSilent_ = data.numInputs < 1 || data.inputs == nullptr || (channelMask_ & ~data.inputs[0].silenceFlags) == 0;
}

int32_t EffectModuleProcessor::process(BlockContext& context) {
    if (!beginEffectBlock(context)) return 0;
    mixSend(context);
    finishEffectBlock(context);
    return 0;
}

// The factors multiply: a send gain of 0.5, a bus level of 0.8 and a slot gain of 0.5 aim at 0.2.
// A muted bus or slot, or an unsoloed slot while a solo is active, aims at 0. Pans add up and are
// clamped, so 0.7 and 0.6 give 1; they apply only when the output arrangement is 3.
void EffectModuleProcessor::sendTargets(const BlockContext& context, float& gain, float& pan) const {
    gain = sendGain_;
    const BusProcessor* bus = context.currentBus;
    const SlotProcessor* slot = context.slotProcessor;
    if (followBus_ && gain > 0.0f && bus != nullptr)
        gain = bus->muteFlag() ? 0.0f : gain * bus->level();
    if (followSlot_ && gain > 0.0f && slot != nullptr)
        gain *= slot->isSlotMuted() || (context.slotSoloActive && !slot->isSoloed()) ? 0.0f : slot->gain();
    pan = 0.0f;
    if (outputArrangement_ == 3) {
        if (followBus_ && bus != nullptr) pan += bus->pan();
        if (followSlot_ && slot != nullptr) pan += slot->pan();
        pan = std::clamp(pan, -1.0f, 1.0f);
    }
}

int32_t EffectModuleProcessor::mixSend(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    const int32_t size = data.symbolicSampleSize;
    if (size != kSample32 && size != kSample64) return 1;
    BusProcessor* destination = getSendDestination(context);
    if (destination == nullptr || data.numOutputs < 1 || data.outputs == nullptr) return 0;
    float gain = 0.0f;
    float pan = 0.0f;
    sendTargets(context, gain, pan);
    if (size == kSample64)
        mixSendInto<double>(data.outputs[0], destination->mixBuffers(), context.nestedOffset, data.numSamples, gain, pan);
    else
        mixSendInto<float>(data.outputs[0], destination->mixBuffers(), context.nestedOffset, data.numSamples, gain, pan);
    return 0;
}

template <class Sample>
void EffectModuleProcessor::mixSendInto(const Brimvale::Kmx::BusBuffers& source, Brimvale::Kmx::BusBuffers& destination,
                                        int32_t offset, int32_t count, float gainTarget, float panTarget) {
    const int32_t channels = std::min(source.numChannels, destination.numChannels);
    const float rate = float(processSetup().sampleRate > 0 ? processSetup().sampleRate : 44100.0);
    // The largest change per sample. At 44100 Hz a move from 0 to 1 takes 4900 samples, a ninth of
    // a second.
    const float step = 9.0f / rate;
    // Clamping to the target makes the value land on it exactly, which the comparisons for
    // equality below rely on.
    auto toward = [step](float value, float target) {
        return value < target ? std::min(value + step, target) : std::max(value - step, target);
    };
    const float startGain = lastGain_;
    const float startPan = lastPan_;
    float reachedGain = startGain;
    float reachedPan = startPan;
    // With the pan resting at centre the pan law is left out and the samples are scaled by the
    // gain alone.
    if (panTarget == startPan && startPan == 0.0f) {
        if (gainTarget == startGain && startGain == 0.0f) return;
        bool glided = false;
        for (int32_t c = 0; c < channels; ++c) {
            if (channelSilent(source, c)) continue;
            const Sample* in = channelOf<Sample>(source, c) + offset;
            Sample* out = channelOf<Sample>(destination, c) + offset;
            // Each channel restarts from the block's starting gain, so the channels follow the
            // same curve; lastGain_ is written after the loop for that reason.
            float gain = startGain;
            if (gainTarget != startGain) {
                for (int32_t k = 0; k < count; ++k) {
                    gain = toward(gain, gainTarget);
                    out[k] += Sample(gain) * in[k];
                }
                glided = true;
            } else if (gain == 1.0f) {
                for (int32_t k = 0; k < count; ++k) out[k] += in[k];
            } else {
                for (int32_t k = 0; k < count; ++k) out[k] += Sample(gain) * in[k];
            }
            reachedGain = gain;
            destination.silenceFlags &= ~(uint64_t(1) << c);
        }
        // If no channel sounded, no glide was heard, and the gain moves to its target at once.
        lastGain_ = glided ? reachedGain : gainTarget;
        return;
    }
    if (gainTarget == 0.0f && startGain == 0.0f) return;
    PanLaw law;
    law.setLaw(kConstantPowerLaw);
    for (int32_t c = 0; c < channels; ++c) {
        if (channelSilent(source, c)) continue;
        const Sample* in = channelOf<Sample>(source, c) + offset;
        Sample* out = channelOf<Sample>(destination, c) + offset;
        float gain = startGain;
        float pan = startPan;
        for (int32_t k = 0; k < count; ++k) {
            if (gain != gainTarget) gain = toward(gain, gainTarget);
            if (pan != panTarget) {
                pan = toward(pan, panTarget);
                law.setPan(pan);
            } else if (k == 0) {
                // The law object is shared by the channels, so the first sample has to set it back
                // from where the previous channel left it. After that it is recomputed only while
                // the pan moves.
                law.setPan(pan);
            }
            // Only the first two channels are panned; further ones take the gain alone.
            out[k] += Sample(gain * (c < 2 ? law.gain(c) : 1.0f)) * in[k];
        }
        reachedGain = gain;
        reachedPan = pan;
        destination.silenceFlags &= ~(uint64_t(1) << c);
    }
    lastGain_ = reachedGain;
    lastPan_ = reachedPan;
}

} // namespace Sonvar
