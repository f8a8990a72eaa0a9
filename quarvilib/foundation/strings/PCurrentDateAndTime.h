#pragma once

namespace qrQuarviV12_6_0_140 {

/** Appended to a fixed string, gives the current local date and time. */
struct PCurrentDateAndTime {};

} // namespace qrQuarviV12_6_0_140
