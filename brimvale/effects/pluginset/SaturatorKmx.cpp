/*
 * Sets up the processor side of a saturation effect: stereo buses, meters on the output only, and
 * a fresh algorithm whenever the set-up asks for one.
 */
#include "brimvale/effects/pluginset/SaturatorKmx.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

SaturatorKmx::SaturatorKmx(const SaturatorEffect& saturator)
    : PluginKmxVu(saturator.parameters.data(), saturator.parameterCount()), effect(saturator) {
    setLatencyCompensatedBypass(false);
}

tresult SaturatorKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmxVu::initialize(context);
    controllerClass_ = effect.controllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    inputMetersOn = false;
    outputMetersOn = true;
    reductionMeterOn = false;
    int32_t ids[SaturatorEffect::kMeterChannels];
    // The meter ids are consecutive, so the first one gives the rest: 8 to 19 for tape, 6 to 17
    // for tube.
    for (int32_t c = 0; c < SaturatorEffect::kMeterChannels; ++c)
        ids[c] = effect.firstMeterId + c;
    setOutputMeterParameters(ids, SaturatorEffect::kMeterChannels);
    outputMaxId = effect.maxMeterId;
    return result;
}

void SaturatorKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(makeAccessor(processSetup_.maxSamplesPerBlock, float(processSetup_.sampleRate)));
    // The arrangement and the default values go to the accessor just made, so both calls must
    // follow its assignment.
    reapplyArrangement();
    applyDefaultValues();
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
