#pragma once
// Clock readings in seconds and ticks, the date as text and the hash of a text.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::Utils {

/** Ticks are sixtieths of a second. Seconds and ticks come from the monotonic clock (since an
    arbitrary origin), so that a step of the wall clock never makes them jump. */
double GetSecondsCount();
/** Ticks with their fraction. */
double GetTickExact();
/** Whole ticks. */
double GetTickCount();

/** The local date and time as ctime writes them ("Mon Dec 14 21:41:52 2026"), without the line
    feed, cut to the string's capacity; answers 0. */
int GetCurrentDateAndTimeString(ZCFixedStringBase& out);
/** The hash of the text by the collate facet of the global locale; answers 0. */
int GetHashFromString(const ZCFixedString<127>& text, int64_t& hash);

} // namespace qrQuarviV12_6_0_140::Utils
