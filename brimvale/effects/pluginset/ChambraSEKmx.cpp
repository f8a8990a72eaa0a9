/*
 * Fits the reverb's processor to the smaller edition with its own controller id, a state reader
 * that also takes text, and an algorithm switched to the edition.
 */
#include "brimvale/effects/pluginset/ChambraSEKmx.h"

#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

FUnknown* ChambraSEKmx::createInstance(void*) {
    return static_cast<Kmx::IAudioProcessor*>(new ChambraSEKmx());
}

tresult ChambraSEKmx::initialize(FUnknown* context) {
    const tresult result = ChambraKmx::initialize(context);
    if (kBusesOnlyAfterBaseInitialize && result != kResultOk) return result;
    // Set after the base initialize, which in the app build writes the full controller's id.
    controllerClass_ = kSEControllerId;
    return result;
}

tresult ChambraSEKmx::setState(IBStream* stream) {
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    // No older chunk is looked for; an unknown length means a text state.
    return readRecordState(stream, true);
}

void ChambraSEKmx::createAlgorithm() {
    ChambraKmx::createAlgorithm();
    if (!accessor) return;
    // The base has already applied the defaults, so the edition must be set before the time is
    // sent again.
    accessor->setParameter(Chambra::kEdition, double(Chambra::kEditionSE));
    // The defaults went in before the size followed the time: the time again sets the size.
    if (const auto* entries = accessor->getParameterEntries())
        accessor->setParameter(Chambra::kTime, entries[Chambra::kTime].value);
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
