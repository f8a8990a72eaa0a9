#pragma once
// A bell at the target sample rate whose response matches the same bell designed at a higher
// reference rate: Nyquist gain, centre gain and half-gain width. Audio thread safe.

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

/** Gain 0 dB gives the unity section (shift 0). The result's shift is 0; its contributions,
    curve and axis fields stay the caller's. */
void MitraBellWithRefSR(bool constantWidth, double frequency, double q, double gainDb, BIQUAD& section,
                        double targetSampleRate, double referenceSampleRate);

} // namespace qrQuarviV12_6_0_140
