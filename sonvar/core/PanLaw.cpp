/*
 * Turns a pan position into two stored channel gains, worked out when a setter sees a changed
 * value, so reading a gain needs no arithmetic.
 */
#include "sonvar/core/PanLaw.h"

#include <cmath>
#include <numbers>

namespace Sonvar {

namespace {

// x is the squared distance from the channel's own side: 0 gives 1, 1 (centre) about 0.7071 and 4
// (far side) about 0.
float panLawPolynomial(float x) {
    return 1.0f - 0.30719095f * x + 0.014297743f * x * x;
}

} // namespace

void PanLaw::setLaw(int32_t law) {
    if (law == law_) return;
    law_ = law;
    recompute();
}

void PanLaw::setPan(float pan) {
    if (pan == pan_) return;
    pan_ = pan;
    recompute();
}

void PanLaw::recompute() {
    const float p = pan_;
    switch (law_) {
    case kBalance: {
        // Pan 0.5 gives b = 0.75: left falls to 0.5 while right stays at 1.
        const float b = (p + 1.0f) * 0.5f;
        gainLeft_ = b < 0.5f ? 1.0f : 2.0f * (1.0f - b);
        gainRight_ = b < 0.5f ? 2.0f * b : 1.0f;
        break;
    }
    case kConstantPower:
    case kConstantPowerPlus3dB: {
        // Scaled, the centre gain is about 1 and the near side about 1.414.
        const float scale = law_ == kConstantPowerPlus3dB ? 1.4142135f : 1.0f;
        gainLeft_ = panLawPolynomial((p + 1.0f) * (p + 1.0f)) * scale;
        gainRight_ = panLawPolynomial((p - 1.0f) * (p - 1.0f)) * scale;
        break;
    }
    case kLinear:
        gainLeft_ = (1.0f - p) * 0.5f;
        gainRight_ = 1.0f - gainLeft_;
        break;
    case kCosine: {
        const double quarter = std::numbers::pi / 2;
        gainLeft_ = float(1.0 - std::cos(((1.0 - p) * 0.5) * quarter));
        gainRight_ = float(1.0 - std::cos((p * 0.5 + 0.5) * quarter));
        break;
    }
    case kUnity:
        gainLeft_ = gainRight_ = 1.0f;
        break;
    default:
        break;
    }
}

} // namespace Sonvar
