#pragma once
// Parameter values kept as texts of a preset's plug-in specific block, one descriptor per
// parameter named after it, read back into a parameter vector.
#include <cstddef>
#include <vector>

#include "quarvilib/params/EPluginSetup.h"

namespace qrQuarviV12_6_0_140 {
class sCONTROL_PARAM;
namespace Preset {
class CPresetInfo;

/** For i < count: parameter i when indexes[0] is -2, else indexes[i]; nothing when indexes is
    null or indexes[0] is -1. The parameter's descriptor in the block at position `tag` of the
    setup sets its real-world value of that setup (empty or non-finite texts are skipped,
    values outside the range are brought into it) and its state. Afterwards no data of the
    preset loads its parameters. Always 0. */
int LoadParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, std::size_t count, long tag,
                         const int* indexes, EPluginSetup setup);
/** Parameters 0 .. count - 1. */
int LoadAllParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, std::size_t count, long tag,
                            const int* unused, EPluginSetup setup);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
