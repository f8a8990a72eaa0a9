#pragma once
// The EQ's band sub-controllers by name.

#include "brimvale/sdk/pluginset/SubControllers.h"

namespace Brimvale::Binding {
class IValue2;
}

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

/** "EqBand1" to "EqBand4", made on first request. Controller thread. */
class EqSubControllers final : public Kmx::SubControllers {
public:
    /** The value's normalized value, without notification, to the first band that has its id;
        answers 1 when one had it, else 0. */
    int32_t copyValue(Binding::IValue2* value) const;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
