#pragma once
// What the modulated-delay modules share: the four-point read of their lines and the note
// lengths of their tempo-synced rates.

#include <algorithm>
#include <cstdint>

namespace Sonvar {

/** Catmull-Rom between y[1] and y[2] at fraction `f`. */
inline double catmullRom(const double* y, double f) {
    const double y0 = y[0], y1 = y[1], y2 = y[2], y3 = y[3];
    return y1 + f * ((y2 - y0) * 0.5 + f * (y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3 + f * (1.5 * (y1 - y2) + (y3 - y0) * 0.5)));
}

/** Quarter notes of "Sync Note" index 0..17: "1/1" .. "1/32", then triplets, then dotted. */
inline double syncNoteBeats(int32_t index) {
    static constexpr double kBeats[18] = {4.0,       2.0,       1.0,        0.5, 0.25, 0.125, 8.0 / 3.0, 4.0 / 3.0, 2.0 / 3.0,
                                          1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0, 6.0, 3.0,  1.5,   0.75,      0.375,     0.1875};
    return kBeats[std::clamp(index, 0, 17)];
}

/** A block of `n` samples in control ticks of 32: the rest of the running tick first, then a
    tick before every further 32 samples (and before a final partial stretch, whose remainder is
    left in `samplesToTick`). `render(first, count)`; `tick()`. */
template <class Tick, class Render> void runInControlTicks(int32_t& samplesToTick, int32_t n, Tick tick, Render render) {
    constexpr int32_t kTick = 32;
    int32_t done = std::min(samplesToTick, n);
    render(0, done);
    samplesToTick -= done;
    while (done < n) {
        tick();
        const int32_t length = std::min(kTick, n - done);
        render(done, length);
        done += length;
        samplesToTick = kTick - length;
    }
}

} // namespace Sonvar
