#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/IPluginBase.h"
#include "brimvale/sdk/pluginset/IPluginPresetCompatibility.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The effect set's preset-compatibility class: it answers from the process-wide records
    (PlugPresetComp) that the set's factory collected. */
class PluginPresetCompatibility final : public FObject, public IPluginBase, public IPluginPresetCompatibility {
    BRIMVALE_CLASS(PluginPresetCompatibility, FObject)
public:
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    int32_t compatibilityCount() override;
    /** The record with the set's vendor text. */
    tresult compatibilityInfo(int32_t index, PresetCompatibilityInfo& info) override;

    /** The records' count. */
    int32_t recordCount() const;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
