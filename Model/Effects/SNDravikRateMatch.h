#pragma once
// Coefficients of the built-in effects written for 44.1 kHz, moved to another rate so that
// the sound keeps its frequencies and times in Hz and seconds. At 44.1 kHz every function
// returns its input unchanged.

namespace tonaro {

/** The rate the effects' per-sample numbers were written for. */
constexpr float kDravikDesignRate = 44100.0f;

/** The design rate over `sampleRate`: the step of one frame at the rate in design frames. */
inline float dravikDesignRatio(float sampleRate) {
    return sampleRate > 0.0f ? kDravikDesignRate / sampleRate : 1.0f;
}

/** A change made once a design frame, from `from` to `to`, taken for a frame `ratio` design
    frames long: the same change per second. Audio thread. */
inline float dravikStepAt(float from, float to, float ratio) {
    return ratio == 1.0f ? to : from + ratio * (to - from);
}

/** The coefficient c of a one-pole smoother y += c (x - y) at the design rate, for frames
    `ratio` design frames long: the same time constant in seconds. */
float dravikOnePoleAt(float c, float ratio);

/** A two-pole recursion whose state matrix has determinant 1 - d and trace 2 - d - g: the
    form of the effects' state-variable filters (d the damping product, g the squared or
    plain frequency coefficient). */
struct SNDravikTwoPole {
    float d = 0.0f;
    float g = 0.0f;
};

/** The section of the design rate moved to frames `ratio` design frames long: the same
    poles in Hz and seconds (each pole z becomes z^ratio). */
SNDravikTwoPole dravikTwoPoleAt(SNDravikTwoPole design, float ratio);

/** A state-variable filter's frequency coefficient f and damping q: the two-pole form with
    d = f q and g = f^2. */
struct SNDravikStateVariable {
    float f = 0.0f;
    float q = 0.0f;
};

/** The filter of the design rate moved to frames `ratio` design frames long, as above. */
SNDravikStateVariable dravikStateVariableAt(SNDravikStateVariable design, float ratio);

} // namespace tonaro
