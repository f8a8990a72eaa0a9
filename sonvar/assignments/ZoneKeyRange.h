#pragma once
// A zone's key-range edit that first narrows the amplifier's two key crossfades so that together
// they fit inside the new range.

#include <cstdint>

namespace Sonvar {

class IZoneDoc;

/** The zone's "Crossfade LoKey" and "Crossfade HiKey" parameters (group "Amp", rows 42, 43),
    plain values in keys. */
inline constexpr int32_t kZoneCrossfadeLoKeyId = (50 << 16) | 42;
inline constexpr int32_t kZoneCrossfadeHiKeyId = (50 << 16) | 43;

/** Sets the key range `low` … `high` of `zone` (undoable). When the two crossfades (truncated
    to whole keys) add up to more than high − low, the low fade becomes what the high fade leaves
    of the width (at least 0) and, when the high fade alone is wider, it becomes the width; both
    are undoable parameter edits. Answers the key-range setter's result; false for no zone. */
bool setKeyRangeKeepingCrossfades(IZoneDoc* zone, int32_t low, int32_t high);

} // namespace Sonvar
