#pragma once
// The scale record of a parameter and the signature of its scale functions.

#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** The coefficients and lists from which a parameter's scale functions convert states (0 to
    1000) to real-world values and back. Plain data, copied by value. */
struct sSCALE_INFO {
    /** Linear and logarithmic: the minimum; toggle: the number of states; generic: free. */
    double a = 0.0;
    /** Linear: slope per state unit; logarithmic: ratio per state unit; generic: free. */
    double b = 0.0;
    /** Free for generic scales ("Var" in XML). */
    double c = 0.0;
    /** Rounding step of real-world values ("Resolution" in XML). */
    double Quantize = 1.0;
    /** 1 / Quantize, kept beside it. */
    double OverQuantize = 1.0;
    /** Real-world breakpoints or choices of the ranges and map scales. */
    std::vector<double> m_dvRealWorld;
    /** State breakpoints of the ranges and map scales. */
    std::vector<double> m_dvState;
    /** The scale type name as read from XML. */
    ZCFixedString<31> m_ScaleType;
};

/** A forward (state to real world) or inverse (real world to state) scale function. */
using ZTScaleFunc = double (*)(double value, const sSCALE_INFO* scale);

} // namespace qrQuarviV12_6_0_140
