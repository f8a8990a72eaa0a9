#include "sonvar/registry/VariationGroupTables.h"

#include <string>

#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypeStringList.h"

namespace Sonvar {

namespace {

std::vector<ParameterDef> makeVariationGroupRows() {
    static ParameterType* offOn = new ParameterTypeOffOn;
    static ParameterType* modes =
        new ParameterTypeStringList(4, {u"Off", u"Round Robin", u"Random", u"Random Exclusive"});
    static std::u16string titles[16];
    static std::string keys[16];
    std::vector<ParameterDef> rows = {tableRow(1, u"Enable", "Enable", offOn, 0, 0)};
    for (int32_t n = 1; n <= 16; ++n) {
        const std::string digits = std::to_string(n);
        const std::string title = "Mode Group " + digits;
        titles[n - 1].assign(title.begin(), title.end());
        keys[n - 1] = "Mode" + digits;
        rows.push_back(tableRow(100 + n, titles[n - 1].c_str(), keys[n - 1].c_str(), modes, 0, 0));
    }
    return rows;
}

} // namespace

const ParameterTable& variationGroupsParameterTable() {
    return tableOnce([] { return makeVariationGroupRows(); });
}

} // namespace Sonvar
