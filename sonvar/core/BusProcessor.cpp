/*
 * Runs one mixing bus: sources add audio into its two-channel buffer, process() runs the inserts
 * over it in place and mixes the result, with gain and pan ramps, into a destination bus or its
 * container's output. The control side edits pending versions of the insert chain and destination,
 * while the audio side uses the committed ones. Before mixing, markSolo() walks the routing so
 * that busses around a soloed one stay audible, and evaluateBypass() turns a bypass change into a
 * one-block fade. endBlock() has to follow, since it zeroes the buffer that the next block adds
 * into.
 */
#include "sonvar/core/BusProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

namespace {

/** Law 3 (constant power, +3 dB) at `pan` for the side -1 (channel 0) or +1 (channel 1). */
inline float busSidePanGain(float side, float pan) {
    // A polynomial stands in for a cosine. For side 1, pan 0 gives x = -1 and a gain of about 1,
    // pan 1 gives x = 0 and 1.4142135, and pan -1 gives x = -2 and about 0. Pan has to stay within
    // -1 to 1, which mixOut ensures by clamping.
    const float x = side * pan - 1.0f;
    const float x2 = x * x;
    return (1.0f + x2 * (0.014297743f * x2 - 0.30719095f)) * 1.4142135f;
}

inline float busPanGain(int32_t channel, float pan) {
    return busSidePanGain(channel == 0 ? -1.0f : 1.0f, pan);
}


// Limiting at the target keeps a ramp from overshooting: from 0.95 toward 1 with step 0.1 the
// result is 1, and a value already there stays put. The step must not be negative.
inline float busStepToward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

enum BusParameter : int32_t {
    kBusLevel = 10,
    kBusPan = 11,
    kBusMute = 12,
    kBusSolo = 13,
    kBusFaderPos = 14,
    kBusUseSlotGain = 15,
    kBusVuLevel0 = 16,
    kBusBypassMask = 24,
    kBusVuPeak0 = 25,
    kBusVuPeakReset = 33,
    kBusType = 34,
    kBusSoloGroup1 = 35,
    kBusSoloGroup2 = 36,
    kBusBypassImplicitSolo = 37,
};

} // namespace

Brimvale::tresult BusProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return ModuleProcessor::findInterface(asked, obj);
}

BusProcessor::BusProcessor() {
    // The trailing () zeroes the storage, which agrees with the all-silent flags set below;
    // sources add into this buffer, so it has to start at zero. Channel 1 begins 1024 floats after
    // channel 0.
    storage_ = new float[size_t(kChannels) * kBufferSize]();
    for (int32_t c = 0; c < kChannels; ++c) channels_[c] = storage_ + size_t(c) * kBufferSize;
    buffers_.numChannels = kChannels;
    buffers_.silenceFlags = kAllSilent;
    buffers_.channelBuffers32 = channels_;
    setSoloGroup(0, 1);
    setSoloGroup(1, 1);
}

BusProcessor::~BusProcessor() {
    // An insert held elsewhere outlives the bus: it must not reach it any more.
    for (int32_t i = 0; i < inserts_.count(); ++i) {
        inserts_.pendingAt(i)->setParent(nullptr);
        inserts_.pendingAt(i)->setZoneManager(nullptr);
    }
    delete[] storage_;
}

float BusProcessor::sampleRate() const {
    const double rate = processSetup().sampleRate;
    return rate > 0 ? float(rate) : 44100.0f;
}

// Control side

bool BusProcessor::insertModuleProcessor(int32_t index, EffectModuleProcessor* module) {
    // The parent is set only once the array has accepted the module, so a refused index leaves the
    // module untouched. The change is signalled in either case.
    const bool inserted = module != nullptr && inserts_.insertAt(index, module);
    if (inserted) module->setParent(this);
    signalChange();
    return inserted;
}

bool BusProcessor::removeModuleProcessor(int32_t index) {
    const bool removed = inserts_.removeAt(index);
    signalChange();
    return removed;
}

// Reads the pending chain, so the control side sees its own edits at once; getModuleProcessor
// reads the active chain and shows them only after a commit. Their counts can differ in between.
EffectModuleProcessor* BusProcessor::getInsert(int32_t index) const {
    return index >= 0 && index < inserts_.count() ? inserts_.pendingAt(index) : nullptr;
}

EffectModuleProcessor* BusProcessor::getModuleProcessor(int32_t index) const {
    return index >= 0 && index < inserts_.activeCount() ? inserts_.active()[index] : nullptr;
}

void BusProcessor::setAudioDestination(BusProcessor* destination) {
    if (destination == destination_.pending()) return;
    destination_.set(destination);
    signalChange();
}

void BusProcessor::setBusArrangements(uint64_t input, uint64_t output) {
    inputArrangement_ = input;
    outputArrangement_ = output;
}

int32_t BusProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    // No block has length -1, so the next mixOut recomputes meterDecay_ for the new sample rate
    // even if the block length stays the same.
    meterBlockSize_ = -1;
    const int32_t result = ModuleProcessor::setupProcessing(setup);
    for (int32_t i = 0; i < inserts_.count(); ++i) inserts_.pendingAt(i)->setupProcessing(setup);
    return result;
}

Brimvale::tresult BusProcessor::setActive(bool state) {
    for (int32_t i = 0; i < inserts_.count(); ++i)
        if (EffectModuleProcessor* insert = inserts_.pendingAt(i); insert->isActive() != state) insert->setActive(state);
    return ModuleProcessor::setActive(state);
}

Brimvale::tresult BusProcessor::setProcessing(bool state) {
    for (int32_t i = 0; i < inserts_.count(); ++i)
        if (EffectModuleProcessor* insert = inserts_.pendingAt(i); insert->isProcessing() != state)
            insert->setProcessing(state);
    return ModuleProcessor::setProcessing(state);
}

void BusProcessor::setZoneManager(ZoneManager* manager) {
    ModuleProcessor::setZoneManager(manager);
    for (int32_t i = 0; i < inserts_.count(); ++i) inserts_.pendingAt(i)->setZoneManager(manager);
}

void BusProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    if (collectsRetired(mode)) {
        inserts_.collect();
        destination_.collect();
        for (int32_t i = 0; i < inserts_.count(); ++i) inserts_.pendingAt(i)->collectGarbage(mode);
    }
    // markSolo only raises this flag; the controller's parameter is reset here, whatever the mode.
    // The flag drops before the lookup, so one request leads to one attempt, and the reference
    // obtained from findInterface is given up by release().
    if (!resetImplicitSoloBypass_) return;
    resetImplicitSoloBypass_ = false;
    void* found = nullptr;
    Brimvale::FUnknown* peer = peerConnection();
    if (peer == nullptr || peer->findInterface(ModuleController::iid, &found) != Brimvale::kResultOk) return;
    auto* controller = static_cast<ModuleController*>(found);
    if (controller->normalizedValue(kBusBypassImplicitSolo) >= 0.5)
        controller->setNormalizedValue(kBusBypassImplicitSolo, 0.0);
    controller->release();
}

// Parameters

void BusProcessor::setParameterValue(int32_t parameterId, double value) {
    const double plain = busParameterTable().toPlain(parameterId, value);
    switch (parameterId) {
    // -6 dB becomes 10^(-0.3), about 0.5, while -96 dB and below becomes an exact 0 instead of a
    // tiny remaining gain.
    case kBusLevel: level_ = plain <= kSilentDb ? 0.0f : float(std::pow(10.0, plain / 20.0)); break;
    case kBusPan: pan_ = float(plain * 0.01); break;
    case kBusMute: setMuteFlag(value >= 0.5); break;
    // Solo state feeds marks that markSolo keeps across blocks, so a change must be signalled.
    // Level, pan and mute are read afresh in process() and need no signal.
    case kBusSolo:
        setSolo(value >= 0.5);
        signalChange();
        break;
    case kBusUseSlotGain: useSlotGain_ = value >= 0.5; break;
    case kBusBypassMask: bypassMask_ = int32_t(plain); break;
    case kBusVuPeakReset: meterPeak_[0] = meterPeak_[1] = 0.0f; break;
    case kBusType:
        busType_ = int32_t(plain);
        signalChange();
        break;
    case kBusSoloGroup1:
    case kBusSoloGroup2:
        // The list shows groups "1" to "32" at indexes 0 to 31.
        setSoloGroup(parameterId - kBusSoloGroup1, int32_t(plain) + 1);
        signalChange();
        break;
    case kBusBypassImplicitSolo: bypassImplicitSolo_ = value >= 0.5; break;
    default: break; // fader position, meters and unknown ids keep nothing
    }
}

double BusProcessor::getParameterValue(int32_t parameterId) {
    // The range covers ids 16 to 32 without the bypass mask at 24, which leaves eight levels and
    // eight peaks; channels 2 to 7 answer 0. Reading channel 0 or 1 arms the meters for one second
    // of samples, so levels are measured only while they are being read.
    if (parameterId >= kBusVuLevel0 && parameterId <= kBusVuPeak0 + 7 && parameterId != kBusBypassMask) {
        const bool peak = parameterId >= kBusVuPeak0;
        const int32_t channel = parameterId - (peak ? kBusVuPeak0 : kBusVuLevel0);
        if (channel >= kChannels) return 0.0;
        meterArmed_ = int32_t(sampleRate());
        return peak ? meterPeak_[channel] : meterLevel_[channel];
    }
    return ModuleProcessor::getParameterValue(parameterId);
}

void BusProcessor::signalChange() {
    ModuleProcessor::signalChange();
    // With no zone manager, dirty_ makes evaluateBypass adopt the pending insert chain and
    // recompute the last active insert in the next processed block.
    if (zoneManager() == nullptr) dirty_ = true;
}

// Audio thread

void BusProcessor::commitChanges() {
    inserts_.commit();
    destination_.commit();
    for (EffectModuleProcessor* insert : inserts_) insert->commitChanges();
    ModuleProcessor::commitChanges();
}

int32_t BusProcessor::prepareContext(BlockContext& context, int32_t mode) {
    return parent() != nullptr ? parent()->prepareContext(context, mode) : 0;
}

int32_t BusProcessor::setupLinks(LinkContext& link) {
    ModuleProcessor::setupLinks(link);
    if (ZoneManager* manager = zoneManager()) manager->addBus(this);
    dirty_ = false;
    inserts_.commit();
    // process() runs the chain up to this index and skips the tail. With three inserts of which
    // only the second is active for the mask, the index is 1 and the third is not called; -1 runs
    // none.
    lastActiveInsert_ = -1;
    for (int32_t i = 0; i < inserts_.activeCount(); ++i) {
        if (inserts_.active()[i]->isActiveForMask(link.bypassMask)) lastActiveInsert_ = i;
    }
    // Clearing the marks makes the next process() walk the solo routing again with the links as
    // they are now.
    soloMarked_ = feedsSoloed_ = fedBySoloed_ = false;
    fallbackDestination_ = link.defaultBus;
    return 0;
}

bool BusProcessor::sharesSoloGroup(const BusProcessor& other) const {
    for (int32_t mine : {soloGroup(0), soloGroup(1)}) {
        if (mine == other.soloGroup(0) || mine == other.soloGroup(1)) return true;
    }
    return false;
}

// Finds where audio goes when neither a destination nor a default bus is set: a bus owned by the
// slot goes to the instance's first bus, and a deeper one to the slot's first bus. A bus owned by
// the root has nowhere further to go and gets null.
BusProcessor* BusProcessor::implicitDestination(const BlockContext& context) const {
    if (parent() == context.rootProcessor) return nullptr;
    const ModuleContainerProcessor* container = nullptr;
    if (parent() != nullptr && parent() == static_cast<ModuleProcessor*>(context.slotProcessor)) {
        if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor)) container = instance;
    } else if (context.slotProcessor != nullptr) {
        container = context.slotProcessor;
    }
    return container != nullptr ? container->getBusProcessor(0) : nullptr;
}

// Solo spreads both ways along a route. If A feeds B and B feeds a soloed C, the recursion reaches
// C first, then B and A get feedsSoloed_ on the way back. If A is soloed instead, B and then C get
// fedBySoloed_. Both directions need a shared solo group at each hop.
void BusProcessor::markCandidate(BlockContext& context, BusProcessor* candidate) {
    if (isSoloed() || fedBySoloed_) {
        if (candidate->fedBySoloed_ || !sharesSoloGroup(*candidate)) return;
        candidate->fedBySoloed_ = true;
        // The candidate may have been walked before it was known to be fed by a soloed bus, so its
        // mark is dropped to pass the news on. The fedBySoloed_ test above keeps this from
        // repeating in a loop.
        candidate->soloMarked_ = false;
        candidate->markSolo(context);
        return;
    }
    candidate->markSolo(context);
    if ((candidate->isSoloed() || candidate->feedsSoloed_) && sharesSoloGroup(*candidate)) feedsSoloed_ = true;
}

void BusProcessor::markSolo(BlockContext& context) {
    if (soloMarked_) return;
    // Marking before the walk ends recursion when the routing leads back to this bus.
    soloMarked_ = true;
    BusProcessor* first = getAudioDestination();
    if (first == nullptr) first = fallbackDestination_;
    if (first == nullptr) first = implicitDestination(context);
    if (first != nullptr && first != this) markCandidate(context, first);
    for (EffectModuleProcessor* insert : inserts_) {
        if (feedsSoloed_) break;
        BusProcessor* send = insert->activeSendDestination();
        if (send == nullptr) break;
        if (send != this) markCandidate(context, send);
    }
    // When the walk finds no soloed bus downstream, the implicit-solo bypass is no longer wanted;
    // a later collectGarbage switches the parameter off.
    if (!feedsSoloed_ && bypassImplicitSolo_) resetImplicitSoloBypass_ = true;
}

// Mute wins over solo. An unmuted bus is silenced only if it is neither soloed nor implicitly
// soloed and one of its groups has a solo counted. process() makes the same decision inline, so
// the two must be kept in step.
bool BusProcessor::isSoloMuted(const BlockContext& context) const {
    if (muteFlag()) return true;
    const bool implicit = (feedsSoloed_ || fedBySoloed_) && !bypassImplicitSolo_;
    if (isSoloed() || implicit || context.soloCounters == nullptr) return false;
    return context.soloCounters[soloGroup(0)] > 0 || context.soloCounters[soloGroup(1)] > 0;
}

void BusProcessor::evaluateBypass(const BlockContext& context, bool& changed) {
    int32_t mask = context.bypassFlags;
    if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor)) mask |= instance->bypassMask();
    changed = false;
    if (mask != lastMask_ || dirty_) {
        // Only mask bits that flipped and that this bus carries count as a change. For a bus with
        // flags 4, going from mask 0 to 4 gives 4 & (0 ^ 4) = 4, so changed is true for that
        // block; in the next one the masks agree and it is false.
        changed = (getBusFlags() & (mask ^ lastMask_)) != 0;
        lastMask_ = mask;
        dirty_ = false;
        inserts_.commit();
        lastActiveInsert_ = -1;
        for (int32_t i = 0; i < inserts_.activeCount(); ++i) {
            if (inserts_.active()[i]->isActiveForMask(mask)) lastActiveInsert_ = i;
        }
    }
    savedSilence_ = buffers_.silenceFlags;
}

int32_t BusProcessor::process(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    // The container's outputs for this bus: its parent's context puts the children's target (a
    // plain bus's own buffer) in their place.
    Brimvale::Kmx::BusBuffers* const containerOutputs = data.numOutputs > 0 ? data.outputs : nullptr;
    prepareContext(context, 0);
    if (!needsProcessing(context)) return 0;
    // Without a tree change the solo flags from an earlier block stand and markSolo returns at
    // once.
    if (context.treeChanged) soloMarked_ = false;
    markSolo(context);

    Brimvale::Kmx::BusBuffers* target = nullptr;
    // The instance gain must be applied once, where the signal leaves the root. A root bus that
    // feeds another root bus therefore leaves it to that one.
    bool leavesRoot = parent() == context.rootProcessor;
    if (BusProcessor* destination = getAudioDestination()) {
        target = &destination->mixBuffers();
        leavesRoot = leavesRoot && destination->parent() != context.rootProcessor;
    } else {
        target = links().outputBuffers != nullptr ? links().outputBuffers : containerOutputs;
    }

    // The inserts work in place on the bus's own buffer.
    const int32_t inputs = data.numInputs;
    const int32_t outputs = data.numOutputs;
    Brimvale::Kmx::BusBuffers* inputBuffers = data.inputs;
    Brimvale::Kmx::BusBuffers* outputBuffers = data.outputs;
    Brimvale::Kmx::IParameterChanges* contextInputChanges = data.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* contextOutputChanges = data.outputParameterChanges;
    // The context is shared, so each exit after the swap below has to put the caller's buffers and
    // change lists back.
    auto restore = [&] {
        data.numInputs = inputs;
        data.numOutputs = outputs;
        data.inputs = inputBuffers;
        data.outputs = outputBuffers;
        data.inputParameterChanges = contextInputChanges;
        data.outputParameterChanges = contextOutputChanges;
        context.currentBus = nullptr;
    };
    data.numInputs = data.numOutputs = 1;
    data.inputs = data.outputs = &buffers_;
    context.currentBus = this;
    data.inputParameterChanges = &scheduledChanges();
    data.outputParameterChanges = &outputChanges();
    // Parameter changes come before the bypass test and the gain computation, so they count in
    // this same block.
    applyInputParameterChanges(context);

    bool changed = false;
    evaluateBypass(context, changed);
    const int32_t samples = data.numSamples;
    // The bypass is settled: the fade-out ran in the block where the mask changed, so now inserts
    // and mixing are skipped and only the meters fall.
    if (!changed && (getBusFlags() & lastMask_) != 0) {
        decayMeters(samples);
        markProcessed(context);
        restore();
        return 0;
    }
    for (int32_t i = 0; i <= lastActiveInsert_ && i < inserts_.activeCount(); ++i) {
        EffectModuleProcessor* insert = inserts_.active()[i];
        data.inputParameterChanges = &insert->scheduledChanges();
        data.outputParameterChanges = &insert->outputChanges();
        // A failing insert ends the block for this bus: nothing is mixed and it is not marked as
        // processed.
        if (const int32_t result = insert->processBlock(context); result != 0) {
            restore();
            return result;
        }
        // A set bit means silence, so a channel stays set only if it was silent on entry and after
        // each insert that ran.
        savedSilence_ &= buffers_.silenceFlags;
    }

    float slotGain = 1.0f;
    float slotPan = 0.0f;
    if (SlotProcessor* slot = context.slotProcessor; useSlotGain_ && slot != nullptr) {
        const bool silenced = slot->muteFlag() || (context.slotSoloActive && !slot->isSoloed());
        slotGain = silenced ? 0.0f : slot->gain();
        slotPan = slot->pan();
    }
    float factor = 0.0f;
    if (!muteFlag()) {
        const bool implicit = (feedsSoloed_ || fedBySoloed_) && !bypassImplicitSolo_;
        const bool soloMuted = !isSoloed() && !implicit && context.soloCounters != nullptr &&
                               (context.soloCounters[soloGroup(0)] > 0 || context.soloCounters[soloGroup(1)] > 0);
        factor = soloMuted ? 0.0f : slotGain;
        if (!soloMuted && leavesRoot && slotGain > 0.0f) {
            if (auto* instance = dynamic_cast<InstanceProcessor*>(context.rootProcessor))
                factor = slotGain * instance->gain();
        }
    }
    // A gain change of 1 takes a ninth of a second, about 5333 samples at 48000 Hz, which avoids
    // clicks.
    float step = float(9.0 / sampleRate());
    if (changed) {
        // The bus has just become bypassed, so this block fades to 0; when bypass ends, the same
        // one-block ramp rises from 0.
        if ((getBusFlags() & lastMask_) != 0) factor = 0.0f;
        step = 0.0f; // mixChannels spreads the ramp over exactly this block
    }
    if (target != nullptr) {
        Brimvale::Kmx::BusBuffers* set = target + (context.bufferSetIndex > 0 ? context.bufferSetIndex : 0);
        mixOut(set, context.nestedOffset, samples, slotPan, factor, step);
    }
    markProcessed(context);
    restore();
    return 0;
}

void BusProcessor::mixOut(Brimvale::Kmx::BusBuffers* target, int32_t offset, int32_t count, float slotPan, float factor,
                          float step) {
    // Bus and slot pan add up before the limit, so 0.8 and 0.5 give 1. Other output arrangements
    // stay centred.
    const float pan = outputArrangement_ == Brimvale::Kmx::kStereo ? std::clamp(pan_ + slotPan, -1.0f, 1.0f) : 0.0f;
    if (count != meterBlockSize_) {
        meterBlockSize_ = count;
        // The factor per block makes a meter fall to 1% in one second whatever the block length:
        // 480 samples at 48000 Hz give 0.01^0.01, about 0.955.
        meterDecay_ = float(std::pow(0.01, double(count) / sampleRate()));
    }
    const bool silent = (buffers_.silenceFlags & kAllSilent) == kAllSilent;
    if (target != nullptr && !silent) {
        mixChannels(*target, offset, count, level_ * factor, pan, step);
        return;
    }
    // Nothing is heard here, so gain and pan jump to their targets, and sound that returns later
    // does not start with an old ramp.
    currentGain_ = level_ * factor;
    currentPan_ = pan;
    decayMeters(count);
}

void BusProcessor::mixChannels(Brimvale::Kmx::BusBuffers& target, int32_t offset, int32_t count, float gain, float pan,
                               float step) {
    const bool ramp = gain != currentGain_ || pan != currentPan_;
    // A step of 0 asks for a ramp over the whole block. The factor 1.0001 makes up for rounding:
    // from 1 to 0 in 100 samples the step is 0.010001, and busStepToward stops at the target.
    if (step <= 0.0f) step = count > 0 ? std::abs(gain - currentGain_) * 1.0001f / float(count) : 1.0f;
    const int32_t channels = std::min(buffers_.numChannels, target.numChannels);
    const float* in[kChannels] = {};
    float* out[kChannels] = {};
    int32_t mixed = 0;
    for (int32_t n = 0; n < channels; ++n) {
        // A silent channel keeps null pointers, which the loops below use as the sign to skip it.
        if ((buffers_.silenceFlags >> n) & 1u) continue;
        in[n] = channels_[n];
        out[n] = target.channelBuffers32[n] + offset;
        ++mixed;
    }
    float peak[kChannels] = {};
    if (mixed > 0 && ramp) {
        // Gain and pan glide once per sample, the same for every channel.
        const float panStep = float(9.0 / sampleRate());
        const bool metered = meterArmed_ > 0;
        float g = currentGain_;
        float p = currentPan_;
        // With two channels at most, mixed == 2 means both pointers are set, so this loop can drop
        // the null checks and the peak tracking.
        if (mixed == 2 && !metered) {
            const float* left = in[0];
            const float* right = in[1];
            for (int32_t i = 0; i < count; ++i) {
                g = busStepToward(g, gain, step);
                p = busStepToward(p, pan, panStep);
                out[0][i] += left[i] * g * busSidePanGain(-1.0f, p);
                out[1][i] += right[i] * g * busSidePanGain(1.0f, p);
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                g = busStepToward(g, gain, step);
                p = busStepToward(p, pan, panStep);
                for (int32_t n = 0; n < channels; ++n) {
                    if (in[n] == nullptr) continue;
                    const float sample = in[n][i] * g * busPanGain(n, p);
                    out[n][i] += sample;
                    peak[n] = std::max(peak[n], std::abs(sample));
                }
            }
        }
        currentGain_ = g;
        currentPan_ = p;
    } else if (mixed > 0) {
        for (int32_t n = 0; n < channels; ++n) {
            if (in[n] == nullptr) continue;
            // Without a ramp currentGain_ already equals gain. At centre the polynomial would give
            // 1 to within rounding, so it is skipped.
            const float g = currentGain_ * (pan != 0.0f ? busPanGain(n, pan) : 1.0f);
            const float* source = in[n];
            float* sink = out[n];
            for (int32_t i = 0; i < count; ++i) sink[i] += source[i] * g;
            if (meterArmed_ > 0) {
                for (int32_t i = 0; i < count; ++i) peak[n] = std::max(peak[n], std::abs(source[i] * g));
            }
        }
    }
    for (int32_t n = 0; n < channels; ++n) {
        if (in[n] == nullptr) continue;
        meterActive_ |= uint64_t(1) << n;
        if (meterArmed_ > 0) updateMeter(n, peak[n]);
    }
    // A target channel stays flagged silent only if this source was silent too: 3 & 2 = 2 tells
    // the target that channel 0 now holds audio.
    target.silenceFlags &= buffers_.silenceFlags;
    if (!ramp) {
        currentGain_ = gain;
        currentPan_ = pan;
    }
}

void BusProcessor::updateMeter(int32_t channel, float blockPeak) {
    if (channel >= kChannels) return;
    // A higher peak restarts a hold of five seconds. The hold runs down only in decayMeters, that
    // is in silent or bypassed blocks.
    if (blockPeak > meterPeak_[channel]) {
        meterPeak_[channel] = blockPeak;
        peakHold_[channel] = int32_t(5.0f * sampleRate());
    }
    float& level = meterLevel_[channel];
    // The level rises at once and falls by meterDecay_ per block, but never below the current
    // block's peak.
    level = blockPeak > level ? blockPeak : std::max(level * meterDecay_, blockPeak);
}

void BusProcessor::decayMeters(int32_t count) {
    // Once the levels and peaks have died away, silent blocks use up the second for which a read
    // armed the meters.
    if (meterActive_ == 0) {
        if (meterArmed_ > 0) meterArmed_ -= count;
        return;
    }
    // The bits are rebuilt from scratch: a channel stays active while its level is still falling
    // or its peak is held or falling. Values under 1e-5, which is -100 dB, become 0 so that the
    // decay comes to an end.
    meterActive_ = 0;
    for (int32_t c = 0; c < kChannels; ++c) {
        float& level = meterLevel_[c];
        if (level > 0.0f) {
            level *= meterDecay_;
            if (level < 1e-5f)
                level = 0.0f;
            else
                meterActive_ |= uint64_t(1) << c;
        }
        float& peak = meterPeak_[c];
        if (peak > 0.0f) {
            peakHold_[c] -= count;
            if (peakHold_[c] > 0) {
                meterActive_ |= uint64_t(1) << c;
                continue;
            }
            peak *= meterDecay_;
            if (peak < 1e-5f)
                peak = 0.0f;
            else
                meterActive_ |= uint64_t(1) << c;
        }
    }
}

void BusProcessor::endBlock(BlockContext& context) {
    const int32_t samples = context.processData.numSamples;
    // Sources add to the buffer, so audio left here would sound again in the next block. Only
    // channels flagged as holding audio are cleared, which relies on a silent flag meaning that
    // the samples are already zero.
    if ((buffers_.silenceFlags & kAllSilent) != kAllSilent) {
        for (int32_t c = 0; c < kChannels; ++c) {
            if (((buffers_.silenceFlags >> c) & 1u) == 0 && samples > 0)
                std::memset(channels_[c], 0, size_t(std::min(samples, kBufferSize)) * sizeof(float));
        }
        buffers_.silenceFlags = kAllSilent;
    }
    ModuleProcessor::endBlock(context);
}

} // namespace Sonvar
