#pragma once
// The parameter table of a layer's variation groups.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 17 rows, group 4 "VariationGroups" of the layer layout. */
const ParameterTable& variationGroupsParameterTable();

} // namespace Sonvar
