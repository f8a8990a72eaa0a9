/*
 * Creates the gate's accessor, gives it its starting values and sends its meters to the host. The
 * accessor exists only once createAlgorithm has run, so writeMeterValues checks for it. The filter
 * frequency goes through a skewed mapping that the constructor sets up.
 */
#include "brimvale/effects/pluginset/ChannelGateKmx.h"

#include <memory>

#include "brimvale/effects/pluginset/ChannelGateAlgo.h"
#include "brimvale/effects/pluginset/ChannelGateImp.h"
#include "brimvale/effects/pluginset/ChannelGateTable.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kFilterMidHz = 1000.0;
constexpr double kDefaultHold = 1.0;
constexpr double kDefaultRms = 80.0;

} // namespace

FUnknown* ChannelGateKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new ChannelGateKmx());
}

ChannelGateKmx::ChannelGateKmx()
    : DynamicsKmx(kChannelGateTable, kChannelGateRows, kChannelGateControllerId,
                  {kGateFirstInputMeter, kGateFirstOutputMeter, kGateInputMax, kGateOutputMax, -1, true}) {
    // Index 10 is a position in the table, not an id: that row has id 11 and runs from 50 to 20000
    // Hz. The mapping puts 1000 Hz at normalized 0.5.
    const ParameterDescriptor& row = kChannelGateTable[10];
    frequencyMapping.configure(0.0, 1.0, row.minimum, row.maximum, 0.5, kFilterMidHz);
}

void ChannelGateKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor =
        Accessor::forFloat(std::make_unique<ChannelGateImp>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
    // Set after applyDefaultValues, so that these two values are the ones that stand.
    accessor->setParameter(ChannelGateAlgo::kHold, kDefaultHold);
    accessor->setParameter(ChannelGateAlgo::kRms, kDefaultRms);
    followLatencyParameter(kLiveId);
}

tresult ChannelGateKmx::setState(IBStream* stream) {
    const tresult result = DynamicsKmx::setState(stream);
    // Taken after the base has read the stream, and also when the base reports a failure.
    takeLatencyValue();
    return result;
}

double ChannelGateKmx::plainValue(uint32_t id, double normalized) {
    return id == kFilterFrequencyId ? frequencyMapping.toPlain(normalized) : DynamicsKmx::plainValue(id, normalized);
}

void ChannelGateKmx::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    PluginKmxVu::writeMeterValues(changes);
    addPoint(changes, kGateState, accessor->getParameter(kGateState));
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
