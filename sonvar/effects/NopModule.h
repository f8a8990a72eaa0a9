#pragma once
// "None": the empty insert, which leaves the bus signal as it is.

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

/** Applies no change, sends nothing and does not touch the block. */
class NopProcessor final : public EffectModuleProcessor {
    BRIMVALE_CLASS(NopProcessor, EffectModuleProcessor)
public:
    static Brimvale::FUnknown* createInstance(void* context);

    NopProcessor();

    /** Its class id and the effect-module id answer the processor; else the base's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    int32_t processBlock(BlockContext&) override { return 0; }
    int32_t applyInputParameterChanges(BlockContext& context) override { return context.processData.numSamples; }
    void setParameterValue(int32_t, double) override {}
    int32_t process(BlockContext&) override { return 0; }
};

/** No parameters. */
class NopController final : public ModuleController {
    BRIMVALE_CLASS(NopController, ModuleController)
public:
    static Brimvale::FUnknown* createInstance(void* context);

    NopController();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
};

/** "None" and "None Controller". */
Brimvale::Kmx::IPluginFactory* createNoneModuleFactory();

} // namespace Sonvar
