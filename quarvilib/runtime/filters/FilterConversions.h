#pragma once
// Conversions between decibels, gains, milliseconds, frequencies and first-order all-pass
// coefficients. Pure functions: no allocation, no shared state, safe on the audio thread.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** 20·log10(gain); -144 below 6.31e-8. */
double GainTodb(double gain);
/** 10^(dB/20). */
double dbToGain(double dB);
/** 10^(dB/20) when dB is above the floor, else 0. */
double dbToGainWithOff(double dB, double floorDb);
/** dB in, mantissa out (at most 1) with shift >= 1 so that mantissa·2^shift is the gain. */
void dbToGainStage(double& dBInMantissaOut, int16_t& shift);
/** The same split for a linear gain; a gain of exactly -1 stays whole. */
void gainToGainStage(float& gain, int32_t& shift);
/** The one-pole coefficient that decays by 1/e in ms·fs/1000 samples; 0 for no samples. */
double msToDspCoef(double ms, double sampleRate);
/** round(ms·fs/1000). */
int32_t msToSamples(double ms, double sampleRate);

/** The angle 2π·f/fs in radians per sample, kept inside (0, π): at most 0.49999999·fs and at
    least a millionth of fs, so that no design reaches Nyquist or 0 Hz. */
double Translate_Frequency(double frequency, int32_t sampleRate);
/** d(ω): the first-order all-pass coefficient with its -90° point at ω, magnitude at most 1. */
double O1_Allp_90deg(double angle);
/** (sin ω - 1) / cos ω; 0 when cos ω is 0. */
double Ord1_Ph(double angle);
/** (cos φ - cos ω) / (1 - cos(ω + φ)); 0 when the divisor is 0. */
double Ord1Ph2(double angle, double phi);

} // namespace qrQuarviV12_6_0_140
