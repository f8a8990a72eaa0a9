#pragma once

#include <cstdint>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/CrossfadeTables.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** Effect group 4: "Staccato" sounds the first quarter of every grid step (10 ms fades
    included) and mutes the rest; "Mute" fades out and stays silent; "None" fades back in. */
class GateEffect final {
public:
    enum Entry : int32_t { kNone, kStaccato, kMute };
    enum State : int32_t { kFadingIn, kMuted, kFadingOut, kOpen };

    explicit GateEffect(int32_t channelCount) : channelCount_(channelCount) {}

    /** Audio thread. At every grid step: the group's entry and the step length in samples. */
    void trigger(int32_t entry, int32_t stepLength);
    /** Audio thread. In place. */
    void process(float* const* channels, int32_t frames);

    int32_t state() const { return state_; }

private:
    int32_t fade(const float* table, float* const* channels, int32_t offset, int32_t frames);

    CrossfadeTables fades_;
    int32_t channelCount_;
    int32_t entry_ = kNone;
    int32_t state_ = kOpen;
    int32_t quarter_ = 0;
    int32_t fadePosition_ = 0;
    int32_t countdown_ = -1;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
