#include "brimvale/effects/pluginset/delays/MultiDelayKmx.h"

#include <memory>

#include "brimvale/effects/pluginset/delays/MultiDelayImp.h"
#include "brimvale/effects/pluginset/delays/MultiDelayTable.h"

namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr SpeakerArrangement kMono = 1;

} // namespace

FUnknown* MultiDelayKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new MultiDelayKmx());
}

MultiDelayKmx::MultiDelayKmx() : PluginKmx(kMultiDelayTable, kMultiDelayRows) {}

tresult MultiDelayKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmx::initialize(context);
    if (result != kResultOk) return result;
    controllerClass_ = kMultiDelayControllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    addAudioInput(u"Aux In", kMono, kAux);
    setSideChainSupported(true);
    return kResultOk;
}

void MultiDelayKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(std::make_unique<Algo32::MultiDelayImp>(processSetup_.maxSamplesPerBlock,
                                                                          double(float(processSetup_.sampleRate))));
    reapplyArrangement();
    applyDefaultValues();
}

tresult MultiDelayKmx::fallbackArrangement(SpeakerArrangement, SpeakerArrangement& in, SpeakerArrangement& out,
                                           SpeakerArrangement& sideChain) {
    in = out = kStereo;
    sideChain = kMono;
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE
