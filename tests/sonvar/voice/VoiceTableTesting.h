#pragma once
// The normalised value of a plain value of a table row, as presets and controllers send it.

#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace sonvar_testing {

inline double normalizedOf(const Sonvar::ParameterTable& table, int32_t id, double plain) {
    return table.find(id)->type->toNormalized(plain);
}

} // namespace sonvar_testing
