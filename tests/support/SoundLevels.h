#pragma once
// The level of rendered sound above a frequency.

#include <cmath>
#include <vector>

namespace tonaro::test {

/** Root mean square of what a four-pole high-pass at `hz` lets through of `samples` (one pole
    would let a low note's fundamental outweigh its highs); of all of them for `hz` 0. */
inline double rmsAbove(const std::vector<float>& samples, double rate, double hz) {
    constexpr int kPoles = 4;
    const double a = hz > 0 ? 1 / (1 + 2 * M_PI * hz / rate) : 1;
    double y[kPoles] = {}, previous[kPoles] = {}, sum = 0;
    for (float sample : samples) {
        double x = sample;
        for (int p = 0; hz > 0 && p < kPoles; ++p) {
            y[p] = a * (y[p] + x - previous[p]);
            previous[p] = x;
            x = y[p];
        }
        sum += x * x;
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace tonaro::test
