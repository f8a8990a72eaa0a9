#pragma once
// The text form of a fraction.

#include <cstdint>

namespace Brimvale {

class String;

/** "n/d" in UTF-16, with one leading '-' when exactly one of the two is negative. */
void formatRational(int64_t numerator, int64_t denominator, String& out);
/** Reads "n/d" (split at the last '/'; decimals with '.' or ',' truncated toward zero), a lone
    number n (n/1), or "C" (4/4); what does not scan stays 0 or 1. Answers true. */
bool parseRational(const char16_t* text, int64_t* numerator, int64_t* denominator);
/** A denominator of 0 becomes 1; then a numerator of 0 becomes 1 and nothing more changes; with
    `positiveOnly` a negative denominator, else a negative numerator, becomes 1. Answers true. */
bool validateRational(int64_t* numerator, int64_t* denominator, bool positiveOnly);

} // namespace Brimvale
