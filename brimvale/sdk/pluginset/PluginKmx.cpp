/*
 * Runs an audio effect around the algorithm held in `accessor`: it tracks buses, forwards
 * parameter changes, cross-fades into and out of bypass and stores state. process() calls through
 * a member pointer that selectProcessVariant() sets when a bus is switched, and the bypass flag
 * then decides between the algorithm and the dry signal. setupProcessing() rebuilds the algorithm
 * and carries its parameter values over, while setBusArrangements() and setState() create it on
 * demand, so they may come first. The fader, dry delay and algorithm are prepared for the stored
 * block size, and longer blocks are refused. State is handled in the old chunk format when
 * oldFormatIdentity() gives an identity, and otherwise in the current one.
 */
#include "brimvale/sdk/pluginset/PluginKmx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/sdk/kmx/AudioBus.h"
#include "brimvale/sdk/kmx/IStreamAttributes.h"
#include "brimvale/sdk/pluginset/ISuspendable.h"
#include "brimvale/sdk/pluginset/PeerMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr double kBypassThreshold = 0.5;
constexpr int32_t kStateTypeUnits = 128;
constexpr const char* kProjectStateType = "Project";
constexpr const char* kValueKey = "value";
constexpr const char* kBinaryKey = "binary";

// Each set bit of an arrangement is one speaker, so 0b11 gives 2 channels and the empty
// arrangement 0 gives none.
int32_t channelCountOf(SpeakerArrangement arrangement) {
    return std::popcount(arrangement);
}

/** The channel pointers of a bus, or null when the bus or its pointers are missing. */
float** channelsOf(BusBuffers* buses, int32_t count, int32_t index) {
    if (buses == nullptr || index >= count) return nullptr;
    return buses[index].channelBuffers32;
}

} // namespace

PluginKmx::PluginKmx(const Descriptor* table, int32_t count)
    : parameterInfo(table, count), parameterCount(count) {
    // The host's set-up is not known yet; setupProcessing() later gives the fader and the timer
    // the real block size and sample rate.
    const ProcessSetup& setup = processSetup_;
    fader32 = std::make_unique<Fader>(setup.maxSamplesPerBlock, kBypassFadeMode, setup.sampleRate, kBypassFadeMs);
    fader32->initialize();
    silenceTimer.setSampleRate(setup.sampleRate);
    silenceTimer.setLatch(1);
    // A failed search leaves the id untouched, so the value for "no bypass parameter" has to be
    // set here.
    if (parameterInfo.findIdByName("bypass", bypassId) != kResultOk) bypassId = kNoBypassId;
}

// terminate() may have run before this, so releaseAlgorithm() has to stand being called twice.
PluginKmx::~PluginKmx() {
    releaseAlgorithm();
}

tresult PluginKmx::findInterface(const FUID& iid, void** obj) {
    if (iid == ISuspendable::iid) {
        // An interface without operations: any base pointer serves.
        return answerInterface(static_cast<IAudioProcessor*>(this), obj);
    }
    return AudioEffect::findInterface(iid, obj);
}

tresult PluginKmx::terminate() {
    releaseAlgorithm();
    return AudioEffect::terminate();
}

// ---- Buses and arrangements

tresult PluginKmx::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    BusList* list = buses_.choose(mediaType, direction);
    if (list == nullptr) return kResultFalse;
    // Unlike a missing list, an index outside the list is reported as a bad argument. The check
    // has to come before at().
    if (index < 0 || index >= list->count()) return kInvalidArgument;
    Bus* bus = list->at(index);
    if (bus == nullptr) return kResultFalse;
    bus->setActive(state);
    if (mediaType == kAudio && direction == kInput && index == 1) {
        auto* audio = dynamic_cast<AudioBus*>(bus);
        // Activation alone is not enough: a side-chain bus with the empty arrangement has no
        // channels and stays unused. The arrangement is read now, at the moment the host switches
        // the bus.
        sideChainActive = state && audio != nullptr && channelCountOf(audio->arrangement()) > 0;
    }
    if (mediaType == kAudio && direction == kInput && index == 0) mainInputActive = state;
    if (mediaType == kAudio && direction == kOutput && index == 0) mainOutputActive = state;
    // Has to follow the updates above, since the choice reads `sideChainActive`.
    selectProcessVariant();
    return kResultOk;
}

// Picks the method process() calls. Without a first audio input the effect runs as a generator;
// otherwise the side-chain path needs both an active side chain and support for it. An inactive
// main input does not matter here: processActive() turns such a block down and process() then
// clears the output.
void PluginKmx::selectProcessVariant() {
    BusList* inputs = buses_.choose(kAudio, kInput);
    if (inputs == nullptr || inputs->count() == 0 || inputs->at(0) == nullptr)
        processVariant = &PluginKmx::processWithoutInput;
    else if (sideChainActive && sideChainSupported)
        processVariant = &PluginKmx::processWithSideChain;
    else
        processVariant = &PluginKmx::processMain;
}

// Offers the requested arrangement to the algorithm first. If it refuses, the fallback is written
// to the buses and configured instead, and the answer is still kResultFalse, because what was
// asked for is not what is in force.
tresult PluginKmx::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                      int32_t numOuts) {
    // configureArrangement() fails without an algorithm, which would look like a refusal of the
    // arrangement.
    if (!accessor) createAlgorithm();
    // Buses the host does not mention count as the empty arrangement, so the arrays are not read
    // past their lengths.
    const SpeakerArrangement input = numIns >= 1 ? inputs[0] : 0;
    const SpeakerArrangement output = numOuts >= 1 ? outputs[0] : 0;
    const SpeakerArrangement sideChain = numIns >= 2 ? inputs[1] : 0;
    if (configureArrangement(input, output, sideChain) != kResultFalse)
        return applyArrangementToBuses(inputs, numIns, outputs, numOuts);

    SpeakerArrangement in = 0, out = 0, side = 0;
    // Only the main input is passed on. With the fallback below, a refused stereo input (0b11) and
    // mono output (0b1) become 0b11 for input, output and side chain.
    fallbackArrangement(input, in, out, side);
    BusList* inputBuses = buses_.choose(kAudio, kInput);
    BusList* outputBuses = buses_.choose(kAudio, kOutput);
    auto setBus = [](BusList* list, int32_t index, SpeakerArrangement arrangement) {
        if (list == nullptr) return;
        if (auto* bus = dynamic_cast<AudioBus*>(list->at(index))) bus->setArrangement(arrangement);
    };
    if (numIns >= 1) setBus(inputBuses, 0, in);
    if (numIns >= 2 && inputBuses != nullptr && inputBuses->count() >= 2) setBus(inputBuses, 1, side);
    for (int32_t i = 0; outputBuses != nullptr && i < numOuts && i < outputBuses->count(); ++i)
        setBus(outputBuses, i, out);
    // Reads the arrangements back from the buses, so it has to come after they have been set.
    reapplyArrangement();
    return kResultFalse;
}

// The algorithm is asked first, so a refusal leaves the fader and the dry delay as they were.
tresult PluginKmx::configureArrangement(SpeakerArrangement input, SpeakerArrangement output,
                                        SpeakerArrangement sideChain) {
    if (!accessor) return kResultFalse;
    const int32_t inCh = channelCountOf(input);
    const int32_t outCh = channelCountOf(output);
    if (accessor->setBusArrangements(input, output, sideChain) != 0) return kResultFalse;
    // Only channels present on both sides can be faded: stereo in and mono out give min(2, 1) = 1.
    const int32_t common = std::min(inCh, outCh);
    fader32->setChannelCount(common);
    // The delay may refuse unequal counts; it then gets the common count for both sides, in the
    // example above 1 and 1.
    if (dryDelay32 && dryDelay32->setChannelCounts(inCh, outCh, 0) == kResultFalse)
        dryDelay32->setChannelCounts(common, common, 0);
    return kResultOk;
}

// Configures the algorithm from what the buses hold now. A bus that gives no arrangement counts as
// empty. The result is dropped, so a second refusal goes unreported.
void PluginKmx::reapplyArrangement() {
    SpeakerArrangement arrangements[3] = {};
    if (busArrangementOf(kInput, 0, arrangements[0]) != kResultOk) arrangements[0] = 0;
    if (busArrangementOf(kOutput, 0, arrangements[1]) != kResultOk) arrangements[1] = 0;
    if (busArrangementOf(kInput, 1, arrangements[2]) != kResultOk) arrangements[2] = 0;
    configureArrangement(arrangements[0], arrangements[1], arrangements[2]);
}

// Proposes the main input's layout for input, output and side chain alike.
tresult PluginKmx::fallbackArrangement(SpeakerArrangement input, SpeakerArrangement& in, SpeakerArrangement& out,
                                       SpeakerArrangement& sideChain) {
    in = out = sideChain = input;
    return kResultOk;
}

tresult PluginKmx::applyArrangementToBuses(const SpeakerArrangement* inputs, int32_t numIns,
                                           const SpeakerArrangement* outputs, int32_t numOuts) {
    BusList* inputBuses = buses_.choose(kAudio, kInput);
    BusList* outputBuses = buses_.choose(kAudio, kOutput);
    const bool noInputBus = inputBuses == nullptr || inputBuses->count() == 0;
    // Stops at the shorter of the request and the bus list, so surplus arrangements are ignored
    // and surplus buses keep theirs.
    for (int32_t i = 0; !noInputBus && i < numIns && i < inputBuses->count(); ++i)
        if (auto* bus = dynamic_cast<AudioBus*>(inputBuses->at(i))) bus->setArrangement(inputs[i]);
    for (int32_t i = 0; outputBuses != nullptr && i < numOuts && i < outputBuses->count(); ++i)
        if (auto* bus = dynamic_cast<AudioBus*>(outputBuses->at(i))) bus->setArrangement(outputs[i]);
    // Asking for inputs on an effect without an input bus fails, though the outputs have been set
    // by then.
    return numIns > 0 && noInputBus ? kResultFalse : kResultOk;
}

tresult PluginKmx::busArrangementOf(int32_t direction, int32_t index, SpeakerArrangement& arrangement) {
    return buses_.busArrangement(direction, index, arrangement);
}

// ---- Set-up

tresult PluginKmx::setActive(bool state) {
    // Kept besides being passed on, because zero-length blocks switch the algorithm's processing
    // off for a moment and then restore this value.
    active = state;
    if (accessor) accessor->setProcessing(active);
    return AudioEffect::setActive(state);
}

tresult PluginKmx::canProcessSampleSize(int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

uint32_t PluginKmx::getLatencySamples() {
    if (!accessor) return 0;
    const int32_t latency = accessor->getLatencySamples();
    // The query has a side effect: the silence timer takes the latency as its interval, which
    // compensated bypass uses to decide when the delayed signal has run out.
    silenceTimer.setIntervalSamples(latency, false);
    return uint32_t(latency);
}

uint32_t PluginKmx::getTailSamples() {
    // Without an algorithm the answer is 4294967295, not 0 as for the latency.
    return accessor ? uint32_t(accessor->getTailSamples()) : std::numeric_limits<uint32_t>::max();
}

tresult PluginKmx::setupProcessing(ProcessSetup& setup) {
    // Both checks come before any member is changed, so a refused set-up leaves the previous one
    // working.
    if (setup.maxSamplesPerBlock <= 0 || setup.sampleRate < 1.0) return kResultFalse;
    // There is no 64-bit path: refuse rather than hand doubles to float code.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
    const ProcessSetup& stored = processSetup_;
    const bool changed = setup.maxSamplesPerBlock != stored.maxSamplesPerBlock ||
                         setup.sampleRate != stored.sampleRate ||
                         setup.symbolicSampleSize != stored.symbolicSampleSize;
    // An unchanged set-up keeps the running algorithm. It is rebuilt all the same when there is
    // none yet, or when compensated bypass was switched on and its delay does not exist.
    if (!changed && accessor && !(latencyCompensatedBypass && !dryDelay32)) return kResultOk;

    processSetup_.processMode = setup.processMode;
    processSetup_.symbolicSampleSize = setup.symbolicSampleSize;
    processSetup_.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    processSetup_.sampleRate = setup.sampleRate;
    silenceTimer.setSampleRate(setup.sampleRate);

    // The entries are copied before releaseAlgorithm(), since the pointer belongs to the algorithm
    // about to go. Values set or loaded before this call thereby survive the rebuild.
    std::vector<BRIMVALE_DSP_NAMESPACE::ParameterEntry> kept;
    if (accessor && accessor->getParameterEntries() != nullptr) {
        const auto* entries = accessor->getParameterEntries();
        kept.assign(entries, entries + accessor->getParameterCount());
    }
    // The delay is made once; later set-ups only adjust its block size and sample rate.
    if (latencyCompensatedBypass && !dryDelay32)
        dryDelay32 = std::make_unique<DryDelay>(setup.maxSamplesPerBlock, setup.sampleRate, kDryDelayMaxMs);
    if (dryDelay32) {
        dryDelay32->setBlockSize(setup.maxSamplesPerBlock);
        dryDelay32->setSampleRate(setup.sampleRate);
    }
    prepareFaders(setup);

    releaseAlgorithm();
    createAlgorithm();
    // The length is counted in state units, one kStateLengthUnit for each entry, not in entries or
    // bytes.
    if (accessor && !kept.empty())
        accessor->restoreParameters(kept.data(), int32_t(kept.size()) * kStateLengthUnit);
    // Done after the rebuild, because the latency comes from the new algorithm. The extra place
    // keeps the buffer from being empty at latency 0; latency 64 gives 65.
    if (accessor && dryDelay32) dryDelay32->setBufferSize(accessor->getBypassLatency() + 1);
    return kResultOk;
}

void PluginKmx::prepareFaders(const ProcessSetup& setup) {
    fader32->setSampleRate(setup.sampleRate);
    fader32->setBlockSize(setup.maxSamplesPerBlock);
}

tresult PluginKmx::setProcessing(bool state) {
    // Drops the samples still in the delay, so that they are not heard when processing starts
    // again.
    if (!state && dryDelay32) dryDelay32->reset();
    return kResultOk;
}

// Defaults go to the algorithm as they stand, without denormalize(), so the table has to hold them
// as plain values. Without an algorithm nothing happens.
void PluginKmx::applyDefaultValues() {
    if (!accessor) return;
    for (int32_t i = 0; i < parameterCount; ++i) {
        const Descriptor* d = parameterInfo.descriptorAt(i);
        if (d != nullptr) accessor->setParameter(int32_t(d->id), d->defaultValue);
    }
}

// Swaps only the bypass path. The delay it works with is made by the next setupProcessing(), which
// does not return early while the delay is missing.
void PluginKmx::setLatencyCompensatedBypass(bool on) {
    latencyCompensatedBypass = on;
    bypassVariant = on ? &PluginKmx::processBypassedLatencyCompensated : &PluginKmx::processBypassedPlain;
}

// ---- Processing

tresult PluginKmx::process(ProcessData& data) {
    const tresult result = (this->*processVariant)(data);
    // A variant that fails may have written nothing, so the first output bus is silenced rather
    // than left with whatever the buffers held.
    if (result != kResultOk && data.numSamples > 0) clearOutputs(data);
    return result;
}

void PluginKmx::setBypass(double value) {
    // The limit itself counts as on: 0.5 gives 1 and 0.49 gives 0.
    const int32_t state = value >= kBypassThreshold ? 1 : 0;
    // Hosts may send the same value repeatedly; without this return each repeat would start the
    // fade anew.
    if (state == bypassState) return;
    bypassState = state;
    fader32->setFading(true);
    // Lets processActive() know that the fader has to be looked at; it is cleared there once the
    // fade has ended.
    fadeStarted = true;
}

// Applies one value per parameter before the block is processed: the last point of its queue.
// Points 0.2 and then 0.8 give 0.8 for the whole block, and the offsets are not used.
void PluginKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        const ParamId id = queue->parameterId();
        int32_t offset = 0;
        ParamValue value = 0;
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        // The bypass value is compared while still normalized. It goes on to the algorithm as
        // well, so that the saved state contains it.
        if (id == bypassId) setBypass(value);
        if (accessor) accessor->setParameter(int32_t(id), parameterInfo.denormalize(id, value));
    }
    // Happens even when the host sent no input changes.
    if (data.outputParameterChanges != nullptr) writeOutputParameterChanges(data.outputParameterChanges);
}

void PluginKmx::clearOutputs(ProcessData& data) {
    float** channels = channelsOf(data.outputs, data.numOutputs, 0);
    // A negative count would turn into a huge size in the memset below, so it is refused together
    // with zero.
    if (channels == nullptr || data.numSamples <= 0) return;
    for (int32_t c = 0; c < data.outputs[0].numChannels; ++c)
        if (channels[c] != nullptr) std::memset(channels[c], 0, sizeof(float) * size_t(data.numSamples));
}

// Refills the table on each call, so no buffer pointer is kept across a change of the fader's
// block size or channel count. Only the first `count` entries are refreshed.
float** PluginKmx::faderChannels() {
    const int32_t count = std::min(fader32->channels(), kMaxChannels);
    for (int32_t c = 0; c < count; ++c)
        faderChannelTable[c] = fader32->channelBuffer(c);
    return faderChannelTable;
}

// Answers true when the block is finished and the caller must do no more. It runs after the
// parameter changes, so these count for silent and zero-length blocks too.
bool PluginKmx::handleSilentInput(ProcessData& data) {
    if (data.inputs == nullptr || data.numInputs < 1) return false;
    if (data.numSamples != 0 && data.inputs[0].silenceFlags == 0) return false;
    if (data.processContext != nullptr) accessor.held().setProcessContext(data.processContext);
    if (data.numSamples == 0) {
        accessor.held().processSilence(0);
        return true;
    }
    // The input is silent but the algorithm still sounds, as with a reverb's tail. The output is
    // marked as not silent and the block is processed as usual.
    if (!accessor.held().isSilent()) {
        if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = 0;
        return false;
    }
    // The flags are only a hint to the host, so the samples are zeroed as well.
    if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = data.inputs[0].silenceFlags;
    clearOutputs(data);
    // The algorithm is skipped for this block but still learns how much time has passed.
    accessor.held().processSilence(data.numSamples);
    if constexpr (kAppSide) {
        // A running fade goes on through silence instead of being cut short.
        float** outputs = channelsOf(data.outputs, data.numOutputs, 0);
        if (fader32->isFading() && outputs != nullptr) fader32->processWithSideChain(outputs, outputs, outputs, data.numSamples);
    } else {
        fader32->cancelFade();
    }
    // The delay still holds sound from before the silence, which would come out later. The flag
    // limits the reset to the first silent block after the delay was used.
    if (dryDelayUsed) {
        if (dryDelay32) dryDelay32->reset();
        dryDelayUsed = false;
    }
    return true;
}

// Common path of both variants with an input. Parameter changes come first, because they may
// switch bypass and so decide which branch this block takes.
tresult PluginKmx::processMainVariant(ProcessData& data, bool withSideChain) {
    if (!accessor) return kInternalError;
    if (data.numSamples < 0) return kResultFalse;
    // The fader and the algorithm's buffers are sized by the prepared block size.
    if (data.numSamples > processSetup_.maxSamplesPerBlock) return kResultFalse;
    const bool zeroLength = data.numSamples == 0;
    // A zero-length block only delivers parameter changes. The algorithm takes them with
    // processing switched off and then returns to the state setActive() stored.
    if (zeroLength) accessor->setProcessing(false);
    applyInputParameterChanges(data);
    if (zeroLength) accessor->setProcessing(active);
    if (handleSilentInput(data)) return kResultOk;
    // Reached by zero-length blocks without an input bus; with one, handleSilentInput() has
    // already finished the block.
    if (zeroLength) return kResultOk;
    if (bypassState == 1) {
        const tresult result = processBypassed(data);
        // Runs even when the bypass path failed, whereas a failed active block returns before it.
        afterProcess(data);
        return result;
    }
    if (withSideChain) silenceTimer.reset();
    const tresult result = processActive(data, withSideChain);
    if (result != kResultOk) return result;
    afterProcess(data);
    return kResultOk;
}

tresult PluginKmx::processActive(ProcessData& data, bool withSideChain) {
    float** inputs = channelsOf(data.inputs, data.numInputs, 0);
    float** outputs = channelsOf(data.outputs, data.numOutputs, 0);
    // This answer makes process() silence the output, which is how an inactive main bus goes
    // quiet.
    if ((data.numInputs < 1 && data.numOutputs < 1) || inputs == nullptr || outputs == nullptr ||
        !mainInputActive || !mainOutputActive)
        return kResultFalse;
    if (data.processContext != nullptr) accessor.held().setProcessContext(data.processContext);
    const int32_t frames = data.numSamples;
    // Only a started fade can be running: a block after its end reads the fader no more.
    if (fadeStarted && !fader32->isFading()) fadeStarted = false;
    // Read once, so that the preparation of the dry signal and the mix at the end agree.
    const bool fading = fadeStarted;
    // The dry channels are needed only with a dry delay or during a bypass fade.
    float** dry = dryDelay32 || fading ? faderChannels() : nullptr;
    if (dryDelay32) {
        // The dry signal is delayed by the algorithm's latency so that both line up in a
        // cross-fade. The latency is asked for on every block, so a change takes effect at once.
        dryDelay32->setDelaySamples(accessor.held().getLatencySamples());
        dryDelay32->process(inputs, dry, frames);
        if (!withSideChain) dryDelayUsed = true;
    } else if (dry != nullptr) {
        // The copy has to be made before the algorithm runs, because the host may use the same
        // buffers for input and output. Channels the fader does not have are left out.
        const int32_t channels = std::min(data.outputs[0].numChannels, fader32->channels());
        for (int32_t c = 0; c < channels; ++c)
            std::memcpy(dry[c], inputs[c], sizeof(float) * size_t(frames));
    }
    // If the bus is inactive or has no buffers, the block falls back to processing without a side
    // chain.
    float** sideChain = withSideChain && sideChainActive ? channelsOf(data.inputs, data.numInputs, 1) : nullptr;
    if (sideChain != nullptr)
        accessor.held().processWithSideChain(inputs, outputs, sideChain, frames);
    else
        accessor.held().process(inputs, outputs, frames);
    // Leaving bypass: the fade runs from the dry signal, given first, to the processed one and
    // writes over the output.
    if (fading) fader32->processWithSideChain(dry ? dry : faderChannels(), outputs, outputs, frames);
    return kResultOk;
}

tresult PluginKmx::processMain(ProcessData& data) {
    return processMainVariant(data, false);
}

tresult PluginKmx::processWithSideChain(ProcessData& data) {
    return processMainVariant(data, true);
}

// Variant for effects without an input bus. There is no dry signal to pass or fade to, so bypass
// simply means silence.
tresult PluginKmx::processWithoutInput(ProcessData& data) {
    if (!accessor) return kInternalError;
    if (data.numSamples < 0) return kResultFalse;
    if (data.numSamples > processSetup_.maxSamplesPerBlock) return kResultFalse;
    const bool zeroLength = data.numSamples == 0;
    if (zeroLength) accessor->setProcessing(false);
    applyInputParameterChanges(data);
    if (zeroLength) accessor->setProcessing(active);
    // The pointer belongs to this call's data, so it is taken back below before the method
    // returns.
    if (data.processContext != nullptr) accessor->setProcessContext(data.processContext);
    float** outputs = channelsOf(data.outputs, data.numOutputs, 0);
    if (bypassState == 1)
        clearOutputs(data);
    else if (outputs != nullptr && !zeroLength)
        accessor->process(nullptr, outputs, data.numSamples);
    accessor->setProcessContext(nullptr);
    afterProcess(data);
    return kResultOk;
}

// Bypass that keeps the effect's latency: the dry signal leaves as late as the processed one
// would, so switching bypass does not shift it in time.
tresult PluginKmx::processBypassedLatencyCompensated(ProcessData& data) {
    const int32_t latency = accessor->getLatencySamples();
    // With no latency there is nothing to line up, and the plain path does the same work without a
    // delay.
    if (latency == 0) return processBypassedPlain(data);
    if (data.numInputs < 1 && data.numOutputs < 1) return kResultOk;
    float** inputs = channelsOf(data.inputs, data.numInputs, 0);
    float** outputs = channelsOf(data.outputs, data.numOutputs, 0);
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    float** processed = faderChannels();
    // While the fade lasts, the algorithm writes to the fader's buffers, because the output is
    // needed for the dry signal. It has to run before the delay, which may overwrite the input
    // when the host shares buffers.
    if (fader32->isFading()) accessor->process(inputs, processed, frames);
    if (dryDelay32) {
        dryDelay32->setDelaySamples(latency);
        dryDelay32->process(inputs, outputs, frames);
        dryDelayUsed = true;
    }
    if (fader32->isFading()) {
        // Entering bypass: the fade runs from the processed signal to the delayed dry one, the
        // reverse of processActive().
        fader32->processWithSideChain(processed, outputs, outputs, frames);
        silenceTimer.reset();
        return kResultOk;
    }
    // Silent input does not mean silent output yet, as the delay still gives out earlier sound.
    // The flags are passed on only once the timer, whose interval is the latency, is due.
    if (data.inputs[0].silenceFlags != 0) {
        if (silenceTimer.takeDue())
            data.outputs[0].silenceFlags = data.inputs[0].silenceFlags;
        else
            silenceTimer.advance(frames);
        return kResultOk;
    }
    data.outputs[0].silenceFlags = 0;
    // Sound has arrived, so the next silence has to be counted from its beginning.
    silenceTimer.reset();
    return kResultOk;
}

tresult PluginKmx::processBypassedPlain(ProcessData& data) {
    if (data.numInputs < 1 && data.numOutputs < 1) return kResultOk;
    float** inputs = channelsOf(data.inputs, data.numInputs, 0);
    float** outputs = channelsOf(data.outputs, data.numOutputs, 0);
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    float** processed = faderChannels();
    // Runs before the copy below for the sake of shared buffers, and only during a fade; after it
    // the algorithm rests.
    if (fader32->isFading()) accessor->process(inputs, processed, frames);
    const int32_t channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
    // With shared buffers the dry signal is already in place, and memcpy must not be given
    // overlapping memory.
    for (int32_t c = 0; c < channels; ++c)
        if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(frames));
    if (!fader32->isFading()) {
        // The app side leaves the outputs' flags as the host handed them over.
        if constexpr (!kAppSide) data.outputs[0].silenceFlags = data.inputs[0].silenceFlags;
        return kResultOk;
    }
    fader32->processWithSideChain(processed, outputs, outputs, frames);
    return kResultOk;
}

// ---- Messages

tresult PluginKmx::sendTextMessage(const char* id, const char* text) {
    // A null text is sent as an empty string; building a std::string from null would be undefined.
    const std::string narrow = text != nullptr ? text : "";
    // Each char becomes one 16-bit unit without any decoding, so callers should pass ASCII.
    const std::u16string wide(narrow.begin(), narrow.end());
    // The message id also serves as the attribute key, so the receiver looks the text up under the
    // id. sendIntMessage() does the same.
    return sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setString(id, wide.c_str()); }, kResultFalse);
}

tresult PluginKmx::sendIntMessage(const char* id, int64_t value) {
    return sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setInt(id, value); }, kResultFalse);
}

tresult PluginKmx::sendValueMessage(const char* id, double value) {
    // Here the attribute key is fixed and does not depend on the id, as in sendBinaryMessage()
    // with its own key.
    return sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setFloat(kValueKey, value); }, kResultFalse);
}

tresult PluginKmx::sendBinaryMessage(const char* id, const void* data, uint32_t size) {
    return sendPeerMessage(*this, id, [&](IAttributeList& a) { a.setBinary(kBinaryKey, data, size); }, kResultFalse);
}

// ---- State

bool PluginKmx::isProjectStateStream(IBStream* stream) {
    if (stream == nullptr) return false;
    void* answer = nullptr;
    // Streams need not offer attributes; one that does not is treated as no project state.
    if (stream->findInterface(IStreamAttributes::iid, &answer) != kResultOk || answer == nullptr) return false;
    auto* attributes = static_cast<IStreamAttributes*>(answer);
    bool project = false;
    if (IAttributeList* list = attributes->getAttributes()) {
        char16_t text[kStateTypeUnits] = {};
        if (list->getString("StateType", text, kStateTypeUnits) == kResultOk) {
            const size_t prefix = std::strlen(kProjectStateType);
            // Compares only the first 7 characters, so "Project" and any longer text beginning
            // with it both match. The zeroed buffer of 128 units keeps the comparison in range for
            // shorter texts.
            project = std::equal(kProjectStateType, kProjectStateType + prefix, text,
                                 [](char a, char16_t b) { return char16_t(a) == b; });
        }
    }
    // Gives back the reference obtained from findInterface(); no return may be placed between the
    // two.
    attributes->release();
    return project;
}

// Rounds a length up to whole units unless it exceeds one by no more than 5 percent of a unit.
// With a unit of 144, 300 is about 2.08 units and becomes 432, while 290 is about 2.01 and stays
// 290.
int32_t PluginKmx::alignStateSizeTo144(int32_t count) {
    const float x = float(count) / float(kStateLengthUnit);
    const float whole = std::trunc(x);
    constexpr float kTolerance = 0.05f;
    return x - whole > kTolerance ? (int32_t(whole) + 1) * kStateLengthUnit : count;
}

tresult PluginKmx::getState(IBStream* stream) {
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    int32_t id = 0, version = 0;
    // The old format is preferred; the current one is written when there is no old identity or the
    // old writer reports a failure.
    if (oldFormatIdentity(id, version) == kResultOk && writeOldFormatState(id, version, stream) == kResultOk)
        return kResultOk;
    IBStreamer streamer(stream);
    // The length is stored in units, not bytes: one kStateLengthUnit per parameter.
    // readCurrentState() divides by the same unit to get the number of records.
    streamer.writeInt32(accessor->getParameterCount() * kStateLengthUnit);
    accessor->writeState(stream);
    return kResultOk;
}

tresult PluginKmx::setState(IBStream* stream) {
    // Lets a host load state before setting up processing; setupProcessing() then carries the
    // loaded values into the algorithm it builds.
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    int32_t id = 0, version = 0;
    bool applied = false;
    if (oldFormatIdentity(id, version) == kResultOk) {
        IBStreamer streamer(stream);
        const int64_t start = streamer.tell();
        const tresult old = readOldFormatState(id, version, stream);
        // kResultFalse means that no chunk was recognized and the reader has sought back itself.
        // Other failures need the seek below.
        applied = old == kResultOk;
        // A damaged old-format state leaves the stream anywhere: start over for the current format.
        if (old != kResultOk && old != kResultFalse) streamer.seek(start, FStreamer::kSeekSet);
    }
    if (!applied && readCurrentState(stream) != kResultOk) return kResultFalse;
    // Set directly and not through setBypass(), so loading a state does not start a fade.
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kBypassThreshold ? 1 : 0;
    return kResultOk;
}

tresult PluginKmx::readCurrentState(IBStream* stream) {
    IBStreamer streamer(stream);
    int32_t count = 0;
    if (!streamer.readInt32(count) || count < 0) return kResultFalse;
    count = alignStateSizeTo144(count);
    // The records must be in the stream: a count beyond it is not a state of this format.
    const int64_t here = streamer.tell();
    // Seeking to the end is how the remaining size is found; the position is then restored for the
    // algorithm to read from.
    const int64_t end = streamer.seek(0, FStreamer::kSeekEnd);
    streamer.seek(here, FStreamer::kSeekSet);
    // The division drops a small excess left by the rounding. A negative `end` means the stream
    // cannot tell its size, and the check is skipped.
    if (end >= 0 && int64_t(count / kStateLengthUnit) * kStateRecordBytes > end - here) return kResultFalse;
    accessor->readState(stream, count);
    return kResultOk;
}

// ---- Old-format state (big-endian chunks)

namespace {

// Packs four characters with the first in the highest byte, so "KmxW" becomes 0x4B6D7857 and reads
// in order in a big-endian file. The array has a fifth place for the terminator, and the unsigned
// casts prevent sign extension.
constexpr int32_t fourChars(const char (&text)[5]) {
    return int32_t(uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
                   uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3])));
}

constexpr int32_t kHeaderMagic = fourChars("KmxW");
constexpr int32_t kChunkMagic = fourChars("CcnK");
constexpr int32_t kBankMagic = fourChars("FxBk");
constexpr int32_t kProgramMagic = fourChars("FxCk");
constexpr int32_t kOpaqueProgramMagic = fourChars("FPCh");
// Covers what follows the size field: the version and the bypass flag, 4 bytes each.
constexpr int32_t kHeaderSize = 8;
constexpr int32_t kHeaderVersion = 1;
constexpr int32_t kBankVersion = 2;
constexpr int32_t kProgramVersion = 1;
// Together with the 4-byte current program this makes 128, so bank headers of both versions are
// equally long.
constexpr int32_t kBankReservedBytes = 124;
constexpr int32_t kOldBankReservedBytes = 128; // banks before version 2 have no current program
constexpr int32_t kProgramNameBytes = 28;
/** Without a chunk magic first, detection looks at the word 16 bytes on. */
constexpr int32_t kDetectionSkipBytes = 12;

/** Bytes between the streamer's position and the stream's end; -1 when the stream cannot tell. */
int64_t bytesLeft(FStreamer& streamer) {
    const int64_t here = streamer.tell();
    const int64_t end = streamer.seek(0, FStreamer::kSeekEnd);
    streamer.seek(here, FStreamer::kSeekSet);
    return end >= 0 ? end - here : -1;
}

// Guards skips whose length comes from the stream: a negative count or one past the end fails
// without moving. When the end is unknown, the seek is made unchecked.
bool skipBytes(FStreamer& streamer, int64_t count) {
    const int64_t left = bytesLeft(streamer);
    if (count < 0 || (left >= 0 && count > left)) return false;
    streamer.seek(count, FStreamer::kSeekCurrent);
    return true;
}

/** A chunk whose size field reserves its place until endChunk patches it. */
class SizedChunk {
public:
    explicit SizedChunk(FStreamer& s) : streamer(s) {
        streamer.writeInt32(0);
        // Points just behind the size field, since the stored size does not include the field
        // itself.
        start = streamer.tell();
    }
    void end() {
        const int64_t finish = streamer.tell();
        // Goes back over the 4 bytes of the size field, patches it and returns to the end, so
        // writing can continue and an enclosing chunk measures correctly.
        streamer.seek(start - 4, FStreamer::kSeekSet);
        streamer.writeInt32(int32_t(finish - start));
        streamer.seek(finish, FStreamer::kSeekSet);
    }

private:
    // Only a reference, so the streamer has to outlive the chunk.
    FStreamer& streamer;
    int64_t start = 0;
};

} // namespace

tresult PluginKmx::writeOldFormatState(int32_t id, int32_t version, IBStream* stream) {
    IBStreamer streamer(stream, 1);
    streamer.writeInt32(kHeaderMagic);
    streamer.writeInt32(kHeaderSize);
    streamer.writeInt32(kHeaderVersion);
    streamer.writeInt32(accessor->getParameter(int32_t(bypassId)) > kBypassThreshold ? 1 : 0);

    streamer.writeInt32(kChunkMagic);
    SizedChunk bank(streamer);
    streamer.writeInt32(kBankMagic);
    streamer.writeInt32(kBankVersion);
    streamer.writeInt32(id);
    streamer.writeInt32(version);
    streamer.writeInt32(1); // programs
    streamer.writeInt32(0); // current program
    // One block of zeroes serves both the bank's reserved bytes (124) and the blank program name
    // (28), so it has to be as long as the longer.
    const uint8_t zeroes[kOldBankReservedBytes] = {};
    streamer.writeRaw(zeroes, kBankReservedBytes);

    const int32_t count = oldFormatParameterCount();
    streamer.writeInt32(kChunkMagic);
    SizedChunk program(streamer);
    streamer.writeInt32(kProgramMagic);
    streamer.writeInt32(kProgramVersion);
    streamer.writeInt32(id);
    streamer.writeInt32(version);
    streamer.writeInt32(count);
    streamer.writeRaw(zeroes, kProgramNameBytes);
    // Values carry no ids: the position is the parameter id, and readOldFormatProgram() relies on
    // that.
    for (int32_t i = 0; i < count; ++i)
        streamer.writeFloat(float(accessor->getParameter(i)));
    program.end();
    // With 10 parameters the program is 20 + 28 + 40 = 88 bytes. The bank is 24 + 124 bytes plus
    // the program with its magic and size, 96, which makes 244.
    bank.end();
    return kResultOk;
}

tresult PluginKmx::readOldFormatState(int32_t id, int32_t version, IBStream* stream) {
    IBStreamer streamer(stream, 1);
    int32_t word = 0;
    const int64_t headerStart = streamer.tell();
    if (streamer.readInt32(word) && word == kHeaderMagic) {
        int32_t size = 0, headerVersion = 0, bypass = 0;
        streamer.readInt32(size);
        // Counted from behind the size field, so a header longer than 8 bytes is accepted and its
        // extra part skipped.
        const int64_t headerEnd = streamer.tell() + size;
        streamer.readInt32(headerVersion);
        streamer.readInt32(bypass);
        const int64_t left = bytesLeft(streamer);
        // Checked before the parameter is touched or the position moved: the header must hold both
        // words and end inside the stream.
        if (size < kHeaderSize || (left >= 0 && headerEnd > streamer.tell() + left)) return kInternalError;
        if (accessor) accessor->setParameter(int32_t(bypassId), double(bypass));
        streamer.seek(headerEnd, FStreamer::kSeekSet);
    } else {
        streamer.seek(headerStart, FStreamer::kSeekSet);
    }

    const int64_t start = streamer.tell();
    streamer.readInt32(word);
    if (word != kChunkMagic) {
        uint8_t skipped[kDetectionSkipBytes];
        streamer.readRaw(skipped, kDetectionSkipBytes);
        int32_t kind = 0;
        streamer.readInt32(kind);
        // A lone program follows its 16-byte header and "FxCk" word.
        if (kind == kProgramMagic) return readOldFormatProgram(id, version, streamer);
        if (kind != kChunkMagic) {
            // No chunk here, which is not an error: setState() goes on to the current format.
            streamer.seek(start, FStreamer::kSeekSet);
            return kResultFalse;
        }
    }

    int32_t byteSize = 0, magic = 0, bankVersion = 0, fxId = 0, fxVersion = 0, programs = 0;
    streamer.readInt32(byteSize);
    streamer.readInt32(magic);
    // From here on the stream has claimed to be in the old format, so a mismatch counts as damage,
    // and setState() seeks back before trying the current format.
    if (magic != kBankMagic) return kInternalError;
    streamer.readInt32(bankVersion);
    streamer.readInt32(fxId);
    if (fxId != id) return kInternalError;
    streamer.readInt32(fxVersion);
    streamer.readInt32(programs);
    // Banks before version 2 do not store this, so their first program is taken.
    int32_t current = 0;
    if (bankVersion >= kBankVersion) streamer.readInt32(current);
    if (!skipBytes(streamer, bankVersion >= kBankVersion ? kBankReservedBytes : kOldBankReservedBytes))
        return kInternalError;

    for (int32_t p = 0; p < programs; ++p) {
        // Only the current program is applied. The loop still walks over those behind it, so a
        // damaged later one makes the whole read fail.
        if (p == current) {
            const tresult applied = readOldFormatProgram(id, version, streamer);
            if (applied != kResultOk) return applied;
            continue;
        }
        int32_t header[7] = {}; // magic, size, fx magic, version, fx id, fx version, count
        for (int32_t& field : header)
            streamer.readInt32(field);
        // An opaque program cannot be skipped by the sum below, which assumes 4 bytes for each
        // counted value.
        if (header[0] != kChunkMagic || header[2] == kOpaqueProgramMagic) return kInternalError;
        // Calculated in 64 bits: a count of 600,000,000 would need 2,400,000,000 bytes, more than
        // an int32_t can hold.
        if (!skipBytes(streamer, kProgramNameBytes + int64_t(header[6]) * 4)) return kInternalError;
    }
    return kResultOk;
}

// Reads one program chunk from its magic on and applies its values. The version is not compared,
// so programs of any version are accepted as long as the effect id matches.
tresult PluginKmx::readOldFormatProgram(int32_t id, int32_t, FStreamer& streamer) {
    int32_t magic = 0, byteSize = 0, fxMagic = 0, programVersion = 0, fxId = 0, fxVersion = 0, count = 0;
    streamer.readInt32(magic);
    if (magic != kChunkMagic) return kInternalError;
    streamer.readInt32(byteSize);
    streamer.readInt32(fxMagic);
    if (fxMagic == kOpaqueProgramMagic) return kInternalError;
    streamer.readInt32(programVersion);
    streamer.readInt32(fxId);
    if (fxId != id) return kInternalError;
    streamer.readInt32(fxVersion);
    streamer.readInt32(count);
    if (count < 0 || !skipBytes(streamer, kProgramNameBytes)) return kInternalError;
    // Values name parameters by position: only positions that are ids of the table are applied.
    for (int32_t i = 0; i < count && i < oldFormatParameterBound(); ++i) {
        float value = 0.0f;
        streamer.readFloat(value); // a short stream gives 0
        // Ids may have gaps. With ids 0, 1 and 5, the values at positions 2 to 4 are read to keep
        // the place in the stream, but dropped.
        const Param::ParameterDescriptor* descriptor = parameterInfo.descriptorOf(uint32_t(i));
        if (!accessor || descriptor == nullptr) continue;
        // A value the descriptor does not accept is passed over, and the parameter keeps what it
        // had.
        if (const auto checked = descriptor->storedValue(value)) accessor->setParameter(i, *checked);
    }
    return kResultOk;
}

// Gives the highest id in the table plus one: ids 0, 3 and 7 give 8, an empty table gives 0. It
// limits the reading loop, so a huge count in the stream costs no time.
int32_t PluginKmx::oldFormatParameterBound() const {
    int32_t bound = 0;
    for (int32_t i = 0; i < parameterInfo.count(); ++i)
        bound = std::max(bound, int32_t(parameterInfo.table()[i].id) + 1);
    return bound;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
