#pragma once
// The "Level Velocity Curve" shapes shared by slots and standard layer modules.

#include <cstdint>

namespace Sonvar {

inline constexpr int32_t kVelocityCurveCount = 10;
/** Menu entries in index order. */
extern const char* const kVelocityCurveNames[kVelocityCurveCount];

/** The curve on e in 0..1; an unknown index leaves e. */
double velocityCurveShape(int32_t curve, double e);

/** A normalised velocity through the curve: below 1/127 unchanged; otherwise the range
    1/127..1 is shaped, so 1/127 and 1 stay where they are on every curve but the constant one. */
float applyVelocityCurve(int32_t curve, float velocity);

} // namespace Sonvar
