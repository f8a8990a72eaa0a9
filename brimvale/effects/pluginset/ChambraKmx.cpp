/*
 * Carries out the reverb's audio-side work: host calls for set-up, buses, parameters and state end
 * as normalized values on one accessor, which wraps the algorithm. The accessor is missing when
 * its buffers cannot be allocated, so several methods make it on demand and test it again before
 * use. setState sorts a stream into an older chunk or a record state; chunks go to the unit data,
 * which hands texts back to the import methods here. Those and setActive also send messages to the
 * controller.
 */
#include "brimvale/effects/pluginset/ChambraKmx.h"

#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/effects/pluginset/ChambraUnitData.h"
#include "brimvale/effects/pluginset/ChambraValueMapping.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/sdk/kmx/AudioBus.h"
#include "brimvale/sdk/kmx/IProgramListData.h"
#include "brimvale/sdk/pluginset/ISuspendable.h"
#include "brimvale/sdk/pluginset/PeerMessage.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr int32_t kChunkSecondLookSkip = 12; // the second look for a chunk is at byte 16
constexpr int32_t kBigEndian = 1;
constexpr double kSwitchThreshold = 0.5;

// Masks are compared whole. 0 is not among them, so a bus that is absent or cannot be read counts
// as not stereo.
const SpeakerArrangement kStereoLike[] = {3, 7, 12, 15, 48, 192, 259, 1536, 0x80000};

} // namespace

// The unit data calls back through lambdas that hold this object's address. Both import methods
// are virtual, so a derived class's override is the one reached.
ChambraKmx::ChambraKmx()
    : PluginKmxVu(ChambraTables::parameters(), ChambraTables::kParameterCount),
      unitData(new ChambraUnitData([this](const char* d, int32_t n) { importProgramText(d, n); },
                                   [this](const char* d, int32_t n) { importBankText(d, n); })) {}

ChambraKmx::~ChambraKmx() {
    unitData->release();
}

tresult ChambraKmx::findInterface(const FUID& iid, void** obj) {
    const bool withheld = (!kReadsOlderPresets && iid == IProgramListData::iid) ||
                          (!kOffersIdleAndSuspend && (iid == ISuspendable::iid || iid == IIdleHandler::iid));
    if (withheld) {
        if (obj != nullptr) *obj = nullptr;
        return kNoInterface;
    }
    if (iid == IProgramListData::iid) return unitData->findInterface(iid, obj);
    return PluginKmxVu::findInterface(iid, obj);
}

tresult ChambraKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmxVu::initialize(context);
    // In the app build a failed base call still gets buses and meters, and its result is returned
    // at the end.
    if (kBusesOnlyAfterBaseInitialize && result != kResultOk) return result;
    if constexpr (!kBusesOnlyAfterBaseInitialize) controllerClass_ = kControllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    outputMetersOn = true;
    int32_t ids[ChambraTables::kMeterChannels];
    for (int32_t c = 0; c < ChambraTables::kMeterChannels; ++c)
        ids[c] = ChambraTables::kFirstMeterId + c;
    setOutputMeterParameters(ids, ChambraTables::kMeterChannels);
    outputMaxId = ChambraTables::kMaxMeterId;
    return result;
}

ChambraAcc* ChambraKmx::chambraAccessor() const {
    return accessor ? dynamic_cast<ChambraAcc*>(accessor->algo32Accessor()) : nullptr;
}

void ChambraKmx::createAlgorithm() {
    // Releasing first means a failed allocation leaves no accessor at all, which callers test for,
    // and not one built for the old block size.
    releaseAlgorithm();
    auto made = std::make_unique<ChambraAcc>(processSetup_.maxSamplesPerBlock, float(processSetup_.sampleRate));
    if (!made->hasAlgorithm()) return; // without its buffers the effect makes no processor
    accessor = Accessor::forFloat(std::move(made));
    reapplyArrangement();
    applyDefaultValues();
}

void ChambraKmx::applyDefaultValues() {
    if (!accessor) return;
    for (int32_t i = 0; i < parameterCount; ++i) {
        const Descriptor* d = parameterInfo.descriptorAt(i);
        if (d == nullptr) continue;
        // Mapped rows hold display values (seconds, percent).
        const double normalized = ChambraValueMapping::isMapped(d->id)
                                      ? ChambraValueMapping::toNormalized(d->id, d->defaultValue)
                                      : parameterInfo.normalize(d->id, d->defaultValue);
        accessor->setParameter(int32_t(d->id), normalized);
    }
}

void ChambraKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        const ParamId id = queue->parameterId();
        int32_t offset = 0;
        ParamValue value = 0;
        // Only a queue's last point counts: with points at offsets 0, 64 and 128 the whole block
        // takes the value from 128.
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        // Bypass goes to both the base and the accessor; takeBypassFromAccessor reads the
        // accessor's copy back after a state is loaded.
        if (id == bypassId) setBypass(value);
        if (accessor) accessor->setParameter(int32_t(id), value);
    }
    if (data.outputParameterChanges != nullptr && meterTimer.takeDue()) writeMeterValues(data.outputParameterChanges);
}

tresult ChambraKmx::setupProcessing(ProcessSetup& setup) {
    // Compared before the base call, which may replace processSetup_ and the accessor. Going from
    // 512 to 1024 samples at an unchanged 44100 makes both flags true, and the synth build sends
    // the rate here; a changed rate is not sent here.
    const bool rebuilt = setup.maxSamplesPerBlock != processSetup_.maxSamplesPerBlock || !accessor;
    const bool sameRate = setup.sampleRate == processSetup_.sampleRate;
    const tresult result = PluginKmxVu::setupProcessing(setup);
    if (result != kResultOk) return result;
    if (!accessor) return kResultFalse; // the reverb's buffers could not be allocated
    if (kAddsRateMessageOnRebuild && rebuilt && sameRate) sendValueMessage(kSampleRateMessage, setup.sampleRate);
    // createAlgorithm does not set the process mode, so it is passed on at each successful set-up.
    accessor->setParameter(Chambra::kProcessMode, double(setup.processMode));
    return result;
}

// ---- Buses

bool ChambraKmx::isStereoLike(SpeakerArrangement arrangement) {
    for (SpeakerArrangement known : kStereoLike)
        if (arrangement == known) return true;
    return false;
}

tresult ChambraKmx::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) {
    if (!accessor) createAlgorithm();
    const SpeakerArrangement input = numIns >= 1 && inputs != nullptr ? inputs[0] : 0;
    const SpeakerArrangement output = numOuts >= 1 && outputs != nullptr ? outputs[0] : 0;
    if (input == output && (input == kStereo || input == kQuad)) {
        applyArrangementToBuses(inputs, numIns, outputs, numOuts);
        reapplyArrangement();
        return kResultOk;
    }
    // The input alone decides. Input 12 with output 15 puts stereo on the buses of both
    // directions; input 51 with output 3 puts quad on both. A missing input reads as 0 and gives
    // quad.
    const SpeakerArrangement chosen = isStereoLike(input) ? kStereo : kQuad;
    for (int32_t direction : {kInput, kOutput}) {
        BusList* list = buses_.choose(kAudio, direction);
        for (int32_t i = 0; list != nullptr && i < list->count(); ++i)
            if (auto* bus = dynamic_cast<AudioBus*>(list->at(i))) bus->setArrangement(chosen);
    }
    reapplyArrangement();
    return kResultFalse;
}

bool ChambraKmx::hasSurroundBuses() {
    SpeakerArrangement in = 0, out = 0;
    if (busArrangementOf(kInput, 0, in) != kResultOk) in = 0;
    if (busArrangementOf(kOutput, 0, out) != kResultOk) out = 0;
    // One stereo-like side is enough for false: 3 in and 51 out gives false, 51 on both gives
    // true.
    return !(isStereoLike(in) || isStereoLike(out));
}

tresult ChambraKmx::setActive(bool state) {
    const tresult result = PluginKmxVu::setActive(state);
    // Sent on activation and deactivation alike, whatever the base returned.
    const int64_t surround = hasSurroundBuses() ? 1 : 0;
    sendPeerMessage(
        *this, kChannelSetupMessage, [&](IAttributeList& a) { a.setInt(kSurroundAttribute, surround); }, kResultOk);
    return result;
}

// ---- State

void ChambraKmx::takeBypassFromAccessor() {
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kSwitchThreshold ? 1 : 0;
}

// Needs an accessor, which both setState methods make sure of first. The length is consumed here,
// so readState begins right after it.
tresult ChambraKmx::readRecordState(IBStream* stream, bool textOtherwise) {
    IBStreamer streamer(stream);
    int32_t length = 0;
    if (!streamer.readInt32(length)) return kResultFalse;
    length = alignStateSizeTo144(length);
    const bool records = length == 3500 || length == 3600 || length == 3640 || length == 3744;
    // With textOtherwise a length outside the four known ones becomes the text marker; without it
    // the aligned length is passed as it stands.
    accessor->readState(stream, records || !textOtherwise ? length : ChambraAcc::kTextState);
    takeBypassFromAccessor();
    return kResultOk;
}

tresult ChambraKmx::setState(IBStream* stream) {
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    if constexpr (!kReadsOlderPresets) return readRecordState(stream, false);
    IBStreamer streamer(stream, kBigEndian);
    const int64_t start = streamer.tell();
    int32_t magic = 0;
    streamer.readInt32(magic);
    // The first look has consumed 4 bytes, so skipping 12 lands on byte 16.
    if (magic != ChambraUnitData::kChunkMagic && streamer.seek(kChunkSecondLookSkip, FStreamer::kSeekCurrent) >= 0)
        streamer.readInt32(magic);
    // readChunk gets the stream just behind the magic, 4 or 20 bytes from the start.
    if (magic == ChambraUnitData::kChunkMagic) return unitData->readChunk(stream) ? kResultOk : kResultFalse;
    // Without the return to the start the record length would be read from the middle of the data.
    streamer.seek(start, FStreamer::kSeekSet);
    return readRecordState(stream, false);
}

// ---- Older texts

void ChambraKmx::importProgramText(const char* data, int32_t size) {
    if (!accessor) createAlgorithm();
    if (ChambraAcc* acc = chambraAccessor()) acc->applyProgramText(data, size);
    // Sent even when no accessor could be made, so the controller still gets the values.
    sendPeerMessage(
        *this, kPresetMessage, [&](IAttributeList& a) { a.setBinary(kValuesAttribute, data, uint32_t(size)); },
        kResultFalse);
}

void ChambraKmx::importBankText(const char* data, int32_t size) {
    if (!accessor) createAlgorithm();
    if (ChambraAcc* acc = chambraAccessor()) acc->applyBankText(data, size);
    sendPeerMessage(
        *this, kBankMessage, [&](IAttributeList& a) { a.setBinary(kValuesAttribute, data, uint32_t(size)); },
        kResultFalse);
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
