#pragma once
// The wrapped multi delay: the effect set's multi delay as an engine insert.

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"
#include "sonvar/effects/InternalKMX3EditWrapper.h"
#include "brimvale/effects/pluginset/delays/MultiDelayController.h"
#include "brimvale/effects/pluginset/delays/MultiDelayKmx.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

class HMultiDelay final : public InternalKMX3AlgoWrapper<Brimvale::PluginSet::DelaysPlugin::MultiDelayKmx> {
public:
    static constexpr const Brimvale::FUID& iid = kMultiDelayProcessorClassId;
    static Brimvale::FUnknown* createInstance(void* context);
};

class HMultiDelayController final
    : public InternalKMX3EditWrapper<Brimvale::PluginSet::DelaysPlugin::MultiDelayController,
                                     kMultiDelayProcessorClassId> {
public:
    static Brimvale::FUnknown* createInstance(void* context);
    HMultiDelayController();
};

/** The multi delay's parameter list: 12 entries once built. */
WrappedModuleParameters& multiDelayModuleParameters();
/** The first entry of the multi delay's list with `id`, or null. */
const ParameterDef* findMultiDelayParameterDef(int32_t id);
/** "Multi Delay" and "Multi Delay Controller"; builds the module's list (once). */
Brimvale::Kmx::IPluginFactory* createMultiDelayModuleFactory();

} // namespace Sonvar
