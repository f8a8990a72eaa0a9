#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/CrossfadeTables.h"
#include "brimvale/effects/beatloom/SilentChannels.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** Effect group 2: "Stutter k" plays the first 1/k of every grid step k times, with a 2.5 ms
    cross-fade at each repeat; "None" and the slurs pass the audio through. */
class StutterEffect final {
public:
    /** Block samples an effect of this shape takes. */
    static size_t blockSamples(int32_t channelCount, int32_t length) {
        return SilentChannels::blockSamples(channelCount, length);
    }

    StutterEffect(SilentBlock& block, int32_t channelCount, int32_t length);

    /** Audio thread. At every grid step: the group's entry and the step length in samples. */
    void trigger(int32_t entry, double stepLength);
    /** Audio thread. In place; bypassed, no further repeats start. */
    void process(float* const* channels, int32_t frames, bool bypass);

    int32_t repeats() const { return repeats_; }
    int32_t slice() const { return slice_; }

private:
    static constexpr int32_t kNoFade = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kFadeStride = 4;

    CrossfadeTables fades_;
    SilentChannels buffers_;
    int32_t channelCount_;
    int32_t length_;
    int32_t write_ = 0;
    int32_t read_ = 0;
    int32_t oldRead_ = 0;
    int32_t jump_ = -1;
    int32_t loopEnd_ = -1;
    int32_t repeats_ = 0;
    int32_t slice_ = 0;
    int32_t fade_ = kNoFade;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
