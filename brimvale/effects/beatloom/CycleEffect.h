#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/CrossfadeTables.h"
#include "brimvale/effects/beatloom/SilentChannels.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** Effect group 3: at every multiple of the cycle length (4, 2 or 1 grid steps) the read jumps
    back to the start of the last cycle with a 10 ms cross-fade. The loop is copied frame by frame
    into a frozen set and read from there once complete; the live input keeps being recorded. */
class CycleEffect final {
public:
    /** Block samples an effect of this shape takes: its two sets. */
    static size_t blockSamples(int32_t channelCount, int32_t length) {
        return 2 * SilentChannels::blockSamples(channelCount, length);
    }

    CycleEffect(SilentBlock& block, int32_t channelCount, int32_t length);

    /** Audio thread. At every grid step: the group's entry, whether it was switched on from
        "None", the grid index within the bar. */
    void trigger(int32_t entry, bool restart, int32_t gridIndex, double stepLength);
    /** Audio thread. From `inputs` into `outputs`; bypassed, the input passes. */
    void process(float* const* inputs, float* const* outputs, int32_t frames, bool bypass);

    int32_t cycleLength() const { return cycleLength_; }

private:
    static constexpr int32_t kNoFade = std::numeric_limits<int32_t>::max();

    void stop(int32_t gridIndex);

    CrossfadeTables fades_;
    // [set][channel]: set 0 live, set 1 frozen.
    std::array<SilentChannels, 2> sets_;
    int32_t channelCount_;
    int32_t length_;
    int32_t cycleLength_ = 0;
    int32_t write_ = 0;
    int32_t read_ = 0;
    int32_t loopStart_ = -1;
    int32_t readSet_ = 0;
    int32_t mirrorSet_ = 1;
    int32_t oldRead_ = 0;
    int32_t fade_ = kNoFade;
    bool restart_ = true;
    std::array<int32_t, 4> stepStarts_ = {};
    int32_t mirrorStop_ = -1;
    int32_t copyPosition_ = -1;
    int32_t copyEnd_ = -1;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
