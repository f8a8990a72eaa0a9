/*
 * Runs a stream laid over a Buffer, whose fill size serves as the stream position while its
 * allocated size serves as the end. Reads stop at that end, and writes and seeks beyond it enlarge
 * the buffer.
 */
#include "brimvale/base/FBufferStream.h"

#include <gtest/gtest.h>

#include "brimvale/base/Buffer.h"

using namespace Brimvale;

TEST(FBufferStream, TheFillSizeIsThePositionAndTheAllocationTheEnd) {
    Buffer buffer(16);
    FBufferStream stream(&buffer);
    uint8_t bytes[32];
    EXPECT_EQ(stream.readRaw(bytes, 32), 16);
    EXPECT_EQ(stream.tell(), 16);
    EXPECT_EQ(stream.readRaw(bytes, 1), 0);
    EXPECT_EQ(stream.tell(), 0); // reading past the end goes back to the start

    EXPECT_EQ(stream.writeRaw("abcd", 4), 4);
    EXPECT_EQ(buffer.fillSize(), 4u);
    // The end is the 16 allocated bytes, not the 4 written ones, and the offset counts backwards
    // from it: 16 - 2 = 14.
    EXPECT_EQ(stream.seek(2, FStreamer::kSeekEnd), 14);
    EXPECT_EQ(stream.seek(-20, FStreamer::kSeekCurrent), 14); // refused
    EXPECT_EQ(stream.seek(6000, FStreamer::kSeekSet), 6000);  // grows the buffer
    EXPECT_GE(buffer.size(), 6000u);
    stream.rewind();
    EXPECT_EQ(stream.tell(), 0);
    EXPECT_EQ(stream.writeRaw(nullptr, 3), 0);

    FStream* clone = static_cast<FStream*>(stream.clone());
    EXPECT_EQ(clone->tell(), 0);
    clone->release();
}

TEST(FBufferStream, GrownBytesReadAsZeros) {
    Buffer buffer;
    buffer.setDelta(64);
    FBufferStream stream(&buffer);
    ASSERT_EQ(stream.writeRaw("hi", 2), 2);
    EXPECT_EQ(buffer.size(), 64u);
    stream.rewind();
    uint8_t bytes[64];
    ASSERT_EQ(stream.readRaw(bytes, 64), 64);
    EXPECT_EQ(bytes[0], 'h');
    for (int i = 2; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    // Reaching 200 enlarges the 64-byte buffer, so the read of bytes 64 to 127 sees only memory
    // nobody has written.
    stream.seek(200, FStreamer::kSeekSet);
    stream.seek(64, FStreamer::kSeekSet);
    ASSERT_EQ(stream.readRaw(bytes, 64), 64);
    EXPECT_EQ(bytes[63], 0);
}
