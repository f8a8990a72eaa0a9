/*
 * Converts the swing amount to and from its displayed scale, and shifts times on odd grid steps by
 * a share of a third of a step.
 */
#include "sonvar/voice/Swing.h"

#include <algorithm>
#include <cmath>

#include "brimvale/base/TextFunctions.h"

namespace Sonvar {

bool ParameterTypeSwing::toString(double normalized, char16_t* buffer, int32_t length) const {
    if (buffer == nullptr || length < 32) return false;
    Brimvale::printDouble16(buffer, toPlain(normalized) / 0.75);
    return true;
}

bool ParameterTypeSwing::fromString(const char16_t* text, double& normalized) const {
    double typed = 0.0;
    if (text == nullptr || !Brimvale::parseDouble16(text, typed, 0, true)) return false;
    normalized = toNormalized(std::clamp(typed * 0.75, double(min()), double(max())));
    return true;
}

float swingTime(const SwingSetup& setup, float t) {
    const float bar = float(setup.beats) * setup.unit * 4.0f / float(setup.denominator);
    if (bar <= 0.0f) return t;
    const float b = std::fmod(t, bar);
    const float step = setup.unit * setup.gridFactor;
    if (step <= 0.0f) return t;
    const int32_t c = int32_t(std::lround(b / step));
    // Times over a fifth of a step away from the grid stay put. With the default grid and amount
    // 0.5, a step is 240: `t` = 240 is step 1, a third is 80, and the result is 280.
    if ((c & 1) == 0 || std::abs(step * float(c) - b) > step / 5.0f) return t;
    const float third = setup.amount > 0.0f ? step / 3.0f : -step / 3.0f;
    return t + float(int32_t(setup.amount * std::abs(step * float(c) + third - b) + 0.5f));
}

} // namespace Sonvar
