#pragma once

#include <cmath>

namespace tonaro {

/** The LFO rate of the modulation effects: 0.05 Hz at 0 to 20 Hz at 1, 1 Hz at 0.5,
    on a logarithmic scale. */
inline float dravikLfoHz(float rate) {
    return std::exp(5.991464f * rate - 2.995732f);
}

} // namespace tonaro
