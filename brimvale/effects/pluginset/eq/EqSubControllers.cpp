/*
 * Passes a main parameter's value to the band that has the same id, going through the bands in
 * kBandNames order and skipping those without a controller or value list.
 */
#include "brimvale/effects/pluginset/eq/EqSubControllers.h"

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/eq/EqBandTables.h"
#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

int32_t EqSubControllers::copyValue(Binding::IValue2* value) const {
    if (value == nullptr) return 0;
    for (const char* name : kBandNames) {
        Kmx::EditController2* band = find(name);
        Kmx::ControllerValueList* values = band != nullptr ? band->valueList() : nullptr;
        Binding::IValue2* target = values != nullptr ? values->find(value->getId()) : nullptr;
        if (target == nullptr) continue;
        target->setNormalizedEx(value->getNormalized(), false);
        // The band tables share no ids, so the first match is the only one; 17, for example, is
        // only in band 1.
        return 1;
    }
    return 0;
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
