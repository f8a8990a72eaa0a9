#pragma once
// The swing amount's parameter type and the swing timing function of the phrase player.

#include <cstdint>

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

/** -100..100 "%"; the text shows plain / 0.75 and a typed number n stores n * 0.75. */
class ParameterTypeSwing final : public ParameterTypeInt {
public:
    ParameterTypeSwing() : ParameterTypeInt(-100, 100, u"%", u"%.0f", 1) {}
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeSwing(*this); }
};

struct SwingSetup {
    float amount = 0.0f;     // -1..1
    float gridFactor = 0.5f; // of a quarter note
    float unit = 480.0f;     // samples or ticks per quarter note
    int32_t beats = 4;
    int32_t denominator = 4;
};

/** `t` moved later (or earlier) when it sits on an odd grid step. */
float swingTime(const SwingSetup& setup, float t);

} // namespace Sonvar
