/*
 * Builds a parameter table once and hands it out by reference: an on/off row with id 1, then
 * sixteen mode rows with ids 101 to 116.
 */
#include "sonvar/registry/VariationGroupTables.h"

#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

std::vector<ParameterDef> makeVariationGroupRows() {
    // Static, so the sixteen rows point to one list object that outlives this call.
    static ParameterType* modes =
        new ParameterTypeStringList(4, {u"Off", u"Round Robin", u"Random", u"Random Exclusive"});
    std::vector<ParameterDef> rows = {tableRow(1, u"Enable", "Enable", sharedParameterTypes().typeOffOn, 0, 0)};
    for (int32_t n = 1; n <= 16; ++n)
        rows.push_back(numberedRow(100 + n, "Mode Group", "Mode", n, modes, 0, 0));
    return rows;
}

} // namespace

const ParameterTable& variationGroupsParameterTable() {
    return tableOnce([] { return makeVariationGroupRows(); });
}

} // namespace Sonvar
