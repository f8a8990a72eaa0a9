/*
 * Copies incoming frames into one ring per channel, all sharing a write position that marks the
 * next slot to overwrite.
 */
#include "brimvale/effects/beatloom/RecordBuffer.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

RecordBuffer::RecordBuffer(SilentBlock& block, int32_t channelCount, int32_t length)
    : rings_(block, channelCount, length), channelCount_(channelCount), length_(length) {}

void RecordBuffer::write(float* const* channels, int32_t frames) {
    // Without a ring even position 0 would be out of range.
    if (length_ <= 0) {
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < channelCount_; ++c) {
            rings_.channel(c)[writePosition_] = channels[c][i];
        }
        writePosition_ = writePosition_ + 1 == length_ ? 0 : writePosition_ + 1;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
