#pragma once
// A delay of a fractional number of frames read from a ring whose write index counts down (the
// frame one further back lies at the next index). Whole delays are read as they are; others
// `whole` frames back through a first-order all-pass for the remaining 0.5 to 1.5 frames, so
// that an all-pass or comb around the delay keeps its gain at every frequency.

#include <cmath>
#include <cstdint>

namespace tonaro {

struct SNDravikFractionalDelay {
    int32_t frames = 0; // the frames of the ring the delay needs
    int32_t whole = 0;  // how far back the first frame read lies
    bool interpolated = false;
    float eta = 0.0f;   // the all-pass coefficient
    float state = 0.0f; // the all-pass's last output

    /** Any thread before the reads. Keeps the all-pass's state. */
    void set(double delay) {
        frames = int32_t(std::ceil(delay));
        interpolated = double(frames) != delay;
        whole = interpolated ? int32_t(std::floor(delay - 0.5)) : frames;
        const double rest = delay - double(whole);
        eta = float((1.0 - rest) / (1.0 + rest));
    }

    /** Audio thread. Once per frame: `at` is the ring index `whole` frames back. */
    float read(const float* ring, int32_t at, int32_t size) {
        const float a = ring[at];
        if (!interpolated) return a;
        const float b = ring[at + 1 == size ? 0 : at + 1];
        state = b + eta * (a - state);
        return state;
    }
};

} // namespace tonaro
