/*
 * Drives a BWLimiterAcc through the accessor held by DynamicsKmx and sends its meters to the host.
 * createAlgorithm() builds a new accessor from the current process setup and brings it to its
 * starting state. After that, the meter timer decides which output calls write values.
 */
#include "brimvale/effects/pluginset/ChannelBWLimiterKmx.h"

#include <memory>

#include "brimvale/effects/pluginset/BWLimiterAcc.h"
#include "brimvale/effects/pluginset/BWLimiterTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

FUnknown* ChannelBWLimiterKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new ChannelBWLimiterKmx());
}

ChannelBWLimiterKmx::ChannelBWLimiterKmx()
    : DynamicsKmx(kBWLimiterTable, kBWLimiterRows, kBWLimiterControllerId,
                  {kLimiterFirstInputMeter, kLimiterFirstOutputMeter, kLimiterInputMax, kLimiterOutputMax,
                   kLimiterReduction, true, kLimiterReductionMax, false}) {
    reductionMeter.setup(processSetup_.sampleRate);
}

void ChannelBWLimiterKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor =
        Accessor::forFloat(std::make_unique<BWLimiterAcc>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
    // Set after applyDefaultValues() so that these starting values have the last word.
    accessor->setParameter(kLimiterRelease, kInitialReleaseMs);
    accessor->setParameter(kLimiterLink, 1.0);
    // Oversampled metering stays off until a stored state or the host turns it on.
    accessor->setParameter(kLimiterOversample, 0.0);
}

void ChannelBWLimiterKmx::setBypass(double value) {
    changeBypass(value);
}

void ChannelBWLimiterKmx::writeOutputParameterChanges(IParameterChanges* changes) {
    if (meterTimer.takeDue()) writeMeterValues(changes);
}

void ChannelBWLimiterKmx::writeMeterValues(IParameterChanges* changes) {
    // Output calls can come before an accessor exists or without a change list; both are skipped
    // quietly.
    if (!accessor || changes == nullptr) return;
    writeLevels(changes, kInput, inputMeterIds, inputMaxId);
    writeLevels(changes, kOutput, outputMeterIds, outputMaxId);
    // The maximum's range goes in before the display's: 60 dB, then 40 dB. Swapped, they would
    // still compile and scale both meters wrongly.
    writeReduction(changes, accessor->getParameter(kLimiterReduction), kLimiterMaximumRangeDb,
                   kLimiterReductionRangeDb);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
