/*
 * Repeats short slices of the incoming audio from a ring that process keeps filling. trigger sets
 * the slice length and repeat count for a grid step and returns the read position to the live
 * input. process then jumps back one slice at each slice end, cross-fading from the old position
 * to the new one.
 */
#include "brimvale/effects/beatloom/StutterEffect.h"

#include <array>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

// Repeats per grid step by entry; the slurs (6, 7) and "None" have none.
constexpr std::array<int32_t, 6> kDivisions = {0, 8, 6, 4, 3, 2};

} // namespace

StutterEffect::StutterEffect(SilentBlock& block, int32_t channelCount, int32_t length)
    : buffers_(block, channelCount, length), channelCount_(channelCount), length_(length) {}

void StutterEffect::trigger(int32_t entry, double stepLength) {
    const int32_t division =
        entry >= 0 && entry < static_cast<int32_t>(kDivisions.size()) ? kDivisions[entry] : 0;
    slice_ = division != 0 ? static_cast<int32_t>(stepLength / division) : 0;
    // The first pass is the live audio itself: a 24000-sample step with entry 1 gives slices of
    // 3000, heard once live and 7 times repeated.
    repeats_ = division != 0 ? division - 1 : 0;
    // Cross-fade from where the last repeat ended; without one a running fade keeps its source.
    if (jump_ != -1) {
        oldRead_ = jump_;
        jump_ = -1;
        fade_ = 0;
    }
    read_ = write_;
    // -1 can never equal a read position, so no jump happens without a slice.
    loopEnd_ = slice_ != 0 ? (slice_ + write_ + length_) % length_ : -1;
}

void StutterEffect::process(float* const* channels, int32_t frames, bool bypass) {
    if (length_ <= 0) {
        return;
    }
    const int32_t fadeLength = CrossfadeTables::length();
    const float* rising = CrossfadeTables::rising();
    const float* falling = CrossfadeTables::falling();
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < channelCount_; ++c) {
            // Storing before reading lets read_ equal write_ at a trigger and still give the
            // current frame.
            buffers_.channel(c)[write_] = channels[c][i];
        }
        write_ = (write_ + 1) % length_;
        if (repeats_ != 0 && read_ == loopEnd_ && !bypass) {
            --repeats_;
            oldRead_ = read_;
            jump_ = read_;
            // Adding length_ keeps the index from going negative, provided the slice is no longer
            // than the ring.
            read_ = (read_ - slice_ + length_) % length_;
            fade_ = 0;
        }
        if (fade_ < fadeLength) {
            for (int32_t c = 0; c < channelCount_; ++c) {
                const float* buffer = buffers_.channel(c);
                channels[c][i] = buffer[static_cast<size_t>(read_)] * rising[fade_] +
                                 buffer[static_cast<size_t>(oldRead_)] * falling[fade_];
            }
            fade_ += kFadeStride;
            oldRead_ = (oldRead_ + 1) % length_;
        } else {
            for (int32_t c = 0; c < channelCount_; ++c) {
                channels[c][i] = buffers_.channel(c)[read_];
            }
        }
        read_ = (read_ + 1) % length_;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
