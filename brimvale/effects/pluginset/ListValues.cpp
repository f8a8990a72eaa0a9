/*
 * Walks the parameter rows in table order and adds a string-list value for each list-type row
 * whose id also appears among the given texts.
 */
#include "brimvale/effects/pluginset/ListValues.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

void addListValues(Kmx::ControllerValueList& values, const Param::ParameterDescriptor* rows, int32_t count,
                   std::initializer_list<ListTexts> lists) {
    using Descriptor = Param::ParameterDescriptor;
    for (int32_t i = 0; i < count; ++i) {
        const Descriptor& row = rows[i];
        if (row.type != Descriptor::kTypeList) continue;
        // The search does not stop at a match, so two entries with one id add two values.
        for (const ListTexts& list : lists)
            if (list.id == row.id)
                values.addStringListValue(int32_t(row.id), row.name, list.texts, int32_t(row.defaultValue),
                                          (row.flags & Descriptor::kAutomatable) != 0, float(row.defaultValue));
    }
}

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
