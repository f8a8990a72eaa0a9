#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The effect set's preset-compatibility class: it answers from the process-wide records
    (PlugPresetComp) that the set's factory collected. */
class PluginPresetCompatibility final : public FObject {
    BRIMVALE_CLASS(PluginPresetCompatibility, FObject)
public:
    /** The records' count. */
    int32_t recordCount() const;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
