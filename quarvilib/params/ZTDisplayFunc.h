#pragma once
// The callable through which a parameter formats its value text.

#include <functional>

namespace qrQuarviV12_6_0_140 {

class ZCFixedStringBase;

/** (state 0..1000, real-world value, text): writes the value text; never past its capacity. */
using ZTDisplayFunc = std::function<void(double state, double realWorld, ZCFixedStringBase& text)>;

} // namespace qrQuarviV12_6_0_140
