/*
 * Sets up the phaser's processor: initialize names the controller class and adds the buses once
 * the base has succeeded, and createAlgorithm builds a PhaserImp for the current processing
 * set-up.
 */
#include "brimvale/effects/pluginset/phaser/PhaserKmx.h"

#include <memory>

#include "brimvale/effects/pluginset/phaser/PhaserImp.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"

namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

FUnknown* PhaserKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new PhaserKmx());
}

PhaserKmx::PhaserKmx() : PluginKmx(kPhaserTable, kPhaserRows) {}

tresult PhaserKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmx::initialize(context);
    if (result != kResultOk) return result;
    controllerClass_ = kPhaserControllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    addAudioInput(u"Aux In", kStereo, kAux);
    setSideChainSupported(true);
    return kResultOk;
}

void PhaserKmx::createAlgorithm() {
    releaseAlgorithm();
    // The rate passes through float, so digits beyond float precision are gone before the
    // algorithm sees it.
    accessor = Accessor::forFloat(std::make_unique<Algo32::PhaserImp>(processSetup_.maxSamplesPerBlock,
                                                                      double(float(processSetup_.sampleRate))));
    // The new accessor has to be in place first: the arrangement and the default values are
    // applied to it, not to the one released above.
    reapplyArrangement();
    applyDefaultValues();
}

} // namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE
