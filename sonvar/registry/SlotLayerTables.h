#pragma once
// The own parameters of layers (34) and slots (14), built once at first use.

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

/** 34 rows, ids 21..72. */
const ParameterTable& layerParameterTable();
/** 14 rows, ids 21..37. */
const ParameterTable& slotParameterTable();

} // namespace Sonvar
