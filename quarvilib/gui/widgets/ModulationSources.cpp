#include "quarvilib/gui/widgets/ModulationSources.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr long kModulationSourcesSelector = 1;
}

const ZCModulationSourceTable* FetchModulationSources(const cALGORITHM* algorithm) {
    if (algorithm == nullptr) return nullptr;
    const ZCModulationSourceTable* table = nullptr;
    if (algorithm->GetPluginInfo_struct_Private(&table, kModulationSourcesSelector) != 0) return nullptr;
    return table;
}

const ZCKBAndMIDIModulationSources* FindModulationSource(const ZCModulationSourceTable* table, double selector) {
    if (table == nullptr || !std::isfinite(selector)) return nullptr;
    const double number = std::trunc(selector);
    const double count = std::min(table->count, ZCModulationSourceTable::kCapacity);
    if (number < 1 || number > count) return nullptr;
    return &table->sources[std::size_t(number) - 1];
}

} // namespace qrQuarviV12_6_0_140
