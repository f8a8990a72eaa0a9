#include "brimvale/effects/beatloom/RecordBuffer.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

RecordBuffer::RecordBuffer(int32_t channelCount, int32_t length)
    : rings_(static_cast<size_t>(channelCount), std::vector<float>(static_cast<size_t>(length), 0.0f)),
      length_(length) {}

void RecordBuffer::write(float* const* channels, int32_t frames) {
    if (length_ <= 0) {
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < rings_.size(); ++c) {
            rings_[c][static_cast<size_t>(writePosition_)] = channels[c][i];
        }
        writePosition_ = writePosition_ + 1 == length_ ? 0 : writePosition_ + 1;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
