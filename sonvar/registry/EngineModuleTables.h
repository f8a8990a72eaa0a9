#pragma once
// The parameter tables of the instance and bus modules, built once at first use.

#include <cstdint>

#include "sonvar/core/ParameterDef.h"

namespace Sonvar {

/** A table of `count` rows, shared by every instance of its module. */
struct ParameterTable {
    const ParameterDef* rows = nullptr;
    int32_t count = 0;

    /** The row of `id`, or null. */
    const ParameterDef* find(int32_t id) const;
    /** The plain value of `normalized` by the row's type; `normalized` itself without one. */
    double toPlain(int32_t id, double normalized) const;
};

/** 17 rows. */
const ParameterTable& instanceParameterTable();
/** 28 rows. */
const ParameterTable& busParameterTable();

} // namespace Sonvar
