/*
 * Feeds parameter changes to the EQ algorithm through its accessor and reports meters and spectra
 * back. On the audio thread applyInputParameterChanges hands over new values and then, if the host
 * gave an output list, calls writeOutputParameterChanges. A spectrum travels on in two steps: the
 * audio thread marks the buffer as waiting, and onIdle sends it and releases the buffer.
 */
#include "brimvale/effects/pluginset/eq/HighEndEQKmx.h"

#include "brimvale/effects/pluginset/eq/HighEndEQAcc.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;

constexpr int32_t kOutputMeterIds[kOutputMeterCount] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};

} // namespace

FUnknown* HighEndEQKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new HighEndEQKmx());
}

HighEndEQKmx::HighEndEQKmx()
    : PluginKmxVu(kEQTable, kEQRows), spectrum(std::make_unique<float[]>(kSpectrumValues)) {
    mapping.configure(0.0, 1.0, kMinFrequency, kMaxFrequency, kMidNormalized, kMidFrequency);
}

HighEndEQKmx::~HighEndEQKmx() = default;

tresult HighEndEQKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmx::initialize(context);
    if (result != kResultOk) return result;
    controllerClass_ = kHighEndEQControllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    setOutputMeterParameters(kOutputMeterIds, kOutputMeterCount);
    outputMaxId = kOutputMaxLevelId;
    outputMetersOn = true;
    registerIdleHandler();
    return kResultOk;
}

tresult HighEndEQKmx::terminate() {
    unregisterIdleHandler();
    return PluginKmx::terminate();
}

tresult HighEndEQKmx::setState(IBStream* stream) {
    const tresult result = PluginKmx::setState(stream);
    // Reads the switch back from the accessor, so the flag matches what is held there even when
    // loading failed.
    if (accessor) spectrumShown = accessor->getParameter(kShowSpectrumId) >= kOn ? 1 : 0;
    return result;
}

void HighEndEQKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(std::make_unique<Algo32::HighEndEQAcc>(processSetup_.maxSamplesPerBlock,
                                                                         double(float(processSetup_.sampleRate))));
    // The arrangement comes first: a changed channel count makes the algorithm rebuild its bands
    // with their start values, which would wipe out defaults applied earlier.
    reapplyArrangement();
    applyDefaultValues();
}

double HighEndEQKmx::plainValue(uint32_t id, double normalized) {
    // A normalized 0.5 becomes 1000 Hz, the middle set in the constructor.
    if (isFrequencyId(id)) return double(float(mapping.toPlain(normalized)));
    if (id == uint32_t(kShowSpectrumId)) return normalized;
    return parameterInfo.denormalize(id, normalized);
}

void HighEndEQKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        int32_t offset = 0;
        ParamValue value = 0;
        // Only the last point of each queue is used, without its offset, so a change applies to
        // the whole block.
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        const ParamId id = queue->parameterId();
        // Comes before the accessor check so that bypass works without an algorithm.
        if (id == bypassId) setBypass(value);
        if (!accessor) continue;
        if (id == uint32_t(kShowSpectrumId)) spectrumShown = value >= kOn ? 1 : 0;
        accessor->setParameter(int32_t(id), plainValue(id, value));
    }
    if (data.outputParameterChanges != nullptr) writeOutputParameterChanges(data.outputParameterChanges);
}

void HighEndEQKmx::writeOutputParameterChanges(IParameterChanges* changes) {
    if (!meterTimer.takeDue()) return;
    // Switching the spectrum off stops new ones, but one already waiting is still sent.
    if (accessor && spectrumShown != 0 && !spectrumPending.load(std::memory_order_acquire)) {
        accessor->getData(kSpectrumQueryKey, spectrum.get(), 0);
        spectrumPending.store(true, std::memory_order_release);
    }
    writeMeterValues(changes);
}

void HighEndEQKmx::onIdle() {
    if (!spectrumPending.load(std::memory_order_acquire)) return;
    sendBinaryMessage(kSpectraMessage, spectrum.get(), uint32_t(sizeof(float) * kSpectrumValues));
    // Cleared after sending, since from here on the audio thread may write to the buffer again.
    spectrumPending.store(false, std::memory_order_release);
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
