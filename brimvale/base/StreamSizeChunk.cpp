/*
 * Brackets a block in a stream with its length: writing goes back to fill in a placeholder,
 * reading computes the end to jump to.
 */
#include "brimvale/base/StreamSizeChunk.h"

#include "brimvale/base/FStreamer.h"

namespace Brimvale {

namespace {

constexpr int32_t kLengthBytes = 4;

} // namespace

void StreamSizeChunk::beginWrite() {
    position_ = streamer_.tell();
    streamer_.writeInt32(0);
}

int64_t StreamSizeChunk::endWrite() {
    if (position_ < 0) return 0;
    const int64_t end = streamer_.tell();
    streamer_.seek(position_, FStreamer::kSeekSet);
    // A chunk begun at 100 and ended at 120 has the length 16; reading gets back to 120 as 100 +
    // 16 + 4.
    const int64_t size = end - position_ - kLengthBytes;
    streamer_.writeInt32(int32_t(size));
    streamer_.seek(end, FStreamer::kSeekSet);
    // A second endWrite then answers 0 and leaves the stream alone.
    position_ = -1;
    return size;
}

void StreamSizeChunk::beginRead() {
    const int64_t start = streamer_.tell();
    int32_t size = 0;
    streamer_.readInt32(size);
    position_ = start + size + kLengthBytes;
}

void StreamSizeChunk::endRead() {
    if (position_ >= 0) streamer_.seek(position_, FStreamer::kSeekSet);
}

} // namespace Brimvale
