#pragma once
// A 32-bit length in front of a block whose length is known only after it was written.

#include <cstdint>

namespace Brimvale {

class FStreamer;

/** The length field counts the bytes after itself. Chunks nest: each open chunk has its own
    StreamSizeChunk, ended in reverse order. */
class StreamSizeChunk final {
public:
    explicit StreamSizeChunk(FStreamer& streamer) : streamer_(streamer) {}

    /** Writes a zero placeholder for the length. */
    void beginWrite();
    /** Fills in the length and moves back to the end; answers it (0 without beginWrite). */
    int64_t endWrite();
    /** Reads the length and remembers where the chunk ends. */
    void beginRead();
    /** Moves to the end of the chunk, skipping what was not read (nothing without beginRead). */
    void endRead();

private:
    FStreamer& streamer_;
    int64_t position_ = -1; // the chunk's start while writing, its end while reading
};

} // namespace Brimvale
