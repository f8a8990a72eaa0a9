/*
 * Records the input in a ring and, while a cycle runs, plays an earlier stretch of it over and
 * over. trigger works at grid steps, noting where each step began and moving the read position;
 * process then advances recording, reading, fading and copying by one frame at a time. A new loop
 * is read from the live set 0 until its copy in set 1 is complete, so recording can later pass
 * over the same positions without changing the loop.
 */
#include "brimvale/effects/beatloom/CycleEffect.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

// Grid steps per cycle by entry ("Cycle 4", "Cycle 2", "Cycle 1").
constexpr std::array<int32_t, 3> kCycleSteps = {4, 2, 1};

// Keeps the last four steps; negative indices wrap too, so -1 gives slot 3.
constexpr size_t stepSlot(int32_t index) {
    return static_cast<size_t>(index & 3);
}

} // namespace

CycleEffect::CycleEffect(SilentBlock& block, int32_t channelCount, int32_t length)
    : sets_{SilentChannels(block, channelCount, length), SilentChannels(block, channelCount, length)},
      channelCount_(channelCount), length_(length) {}

void CycleEffect::trigger(int32_t entry, bool restart, int32_t gridIndex, double) {
    if (restart) {
        // Stays pending until a step that is a multiple of the cycle. Four steps switched on at
        // index 6 start at index 8 and repeat steps 4 to 7.
        restart_ = true;
    }
    if (entry >= 1 && entry <= static_cast<int32_t>(kCycleSteps.size())) {
        int32_t steps = kCycleSteps[static_cast<size_t>(entry - 1)];
        if (gridIndex % steps == 0) {
            cycleLength_ = steps;
            int32_t start = loopStart_;
            if (start == -1 || restart_) {
                // Must be read before this step's own start is stored below: for a cycle of 4 both
                // use the same slot.
                start = stepStarts_[stepSlot(gridIndex - steps)];
                loopStart_ = start;
                readSet_ = 0;
                mirrorSet_ = 1;
                // Set 1 goes on receiving input until writing comes round to the loop start, and
                // is then left alone to keep the loop intact.
                mirrorStop_ = start;
                copyPosition_ = start;
                copyEnd_ = write_;
            }
            // The old position keeps running during the fade, so the audio being left fades out as
            // the loop start fades in.
            oldRead_ = read_;
            fade_ = 0;
            read_ = start;
            restart_ = false;
        } else {
            steps = cycleLength_;
        }
        if (steps != 0) {
            stepStarts_[stepSlot(gridIndex)] = write_;
            return;
        }
    } else if (cycleLength_ != 0) {
        if (gridIndex % cycleLength_ != 0) {
            stepStarts_[stepSlot(gridIndex)] = write_; // the running repetition finishes
            return;
        }
        cycleLength_ = 0;
    }
    stop(gridIndex);
}

void CycleEffect::stop(int32_t gridIndex) {
    // process stores each input before reading, so equal positions in set 0 play the live input.
    read_ = write_;
    readSet_ = 0;
    // With mirror set 0 the second write in process just repeats the first, leaving set 1 alone.
    mirrorSet_ = 0;
    copyPosition_ = copyEnd_ = mirrorStop_ = -1;
    stepStarts_[stepSlot(gridIndex)] = write_;
}

void CycleEffect::process(float* const* inputs, float* const* outputs, int32_t frames, bool bypass) {
    if (length_ <= 0) {
        return;
    }
    const int32_t fadeLength = CrossfadeTables::length();
    const float* rising = CrossfadeTables::rising();
    const float* falling = CrossfadeTables::falling();
    for (int32_t i = 0; i < frames; ++i) {
        if (write_ == mirrorStop_) {
            mirrorSet_ = 0;
            mirrorStop_ = -1;
        }
        const auto w = static_cast<size_t>(write_);
        for (int32_t c = 0; c < channelCount_; ++c) {
            sets_[0].channel(c)[w] = inputs[c][i];
            sets_[static_cast<size_t>(mirrorSet_)].channel(c)[w] = inputs[c][i];
        }
        write_ = (write_ + 1) % length_;
        const auto& source = sets_[static_cast<size_t>(readSet_)];
        const auto r = static_cast<size_t>(read_);
        if (fade_ < fadeLength) {
            const auto o = static_cast<size_t>(oldRead_);
            for (int32_t c = 0; c < channelCount_; ++c) {
                const float input = inputs[c][i];
                outputs[c][i] =
                    bypass ? input
                           : source.channel(c)[r] * rising[fade_] + source.channel(c)[o] * falling[fade_];
            }
            ++fade_;
            oldRead_ = (oldRead_ + 1) % length_;
        } else {
            for (int32_t c = 0; c < channelCount_; ++c) {
                const float input = inputs[c][i];
                outputs[c][i] = bypass ? input : source.channel(c)[r];
            }
        }
        if (copyPosition_ != copyEnd_) {
            const auto p = static_cast<size_t>(copyPosition_);
            for (int32_t c = 0; c < channelCount_; ++c) {
                sets_[1].channel(c)[p] = sets_[0].channel(c)[p];
            }
            copyPosition_ = (copyPosition_ + 1) % length_;
            if (copyPosition_ == copyEnd_) {
                // Set 1 now holds the whole loop, so reading can move over without a change in the
                // audio.
                readSet_ = 1;
            }
        }
        read_ = (read_ + 1) % length_;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
