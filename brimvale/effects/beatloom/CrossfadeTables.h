#pragma once

#include <cstdint>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** A handle on the process-wide pair of 10 ms raised-cosine fade tables (rising 0 -> 1, falling
    1 -> 0, summing to 1 at every index). The tables are shared by all handles of one build; each
    handle keeps its own read position. Handles are made, destroyed and prepared only while their
    owner rebuilds itself, never during processing; the shared data takes no lock. */
class CrossfadeTables final {
public:
    /** The fade length is trunc(rate x kFadeSeconds) samples. */
    static constexpr float kFadeSeconds = 0.01f;

    CrossfadeTables();
    /** The last handle gone frees the tables. */
    ~CrossfadeTables();
    CrossfadeTables(const CrossfadeTables&) = delete;
    CrossfadeTables& operator=(const CrossfadeTables&) = delete;

    /** Rebuilds the shared tables for `rate` unless they were built for it; affects every handle. */
    void prepare(float rate);

    /** Audio thread. Multiplies up to `frames` samples of each channel by the rising table from
        this handle's position; `frames` becomes the number faded. 1 when the fade is finished
        (the position starts again at 0), else 0. */
    int32_t applyRising(float* const* channels, int32_t& frames, int32_t channelCount);
    /** Audio thread. As applyRising with the falling table. */
    int32_t applyFalling(float* const* channels, int32_t& frames, int32_t channelCount);

    int32_t position() const { return position_; }

    // The shared tables (null while none are built).
    static const float* rising();
    static const float* falling();
    /** Entries of each table, F. */
    static int32_t length();
    /** The rate the tables were built for; 0 when none. */
    static float builtRate();
    static int32_t handleCount();

private:
    int32_t apply(const float* table, float* const* channels, int32_t& frames, int32_t channelCount);

    int32_t position_ = 0;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
