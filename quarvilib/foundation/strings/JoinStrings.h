#pragma once
// Lists of short texts joined into one text.

#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** Appends the texts to `out` (not cleared first) with `separator` (null: none) between
    neighbours. Answers 0, or eMemNewFailed with `out` as it was when memory ran out. */
int JoinStrings(const std::vector<ZCFixedString<31>>& texts, const char* separator, std::string& out);

/** As JoinStrings, in lines of `perLine` texts when perLine is 1 or more: a line feed follows
    each line's last text and the next line starts without a separator; the text ends without a
    line feed. */
int JoinStringsWithLineBreaks(const std::vector<ZCFixedString<31>>& texts, const char* separator,
                              std::string& out, int perLine);

} // namespace qrQuarviV12_6_0_140
