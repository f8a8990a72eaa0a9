/*
 * Fetches an algorithm's table of modulation sources and finds the entry that a selector
 * parameter's value names. A binding reads the selector anew on each call and looks it up in the
 * table passed in, so it keeps no source pointer that could go stale.
 */
#include "quarvilib/gui/widgets/ModulationSources.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/params/ZCParamRegistrationData.h"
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
    // The count comes from the algorithm, so it is capped at the array's size: a count of 20 still
    // ends at source 16.
    const double count = std::min(table->count, ZCModulationSourceTable::kCapacity);
    // Compared as a double before the cast, since converting a negative or far too large double to
    // size_t is undefined.
    if (number < 1 || number > count) return nullptr;
    return &table->sources[std::size_t(number) - 1];
}

const ZCKBAndMIDIModulationSources* ZCModulationBinding::Source(const ZCModulationSourceTable* table) const {
    if (selector == nullptr || depth == nullptr || value == nullptr) return nullptr;
    return FindModulationSource(table, selector->GetValue());
}

// The table plays no part here: a selector of -1 or 40 is active although Source finds nothing for
// it, while 0.9 truncates to 0 and is not.
bool ZCModulationBinding::IsActive() const { return selector != nullptr && std::trunc(selector->GetValue()) != 0; }

} // namespace qrQuarviV12_6_0_140
