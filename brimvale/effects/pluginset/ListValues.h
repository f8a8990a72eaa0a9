#pragma once
// List values of an effect controller's list rows.

#include <cstdint>
#include <initializer_list>

#include "brimvale/sdk/pluginset/ControllerValueList.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

/** The texts (null-terminated) of one list row. */
struct ListTexts {
    uint32_t id;
    const char* const* texts;
};

/** One string-list value per list row that has texts, at the default's index. */
void addListValues(Kmx::ControllerValueList& values, const Param::ParameterDescriptor* rows, int32_t count,
                   std::initializer_list<ListTexts> lists);

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
