#pragma once
// The scale catalogue: pairs of functions that map a state (0 to 1000) to a real-world value
// ("forward") and back ("inverse"). Pure functions of their arguments and the scale record;
// they allocate nothing and may run on any thread. Each answers a finite value for finite input
// and a well-formed record (see ZCParam_Base::SetScale), and 0 where its record cannot serve.

#include "quarvilib/params/sSCALE_INFO.h"

namespace qrQuarviV12_6_0_140 {

/** The fixed top of the state range. */
inline constexpr double kMaxState = 1000.0;

/** floor(v) + q * floor((1/q) * (v - floor(v)) + 0.5): only the fraction is rounded. */
double RoundFraction(double value, const sSCALE_INFO* scale);
/** q * floor((1/q) * v + 0.5): the whole value is rounded. */
double RoundWhole(double value, const sSCALE_INFO* scale);

// "linear": a + b * s.
double LinearScale(double state, const sSCALE_INFO* scale);
double ExtendedResLinearScale(double state, const sSCALE_INFO* scale);
double InverseLinearScale(double realWorld, const sSCALE_INFO* scale);

// "logarithmic": a * b^s.
double LogScale(double state, const sSCALE_INFO* scale);
double ExtendedResLogScale(double state, const sSCALE_INFO* scale);
double InverseLogScale(double realWorld, const sSCALE_INFO* scale);

// "toggle": a states, the state's integer part modulo a.
double ToggleScale(double state, const sSCALE_INFO* scale);
double InverseToggleScale(double realWorld, const sSCALE_INFO* scale);

// "toggleRanges": the choices of m_dvRealWorld by index.
double ToggleRangesScale(double state, const sSCALE_INFO* scale);
/** The nearest choice; half-way goes to the upper one. */
double InverseToggleRangesScale(double realWorld, const sSCALE_INFO* scale);

// "toggleMap": exact pairs of m_dvState and m_dvRealWorld.
double ToggleMapScale(double state, const sSCALE_INFO* scale);
double InverseToggleMapScale(double realWorld, const sSCALE_INFO* scale);

// "linearRanges" and "linearRangesWithRounding": piecewise linear through the two lists.
double LinearRangesScale(double state, const sSCALE_INFO* scale);
/** Below the list's lower end 0, above its upper end (or for NaN) 1000. */
double InverseLinearRangesScale(double realWorld, const sSCALE_INFO* scale);
double InverseLinearRangesScaleWithRounding(double realWorld, const sSCALE_INFO* scale);

// "STDFreq": 20 Hz to 20 kHz in three logarithmic segments.
double FrqScale(double state, const sSCALE_INFO* scale);
double InverseFrqScale(double realWorld, const sSCALE_INFO* scale);

// Identity, for generic scales without functions of their own.
double DummyScale(double value, const sSCALE_INFO* scale);
double InverseDummyScale(double value, const sSCALE_INFO* scale);

} // namespace qrQuarviV12_6_0_140
