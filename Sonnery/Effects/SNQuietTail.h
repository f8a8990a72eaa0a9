#pragma once

#include <cstdint>

namespace tonaro {

/** The end of an in-process unit's tail as heard: once the unit has been told its input is
    silent and its output has stayed below the silence level for kQuietSeconds running, its
    tail has ended, however long the unit itself keeps rendering (the shell keeps a fixed
    10-second tail after its input falls silent). */
class SNQuietTail final {
public:
    static constexpr double kQuietSeconds = 1.0;

    /** Audio thread. Counts one render of `length` frames: whether the tail has ended. */
    bool ended(bool inputSilent, const float* const* channels, uint32_t count, uint32_t length, float sampleRate);
    /** Audio thread. The next quiet stretch starts from nothing. */
    void reset() { quietFrames_ = 0; }

private:
    uint64_t quietFrames_ = 0;
};

} // namespace tonaro
