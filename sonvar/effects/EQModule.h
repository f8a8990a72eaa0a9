#pragma once
// The wrapped four-band EQ ("Veritone"): the effect set's EQ as an engine insert.

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"
#include "sonvar/effects/InternalKMX3EditWrapper.h"
#include "brimvale/effects/pluginset/eq/HighEndEQController.h"
#include "brimvale/effects/pluginset/eq/HighEndEQKmx.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

/** The EQ computes and sends no level meters inside the engine. */
class HHighEndEQKmx final : public InternalKMX3AlgoWrapper<Brimvale::PluginSet::HighendEQPlugin::HighEndEQKmx> {
public:
    static constexpr const Brimvale::FUID& iid = kEQProcessorClassId;
    static Brimvale::FUnknown* createInstance(void* context);

    /** The wrapper's, then the meters off whatever it answered. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
};

class HHighEndEQController final
    : public InternalKMX3EditWrapper<Brimvale::PluginSet::HighendEQPlugin::HighEndEQController, kEQProcessorClassId> {
public:
    static Brimvale::FUnknown* createInstance(void* context);
    HHighEndEQController();
};

/** The EQ's parameter list: 41 entries once built. */
WrappedModuleParameters& eqModuleParameters();
/** The first entry of the EQ's list with `id`, or null. */
const ParameterDef* findEQParameterDef(int32_t id);
/** "Veritone" and "Veritone Controller"; adjusts the synth side's EQ records and builds the
    module's list (once). */
Brimvale::Kmx::IPluginFactory* createEQModuleFactory();

} // namespace Sonvar
