#pragma once
// Four-char codes stepped through the letters and digits, to derive unique sub-type codes.

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

/** The next letter or digit above `c` in the codes 32 to 127, wrapping from 127 to 32: 9 steps
    to A, Z to a, z to 0. */
char NextAlphanumeric(char c);
/** The character below `c` when that is a letter or digit; else 0 gives z, A gives 9, a gives
    Z, and any other character the one below it. */
char PrevAlphanumeric(char c);
/** Steps the `index`-th character (0: the most significant byte) `count` times forward, or
    -count times backward for a negative count; an index outside 0 to 3 changes nothing. */
ZCFourCC OffsetOSTypeAlphanumerically(ZCFourCC code, int index, int count);
/** Steps all four characters. */
ZCFourCC OffsetOSTypeAlphanumerically(ZCFourCC code, int count);

} // namespace qrQuarviV12_6_0_140
