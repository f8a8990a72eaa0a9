/*
 * Drives one owned plug-in processor from the engine's calls, keeping its buses, on/off state and
 * silence handling in step with the engine. Initialisation has to come first, since arrangements
 * are negotiated only after it; the negotiation fixes the channel counts and output mask that the
 * block code relies on. In processBlock, stack copies of the first input and output bus replace
 * the caller's, preparePluginBlock decides whether the plug-in runs, and finishPluginBlock counts
 * silence and rebuilds the flags before the base completes the block. The requested active and
 * processing states are stored apart from the enable state, and the plug-in is told only their
 * combination.
 */
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "brimvale/sdk/kmx/ModuleContext.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/Engine.h"

namespace Sonvar {

namespace {

namespace Kmx = Brimvale::Kmx;

// A value of exactly 0.5 counts as on, because the test is `value >= kOn`.
constexpr double kOn = 0.5;

// One bit per channel from bit 0 up: 2 channels give 0b11, 6 give 0x3F. From 64 on the shift is
// avoided, since shifting a 64-bit value by 64 is undefined.
uint64_t channelBits(int32_t channels) {
    if (channels <= 0) return 0;
    return channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
}

/** A copy of a bus descriptor with its own channel pointers, `offset` samples on. */
struct BusCopy {
    // `buffers` ends up pointing at this object's own `pointers`, so the object has to outlive the
    // plug-in call and must not be copied: a copy would still refer to the first one's array. A
    // missing channel stays null instead of becoming null plus `offset`.
    BusCopy(const Kmx::BusBuffers& bus, int32_t channels, int32_t offset) : buffers(bus) {
        buffers.numChannels = std::clamp(channels, 0, InternalKMX3AlgoWrapperBase::kMaxChannels);
        for (int32_t c = 0; c < buffers.numChannels; ++c)
            pointers[c] = bus.channelBuffers32 != nullptr && bus.channelBuffers32[c] != nullptr
                              ? bus.channelBuffers32[c] + offset
                              : nullptr;
        buffers.channelBuffers32 = pointers;
    }
    Kmx::BusBuffers buffers;
    float* pointers[InternalKMX3AlgoWrapperBase::kMaxChannels] = {};
};

} // namespace

InternalKMX3AlgoWrapperBase::InternalKMX3AlgoWrapperBase(Kmx::PluginKmx* plugin) : plugin_(plugin) {}

// Only drops the reference taken over by the constructor; the shut-down sequence in `terminate` is
// not run from here.
InternalKMX3AlgoWrapperBase::~InternalKMX3AlgoWrapperBase() {
    if (plugin_ != nullptr) plugin_->release();
    plugin_ = nullptr;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == IInternalKMX3Wrapper::iid) return answerInterface(static_cast<IInternalKMX3Wrapper*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

// The cast picks one base as the route to FUnknown. No reference is added, so callers query what
// they need while they still hold the wrapper.
Brimvale::FUnknown* InternalKMX3AlgoWrapperBase::pluginPeerInterface() {
    return plugin_ != nullptr ? static_cast<Kmx::IAudioProcessor*>(plugin_) : nullptr;
}

// The way a state stream reaches the plug-in, as `setState` of the wrapper itself refuses.
Brimvale::tresult InternalKMX3AlgoWrapperBase::loadPluginState(Brimvale::IBStream* stream) {
    return plugin_ != nullptr ? plugin_->setState(stream) : kRefused;
}

// Control side

Brimvale::tresult InternalKMX3AlgoWrapperBase::initialize(Brimvale::FUnknown* context) {
    if (plugin_ == nullptr) return kRefused;
    if (const Brimvale::tresult result = plugin_->initialize(context); result != Brimvale::kResultOk) return result;
    if (const Brimvale::tresult result = EffectModuleProcessor::initialize(context); result != Brimvale::kResultOk)
        return result;
    if (!Kmx::initModuleContext(context)) return kRefused;
    // Set before any negotiation can succeed: `negotiateArrangements` answers false until this is
    // true.
    initialised_ = true;
    activateMainBuses();
    return Brimvale::kResultOk;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::terminate() {
    // The buses go off even when initialisation never completed. The rest unwinds in the reverse
    // order of `initialize`; a failing step leaves `initialised_` set, so a later call goes
    // through the sequence again, while a call after success returns at once.
    if (plugin_ != nullptr) switchMainBuses(false);
    if (!initialised_) return Brimvale::kResultOk;
    if (const Brimvale::tresult result = EffectModuleProcessor::terminate(); result != Brimvale::kResultOk) return result;
    if (const Brimvale::tresult result = plugin_->terminate(); result != Brimvale::kResultOk) return result;
    Kmx::exitModuleContext();
    initialised_ = false;
    return Brimvale::kResultOk;
}

// Needs a plug-in object, which the callers check. `hasInput_` keeps a plug-in without audio
// inputs from being asked about an input bus 0.
void InternalKMX3AlgoWrapperBase::switchMainBuses(bool state) {
    if (hasInput_) plugin_->activateBus(Kmx::kAudio, Kmx::kInput, 0, state);
    plugin_->activateBus(Kmx::kAudio, Kmx::kOutput, 0, state);
}

bool InternalKMX3AlgoWrapperBase::activateMainBuses() {
    if (plugin_ == nullptr) return true;
    const int32_t inputs = plugin_->getBusCount(Kmx::kAudio, Kmx::kInput);
    hasInput_ = inputs > 0;
    // No input bus counts as success, so such a plug-in needs only its output. If either
    // activation fails, both buses are switched off again rather than left half on.
    const bool inputOn = inputs < 1 || plugin_->activateBus(Kmx::kAudio, Kmx::kInput, 0, true) == Brimvale::kResultOk;
    if (inputOn && plugin_->activateBus(Kmx::kAudio, Kmx::kOutput, 0, true) == Brimvale::kResultOk) return true;
    switchMainBuses(false);
    return false;
}

// Offers the engine's arrangement on every bus first. If the plug-in refuses, its own arrangements
// are read and offered back; an entry it does not fill in keeps the engine's proposal. The channel
// counts are updated from the last offer even when that is refused too.
bool InternalKMX3AlgoWrapperBase::negotiateArrangements() {
    if (plugin_ == nullptr || !initialised_) return false;
    const int32_t inputs = std::clamp(plugin_->getBusCount(Kmx::kAudio, Kmx::kInput), 0, kMaxBusses);
    const int32_t outputs = std::clamp(plugin_->getBusCount(Kmx::kAudio, Kmx::kOutput), 0, kMaxBusses);
    Kmx::SpeakerArrangement in[kMaxBusses] = {};
    Kmx::SpeakerArrangement out[kMaxBusses] = {};
    std::fill_n(in, inputs, Kmx::SpeakerArrangement(inputArrangement()));
    std::fill_n(out, outputs, Kmx::SpeakerArrangement(getChannelMask()));
    bool accepted = plugin_->setBusArrangements(in, inputs, out, outputs) == Brimvale::kResultOk;
    if (!accepted) {
        for (int32_t i = 0; i < inputs; ++i) plugin_->getBusArrangement(Kmx::kInput, i, in[i]);
        for (int32_t i = 0; i < outputs; ++i) plugin_->getBusArrangement(Kmx::kOutput, i, out[i]);
        accepted = plugin_->setBusArrangements(in, inputs, out, outputs) == Brimvale::kResultOk;
    }
    // Speaker masks may have gaps while silence flags count channels from 0, so only the number of
    // set bits is kept: a mask of 0b1011 means 3 channels and an output mask of 0b111.
    inputChannels_ = inputs > 0 ? std::popcount(uint64_t(in[0])) : 0;
    outputChannels_ = outputs > 0 ? std::popcount(uint64_t(out[0])) : 0;
    outputMask_ = channelBits(outputChannels_); // all 64 bits from 64 channels on
    return accepted;
}

// Works for a processor or a controller wrapper, as both answer IInternalKMX3Wrapper. The wrapper
// is released only after the query, because `peer` carries no reference of its own; the caller has
// to release the returned point.
Kmx::IConnectionPoint* InternalKMX3AlgoWrapperBase::peerPluginConnection(Kmx::IConnectionPoint* other) {
    void* found = nullptr;
    if (other == nullptr || other->findInterface(IInternalKMX3Wrapper::iid, &found) != Brimvale::kResultOk ||
        found == nullptr)
        return nullptr;
    auto* wrapper = static_cast<IInternalKMX3Wrapper*>(found);
    void* point = nullptr;
    if (Brimvale::FUnknown* peer = wrapper->pluginPeerInterface())
        if (peer->findInterface(Kmx::IConnectionPoint::iid, &point) != Brimvale::kResultOk) point = nullptr;
    wrapper->release();
    return static_cast<Kmx::IConnectionPoint*>(point);
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::connect(Kmx::IConnectionPoint* other) {
    // Joins the two wrapped plug-in objects directly, in addition to the link between the wrappers
    // made by the base. Another kind of peer gets the base link alone, and the result returned is
    // the base's.
    if (Kmx::IConnectionPoint* point = plugin_ != nullptr ? peerPluginConnection(other) : nullptr) {
        plugin_->connect(point);
        point->release();
    }
    return EffectModuleProcessor::connect(other);
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::disconnect(Kmx::IConnectionPoint* other) {
    if (Kmx::IConnectionPoint* point = plugin_ != nullptr ? peerPluginConnection(other) : nullptr) {
        plugin_->disconnect(point);
        point->release();
    }
    return EffectModuleProcessor::disconnect(other);
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::notify(Kmx::IMessage* message) {
    return plugin_ != nullptr ? plugin_->notify(message) : kRefused;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::setActive(bool state) {
    Brimvale::tresult result = plugin_ != nullptr ? Brimvale::kResultOk : kRefused;
    // `active_ && enabled_` is what the plug-in was last told. With "Enable" off, a call with true
    // changes nothing for the plug-in but is remembered in `active_`, and `setParameterValue`
    // passes it on once the effect is enabled.
    const bool effective = state && enabled_;
    if (plugin_ != nullptr && effective != (active_ && enabled_)) result = plugin_->setActive(effective);
    active_ = state;
    EffectModuleProcessor::setActive(state);
    return result;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::setState(Brimvale::IBStream*) {
    return kRefused;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::setupProcessing(Kmx::ProcessSetup& setup) {
    if (plugin_ == nullptr) return kRefused;
    // A container's set-up reaches its effects again after each was prepared on its own. One that
    // processes with this set-up already may be taking its queued values on the audio thread.
    if (processing_ && Kmx::sameProcessSetup(processSetup(), setup)) return Brimvale::kResultOk;
    // Set-up before `initialize` ends in a refusal, since the closing negotiation needs
    // `initialised_`.
    if (const Brimvale::tresult result = plugin_->setupProcessing(setup); result != Brimvale::kResultOk) return result;
    if (const Brimvale::tresult result = EffectModuleProcessor::setupProcessing(setup); result != Brimvale::kResultOk)
        return result;
    return negotiateArrangements() ? Brimvale::kResultOk : kRefused;
}

Brimvale::tresult InternalKMX3AlgoWrapperBase::setProcessing(bool state) {
    Brimvale::tresult result = plugin_ != nullptr ? Brimvale::kResultOk : kRefused;
    const bool effective = state && enabled_;
    // Same rule as in `setActive`: the plug-in hears only of a change in the combined state, and
    // the request itself is kept for a later enable.
    if (plugin_ != nullptr && effective != (processing_ && enabled_)) result = plugin_->setProcessing(effective);
    processing_ = state;
    EffectModuleProcessor::setProcessing(state);
    return result;
}

void InternalKMX3AlgoWrapperBase::setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) {
    if (inputArrangement == this->inputArrangement() && outputArrangement == getChannelMask()) return;
    // The base takes the new pair first, because the negotiation reads it back through the
    // getters.
    EffectModuleProcessor::setChannelMask(inputArrangement, outputArrangement);
    negotiateArrangements();
}

// Audio thread

void InternalKMX3AlgoWrapperBase::setParameterValue(int32_t parameterId, double value) {
    if (parameterId == kEnableId) {
        const bool enabled = value >= kOn;
        // Only a real change of the combined state is sent. With both requests true and "Enable"
        // going from on to off, the plug-in gets setProcessing(false), then setActive(false),
        // while `processing_` and `active_` stay true for the way back. `enabled_` is written last
        // because the comparisons need its old value.
        if (plugin_ != nullptr) {
            // Enabling restores processing before activity; disabling stops processing first.
            if ((enabled && processing_) != (enabled_ && processing_)) plugin_->setProcessing(enabled && processing_);
            if ((enabled && active_) != (enabled_ && active_)) plugin_->setActive(enabled && active_);
        }
        enabled_ = enabled;
    }
    EffectModuleProcessor::setParameterValue(parameterId, value);
}

double InternalKMX3AlgoWrapperBase::getParameterValue(int32_t parameterId) {
    if (plugin_ == nullptr || plugin_->algorithmAccessor() == nullptr) return 0.0;
    return plugin_->algorithmAccessor()->getParameter(parameterId);
}

void InternalKMX3AlgoWrapperBase::scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes,
                                                           int32_t origin) {
    // Each change is taken by value, so the conversion leaves the caller's list alone. "Enable" is
    // converted too, so an override of `toPluginValue` has to keep it on the right side of 0.5.
    for (ScheduledChange change : changes) {
        change.value = toPluginValue(change.parameterId, change.value);
        if (change.parameterId == kEnableId)
            setParameterValue(change.parameterId, change.value);
        else
            EffectModuleProcessor::scheduleParameterChanges(engine, {&change, 1}, origin);
    }
}

// Answers 1 when nothing is due and 0 otherwise. The engine is told the changes are applied, but
// the queue is not emptied here.
int32_t InternalKMX3AlgoWrapperBase::processIfDue(BlockContext& context) {
    if (!needsProcessing(context)) return 1;
    if (context.engine != nullptr) context.engine->markChangesApplied(this);
    return 0;
}

int32_t InternalKMX3AlgoWrapperBase::processBlock(BlockContext& context) {
    if (!active_ || !enabled_ || !needsProcessing(context)) return 0;
    Kmx::ProcessData& data = context.processData;
    if (plugin_ == nullptr || data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr ||
        data.outputs == nullptr) {
        finishSkippedBlock(context);
        return 0;
    }
    applyQuickControlsToChanges(context);

    Kmx::BusBuffers* callerInputs = data.inputs;
    Kmx::BusBuffers* callerOutputs = data.outputs;
    Kmx::BusBuffers& callerOutput = callerOutputs[0];
    // Kept because `preparePluginBlock` reduces the copy's flags to 0 or 1, while
    // `finishPluginBlock` still needs the bit of each channel.
    savedInputSilence_ = callerInputs[0].silenceFlags;
    // The plug-in's channels only, `offset` samples into the caller's buffers.
    const int32_t offset = context.nestedOffset;
    BusCopy input(callerInputs[0], std::min(inputChannels_, callerInputs[0].numChannels), offset);
    BusCopy output(callerOutput, std::min(outputChannels_, callerOutput.numChannels), offset);
    data.inputs = &input.buffers;
    data.outputs = &output.buffers;
    // `data` belongs to the caller and now points at locals, so every way out, and the base's
    // processing, has to come after this has run.
    auto restore = [&] {
        data.inputs = callerInputs;
        data.outputs = callerOutputs;
    };
    if (!preparePluginBlock(data)) {
        restore();
        finishSkippedBlock(context);
        return 0;
    }
    const Brimvale::tresult result = plugin_->process(data);
    finishPluginBlock(data);
    // Samples land in the caller's buffers through the copied pointers, but the flags were set on
    // the copy and have to be carried over.
    callerOutput.silenceFlags = output.buffers.silenceFlags;
    restore();
    if (result != Brimvale::kResultOk) {
        finishSkippedBlock(context);
        return result;
    }
    return EffectModuleProcessor::processBlock(context);
}

void InternalKMX3AlgoWrapperBase::finishSkippedBlock(BlockContext& context) {
    finishEffectBlock(context);
    scheduledChanges().clear();
    if (context.engine != nullptr) context.engine->markChangesApplied(this);
}

bool InternalKMX3AlgoWrapperBase::preparePluginBlock(Kmx::ProcessData& data) {
    Kmx::BusBuffers& input = data.inputs[0];
    Kmx::BusBuffers& output = data.outputs[0];
    // Channels of the plug-in that carry signal: mask 0b11 with silence flags 0b01 leaves 0b10.
    // Flags beyond the mask have no say.
    const uint64_t live = outputMask_ & ~input.silenceFlags;
    const uint32_t tail = plugin_->getTailSamples();
    // Strictly more than the tail: with a tail of 1000 and silent blocks of 512, the count reads
    // 0, 512, then 1024, so the third block is the first skipped. Waiting parameter changes keep
    // the plug-in running even without signal.
    if (silentSamples_ > tail) {
        Kmx::IParameterChanges* changes = data.inputParameterChanges;
        if (live == 0 && (changes == nullptr || changes->queueCount() == 0)) {
            sleeping_ = true;
            return false;
        }
        if (sleeping_) {
            // One empty block over a single silent sample flushes what the plug-in held.
            float silent[1] = {0.0f};
            float* pointers[kMaxChannels];
            std::fill_n(pointers, kMaxChannels, &silent[0]);
            Kmx::BusBuffers flushIn{input.numChannels, 1, pointers};
            Kmx::BusBuffers flushOut{output.numChannels, 1, pointers};
            Kmx::ProcessData flush = data;
            flush.numSamples = 0;
            flush.inputs = &flushIn;
            flush.outputs = &flushOut;
            plugin_->process(flush);
            sleeping_ = false;
        }
    }
    // The plug-in gets one yes-or-no flag for the whole bus. The output starts with the input's
    // answer, so a plug-in that never touches it is counted as silent whenever its input is.
    input.silenceFlags = output.silenceFlags = live == 0 ? 1 : 0;
    return true;
}

void InternalKMX3AlgoWrapperBase::finishPluginBlock(Kmx::ProcessData& data) {
    Kmx::BusBuffers& output = data.outputs[0];
    // Channels the plug-in does not cover keep their input flags. With saved flags 0b1110 and mask
    // 0b0011 this is 0b1100, so the output gets 0b1111 when silent and 0b1100 when sounding.
    const uint64_t other = savedInputSilence_ & ~outputMask_;
    if (output.silenceFlags != 0) {
        // Summed in 64 bits and capped, as a wrapped count would look like a tail still sounding.
        // At the cap, a tail of the largest uint32_t value is still not exceeded, so such a
        // plug-in never sleeps.
        const uint64_t total = uint64_t(silentSamples_) + uint64_t(std::max(data.numSamples, 0));
        silentSamples_ = uint32_t(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
        output.silenceFlags = outputMask_ | other;
    } else {
        silentSamples_ = 0;
        output.silenceFlags = other;
    }
}

} // namespace Sonvar
