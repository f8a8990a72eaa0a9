#pragma once

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/SilentChannels.h"
#include <cstddef>
#include <cstdint>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** Per channel a ring of the last `length` frames (silent at first) and one write position. */
class RecordBuffer final {
public:
    /** Block samples a record of this shape takes. */
    static size_t blockSamples(int32_t channelCount, int32_t length) {
        return SilentChannels::blockSamples(channelCount, length);
    }

    RecordBuffer(SilentBlock& block, int32_t channelCount, int32_t length);

    /** Audio thread. Stores `frames` frames of every channel and advances the position. */
    void write(float* const* channels, int32_t frames);

    const float* channel(int32_t index) const { return rings_.channel(index); }
    int32_t length() const { return length_; }
    int32_t writePosition() const { return writePosition_; }

private:
    SilentChannels rings_;
    int32_t channelCount_;
    int32_t length_;
    int32_t writePosition_ = 0;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
