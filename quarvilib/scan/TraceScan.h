#pragma once
// How much the scanning code writes while it works: 0 nothing, 1 folders, version-range and
// affiliation results and filter checks, 2 per-file rejections and resource look-ups, 3 and more
// every comparison and acceptance.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

struct QuarviComponentInfo;

uint32_t GetTraceScanLevel();
/** Writes one line when the level changes. Set while no scan runs. */
void SetTraceScanLevel(uint32_t level);
/** "type/subtype, leaf of the plug-in path", cut at the text's capacity. */
void CreateDescriptForTraceScan(const QuarviComponentInfo& info, ZCFixedStringBase& out);

} // namespace qrQuarviV12_6_0_140
