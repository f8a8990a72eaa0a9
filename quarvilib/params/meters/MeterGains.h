#pragma once
// The lowest level the meters show.

namespace qrQuarviV12_6_0_140::MeterGains {

/** The gain of -144 dB (10^(-144/20)), the lowest level a meter shows. */
constexpr double kFloorGain = 6.30957344480193e-08;

} // namespace qrQuarviV12_6_0_140::MeterGains
