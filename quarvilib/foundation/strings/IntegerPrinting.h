#pragma once
// Integers printed in any radix from 2 to 36, digits above 9 as the letters A onward. A radix
// outside that range appends no digits.

#include <cstdint>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

/** Appends the digits by the fixed strings' append rule. */
void ZUUtoa(std::uint32_t value, ZCFixedStringBase& out, int radix);
/** Appends "-" for a negative value (even for a radix outside the range), then the magnitude's digits. */
void ZULtoa(std::int32_t value, ZCFixedStringBase& out, int radix);
/** The same appended to a standard string: 0, or eMemNewFailed with `out` as it was. */
int ZUUtoa(std::uint32_t value, std::string& out, int radix);
int ZULtoa(std::int32_t value, std::string& out, int radix);

} // namespace qrQuarviV12_6_0_140
