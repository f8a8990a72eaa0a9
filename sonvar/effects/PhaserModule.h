#pragma once
// The wrapped phaser: the effect set's phaser as an engine insert, its rate on an exponential
// curve in the engine and a linear one in the plug-in.

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"
#include "sonvar/effects/InternalKMX3EditWrapper.h"
#include "brimvale/effects/pluginset/phaser/PhaserController.h"
#include "brimvale/effects/pluginset/phaser/PhaserKmx.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

/** The rate (id 1) between the two normalisations: plain = the plug-in record's linear range
    0.01..10, or the engine's exponential type. Unchanged before the first phaser controller
    exists (the rate index is -1) and for every other id. */
double phaserRateToEngine(int32_t id, double value);
double phaserRateToPlugin(int32_t id, double value);
/** The rate's index in the module's list; -1 before the first controller. */
int32_t phaserRateIndex();

class HPhaserKmx final : public InternalKMX3AlgoWrapper<Brimvale::PluginSet::PhaserPlugin::PhaserKmx> {
public:
    static constexpr const Brimvale::FUID& iid = kPhaserProcessorClassId;
    static Brimvale::FUnknown* createInstance(void* context);

    double toEngineValue(int32_t id, double value) override { return phaserRateToEngine(id, value); }
    double toPluginValue(int32_t id, double value) override { return phaserRateToPlugin(id, value); }
};

class HPhaserController final
    : public InternalKMX3EditWrapper<Brimvale::PluginSet::PhaserPlugin::PhaserController, kPhaserProcessorClassId> {
public:
    static Brimvale::FUnknown* createInstance(void* context);
    HPhaserController();

    /** Remembers the rate's index. */
    void onParameterTableBuilt() override;
    double toEngineValue(int32_t id, double value) override { return phaserRateToEngine(id, value); }
    double toPluginValue(int32_t id, double value) override { return phaserRateToPlugin(id, value); }
};

/** The phaser's parameter list: 13 entries once the first controller is made. */
WrappedModuleParameters& phaserModuleParameters();
/** "Phaser" and "Phaser Controller"; adjusts the synth side's phaser records and its fade time. */
Brimvale::Kmx::IPluginFactory* createPhaserModuleFactory();

} // namespace Sonvar
