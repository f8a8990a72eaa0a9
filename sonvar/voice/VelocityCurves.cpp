/*
 * Shapes a normalised velocity: applyVelocityCurve maps 1/127..1 onto 0..1, runs
 * velocityCurveShape and maps the result back.
 */
#include "sonvar/voice/VelocityCurves.h"

#include <algorithm>
#include <cmath>

namespace Sonvar {

// Same order as the cases of velocityCurveShape.
const char* const kVelocityCurveNames[kVelocityCurveCount] = {
    "Linear", "Squared", "Squared Inverse", "2 Poles Squared", "2 Poles Squared Inverse",
    "Cubic", "Quadric", "dB", "Logarithmic", "Constant (127)",
};

double velocityCurveShape(int32_t curve, double e) {
    switch (curve) {
    case 0: return e;
    case 1: return e * e;
    case 2: return 1.0 - (1.0 - e) * (1.0 - e);
    case 3: return e < 0.5 ? 2.0 * e * e : 1.0 - 2.0 * (1.0 - e) * (1.0 - e);
    case 4: return e < 0.5 ? 0.5 - 2.0 * (0.5 - e) * (0.5 - e) : 0.5 + 2.0 * (e - 0.5) * (e - 0.5);
    case 5: return e * e * e;
    case 6: return e * e * e * e;
    // Gives 0.001 at e = 0, not 0.
    case 7: return std::pow(10.0, -3.0 * (1.0 - e));
    case 8: return std::sqrt(e);
    case 9: return 1.0;
    default: return e;
    }
}

float applyVelocityCurve(int32_t curve, float velocity) {
    constexpr double kLowest = 1.0 / 127.0;
    // Velocity 1 arrives as the float nearest 1/127, which may lie just below the double.
    if (velocity < float(kLowest)) return velocity;
    // The clamp keeps a tiny negative e away from std::sqrt, which would return NaN. Velocity
    // 64/127 gives e = 0.5; Squared makes it 0.25, so 32.5/127 is returned.
    const double e = std::max(0.0, (double(velocity) - kLowest) * 127.0 / 126.0);
    return float(velocityCurveShape(curve, e) * 126.0 / 127.0 + kLowest);
}

} // namespace Sonvar
