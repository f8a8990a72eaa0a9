#pragma once

#include <cstdint>
#include <memory>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

class RecordBuffer;

/** Effect group 1: back spin, reverse, tape start, scratch, tape stops and slow-down, read from
    the input record with a cross-fade from the old read position at each restart. */
class TapeEffect final {
public:
    enum Entry : int32_t {
        kNone,
        kBackSpin,
        kReverse,
        kTapeStart,
        kScratch,
        kTapeStop1,
        kSlowdown,
        kTapeStop2
    };

    TapeEffect(std::shared_ptr<RecordBuffer> record, int32_t channelCount);

    /** Audio thread. At every grid step: `entry` of the group and the step length in samples. */
    void trigger(int32_t entry, double stepLength);
    /** Audio thread. Replaces `frames` frames of each channel, which the record received just
        before. */
    void process(float* const* channels, int32_t frames, bool bypass);

    int32_t entry() const { return entry_; }

private:
    float lagrange(const float* ring, double position) const;
    int32_t crossfadeDirection() const;
    void crossfade(float* const* channels, int32_t frames);

    std::shared_ptr<RecordBuffer> record_;
    int32_t channelCount_;
    int32_t length_;
    int32_t now_;
    double ramp_ = 0.0;
    double stepLength_ = 0.0;
    int32_t entry_ = kNone;
    int32_t crossfadeEntry_ = kNone;
    double read_ = 0.0;
    double increment_ = 0.0;
    int32_t repeats_ = 0;
    int32_t crossfadeCount_ = 0;
    int32_t crossfadeRead_ = 0;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
