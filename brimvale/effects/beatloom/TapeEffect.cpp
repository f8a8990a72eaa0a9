/*
 * Plays a shared input record back at changing speed and direction. trigger() chooses the movement
 * at a grid step and puts the read position at the present. process() then moves that position
 * sample by sample and fills the channels from the record, and crossfade() blends the restart with
 * what the old position would have gone on to deliver. now_ follows the record's write position
 * only by counting frames, so process() has to run with the same frame count for each block the
 * record receives.
 */
#include "brimvale/effects/beatloom/TapeEffect.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/beatloom/CrossfadeTables.h"
#include "brimvale/effects/beatloom/RecordBuffer.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kBackSpinSteps = 4;
constexpr int32_t kTapeStopSteps = 2;

// std::fmod keeps the sign of its first argument, so a negative rest needs one length added: -3 in
// a ring of 100 becomes 97.
double wrap(double position, int32_t length) {
    position = std::fmod(position, static_cast<double>(length));
    return position < 0.0 ? position + length : position;
}

} // namespace

TapeEffect::TapeEffect(std::shared_ptr<RecordBuffer> record, int32_t channelCount)
    : record_(std::move(record)), channelCount_(channelCount), length_(record_->length()),
      now_(record_->writePosition()) {}

void TapeEffect::trigger(int32_t entry, double stepLength) {
    // These two entries outlast a grid step, and a new entry is ignored until they are through. A
    // back spin starts with repeats_ at 1; the next three triggers raise it to 4 and return, and
    // the fourth finds 4 % 4 == 0 and takes its entry.
    if (entry_ == kBackSpin || entry_ == kTapeStop2) {
        repeats_ %= entry_ == kBackSpin ? kBackSpinSteps : kTapeStopSteps;
        if (repeats_ != 0) {
            ++repeats_;
            return;
        }
    } else {
        repeats_ = 0;
    }
    entry_ = crossfadeEntry_ = entry;
    // Has to be taken before read_ moves to the present. Rounding may give length_ itself, which
    // crossfade() wraps before use.
    crossfadeRead_ = static_cast<int32_t>(read_ + 0.5);
    ramp_ = 0.0;
    stepLength_ = stepLength;
    read_ = now_;
    // ramp_ reaches 1 after one step: at 10000 samples per step it grows by 0.0001 a sample.
    increment_ = 1.0 / stepLength;
    crossfadeCount_ = 0;
    repeats_ = 1;
}

// Third-order interpolation through four neighbours; f = 0 gives x1 and f = 1 gives x2. Adding n
// keeps the index h - 1 from going negative at h = 0.
float TapeEffect::lagrange(const float* ring, double position) const {
    const auto h = static_cast<int32_t>(position);
    const auto f = static_cast<float>(position - h);
    const int32_t n = length_;
    const float x0 = ring[(n + h - 1) % n], x1 = ring[(n + h) % n];
    const float x2 = ring[(n + h + 1) % n], x3 = ring[(n + h + 2) % n];
    return x1 + f * ((x2 - 0.33333334f * x0 - 0.5f * x1 - 0.16666667f * x3) +
                     f * (0.5f * (x0 + x2) - x1 + f * (0.5f * (x1 - x2) + 0.16666667f * (x3 - x0))));
}

void TapeEffect::process(float* const* channels, int32_t frames, bool bypass) {
    if (length_ <= 0) {
        return;
    }
    // Bypass plays the present input but leaves entry_ and ramp_ as they are.
    const int32_t entry = bypass ? kNone : entry_;
    int32_t reverseRead = static_cast<int32_t>(read_);
    for (int32_t i = 0; i < frames; ++i) {
        double speed = 1.0;
        switch (entry) {
        case kNone:
            for (int32_t c = 0; c < channelCount_; ++c) {
                channels[c][i] = record_->channel(c)[now_];
            }
            break;
        case kReverse:
            for (int32_t c = 0; c < channelCount_; ++c) {
                channels[c][i] = record_->channel(c)[reverseRead];
            }
            reverseRead = (reverseRead + 2 * length_ - 1) % length_;
            ramp_ = std::min(1.0, ramp_ + increment_);
            break;
        default:
            for (int32_t c = 0; c < channelCount_; ++c) {
                channels[c][i] = lagrange(record_->channel(c), read_);
            }
            switch (entry) {
            case kBackSpin:
                // The speed runs from -4 up to 0 while ramp_ takes four steps to reach 1.
                read_ = wrap(read_ + 4.0 * ramp_ - 4.0, length_);
                ramp_ += increment_ / 4.0;
                break;
            case kTapeStop2:
                read_ += 1.0 - ramp_;
                ramp_ += increment_ / 2.0;
                ramp_ -= std::trunc(ramp_);
                break;
            default:
                // Tape start goes from 0 to 1 and tape stop from 1 to 0. Scratch stands still at a
                // quarter of the step and doubles its speed at three quarters. Slow-down stops at
                // the middle and returns to full speed.
                speed = entry == kTapeStart   ? ramp_
                        : entry == kScratch   ? 1.0 + std::sin(-kTwoPi * ramp_)
                        : entry == kTapeStop1 ? 1.0 - ramp_
                                              : 0.5 * std::cos(kTwoPi * ramp_) + 0.5;
                read_ = wrap(read_ + speed, length_);
                ramp_ = std::min(1.0, ramp_ + increment_);
                break;
            }
            break;
        }
        now_ = now_ + 1 == length_ ? 0 : now_ + 1;
    }
    // Without an effect the read position follows the present, so the next cross-fade starts from
    // what was just heard.
    if (entry == kNone) {
        read_ = now_;
    } else if (entry == kReverse) {
        read_ = reverseRead;
    }
    crossfade(channels, frames);
}

// The old material is held at one sample after movements that end at a standstill, and runs
// backwards after a reverse.
int32_t TapeEffect::crossfadeDirection() const {
    switch (crossfadeEntry_) {
    case kBackSpin:
    case kTapeStop1:
    case kTapeStop2:
        return 0;
    case kReverse:
        return -1;
    default:
        return 1;
    }
}

void TapeEffect::crossfade(float* const* channels, int32_t frames) {
    const int32_t fade = CrossfadeTables::length();
    if (crossfadeCount_ >= fade) {
        return;
    }
    const float* rising = CrossfadeTables::rising();
    const float* falling = CrossfadeTables::falling();
    const int32_t direction = crossfadeDirection();
    // crossfadeCount_ lives across calls, so a fade longer than the block continues in the next
    // one.
    const int32_t count = std::min(fade - crossfadeCount_, frames);
    for (int32_t j = 0; j < count; ++j) {
        crossfadeRead_ = (crossfadeRead_ + length_) % length_;
        for (int32_t c = 0; c < channelCount_; ++c) {
            channels[c][j] = channels[c][j] * rising[crossfadeCount_] +
                             record_->channel(c)[crossfadeRead_] * falling[crossfadeCount_];
        }
        crossfadeRead_ += direction;
        ++crossfadeCount_;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
