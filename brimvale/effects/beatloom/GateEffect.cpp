/*
 * Gates audio in place with a small state machine: trigger, called at a grid step, picks the next
 * state and the countdown to closing, and process runs each block through it. A block can pass
 * through several states, changing at the frame where a fade or countdown ends, so block size does
 * not shift the timing. fadePosition_ and countdown_ carry unfinished work over to the next block.
 */
#include "brimvale/effects/beatloom/GateEffect.h"

#include <algorithm>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

void GateEffect::trigger(int32_t entry, int32_t stepLength) {
    const int32_t fadeLength = CrossfadeTables::length();
    quarter_ = stepLength / 4;
    entry_ = entry;
    // -1 means that no close is scheduled.
    countdown_ = -1;
    switch (entry) {
    case kNone:
        if (state_ == kMuted) {
            state_ = kFadingIn;
        }
        break;
    case kStaccato:
        if (state_ == kMuted) {
            state_ = kFadingIn;
            countdown_ = quarter_ - 2 * fadeLength;
        } else {
            state_ = kOpen;
            // Already audible, so just the fade-out comes off the quarter: with a 24000-sample
            // step and a 480-sample fade, 6000 - 480 leaves 5520 open.
            countdown_ = quarter_ - fadeLength;
        }
        break;
    case kMute:
        if (state_ != kMuted) {
            state_ = kFadingOut;
        }
        break;
    default:
        break;
    }
}

int32_t GateEffect::fade(const float* table, float* const* channels, int32_t offset, int32_t frames) {
    const int32_t count = std::max(0, std::min(frames, CrossfadeTables::length() - fadePosition_));
    for (int32_t c = 0; c < channelCount_; ++c) {
        for (int32_t i = 0; i < count; ++i) {
            channels[c][offset + i] *= table[fadePosition_ + i];
        }
    }
    fadePosition_ += count;
    if (countdown_ > 0) {
        countdown_ -= count;
    }
    return count;
}

void GateEffect::process(float* const* channels, int32_t frames) {
    const int32_t fadeLength = CrossfadeTables::length();
    int32_t done = 0;
    while (done < frames) {
        const int32_t remaining = frames - done;
        switch (state_) {
        case kFadingIn:
            done += fade(CrossfadeTables::rising(), channels, done, remaining);
            if (fadePosition_ >= fadeLength) {
                fadePosition_ = 0;
                state_ = kOpen;
                if (entry_ == kStaccato) {
                    // The countdown also ran during the fade-in, so it restarts here to cover the
                    // open part alone: 480 + 5040 + 480 fills the 6000-sample quarter.
                    countdown_ = quarter_ - 2 * fadeLength;
                }
            }
            break;
        case kFadingOut:
            done += fade(CrossfadeTables::falling(), channels, done, remaining);
            if (fadePosition_ >= fadeLength) {
                fadePosition_ = 0;
                state_ = kMuted;
                countdown_ = -1;
            }
            break;
        case kMuted:
            for (int32_t c = 0; c < channelCount_; ++c) {
                std::fill_n(channels[c] + done, remaining, 0.0f);
            }
            // Only trigger leaves this state, so the rest of the block stays silent.
            return;
        default: // open
            if (countdown_ == -1 || countdown_ > remaining) {
                if (countdown_ >= 0) {
                    countdown_ -= remaining;
                }
                return;
            }
            // A step too short for its fades closes at once.
            done += std::max(countdown_, 0);
            countdown_ = -1;
            state_ = kFadingOut;
            break;
        }
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
