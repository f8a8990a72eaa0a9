#pragma once

#include <cstdint>

namespace tonaro {

/** The read tap of a delay line whose distance from the write position may change: a new
    distance cross-fades from the old tap to the new one over `kFadeFrames`, so that the echo
    moves without a click and nothing in the line is lost. A change during a fade waits for
    its end. Audio thread only. */
class SNDravikTapFade final {
public:
    static constexpr int32_t kFadeFrames = 1024;

    /** Takes the distance at once (a cleared line). */
    void reset(int32_t distance) {
        current_ = previous_ = distance;
        fadeLeft_ = 0;
    }
    /** At a block start: a new distance starts a fade unless one runs. */
    void aim(int32_t distance) {
        if (fadeLeft_ > 0 || distance == current_) return;
        previous_ = current_;
        current_ = distance;
        fadeLeft_ = kFadeFrames;
    }
    /** The tapped sample of a line of `frames` frames, `stride` floats apart from `lane` on,
        for the write position `pos` (the line runs downwards, so older samples lie above). */
    float read(const float* line, int32_t pos, int32_t frames, int32_t stride = 1, int32_t lane = 0) const {
        const float now = line[stride * wrapped(pos + current_, frames) + lane];
        if (fadeLeft_ == 0) return now;
        const float before = line[stride * wrapped(pos + previous_, frames) + lane];
        return now + float(fadeLeft_) * kFadeStep * (before - now);
    }
    /** After each frame. */
    void step() {
        if (fadeLeft_ > 0) --fadeLeft_;
    }

    int32_t distance() const { return current_; }
    bool fading() const { return fadeLeft_ > 0; }

private:
    static constexpr float kFadeStep = 1.0f / float(kFadeFrames);
    static int32_t wrapped(int32_t index, int32_t frames) { return index >= frames ? index - frames : index; }

    int32_t current_ = 0;
    int32_t previous_ = 0;
    int32_t fadeLeft_ = 0;
};

} // namespace tonaro
