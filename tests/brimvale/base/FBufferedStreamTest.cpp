/*
 * Checks a stream that works on one block at a time in front of another stream. Reads and writes
 * go through the block, and changed blocks reach the underlying stream whole by the time the
 * buffering stream is destroyed. That stream takes over the reference to the one below, so tests
 * that look at the result afterwards retain it first and end the buffering stream's scope before
 * checking.
 */
#include "brimvale/base/FBufferedStream.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "brimvale/base/BufferPool.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FStreamObserver.h"

using namespace Brimvale;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t kBlock = FBufferedStream::kFileBlockSize;

/** A memory stream of `n` bytes numbered by position (mod 251), positioned at `at`. */
FMemoryStream* numbered(int64_t n, int64_t at = 0) {
    auto* stream = new FMemoryStream;
    Bytes bytes(static_cast<size_t>(n));
    // 251 is no divisor of the block sizes, so a byte taken from the wrong block shows up: byte
    // 65536 is 25, whereas byte 0 is 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i % 251);
    stream->writeRaw(bytes.data(), int32_t(n));
    stream->seek(at, FStreamer::kSeekSet);
    return stream;
}

/** Records what it is told; refuses accesses on demand. */
class Watcher final : public FStreamObserver {
public:
    bool allow = true;
    int64_t answerOffset = 0;
    std::vector<std::pair<int64_t, int32_t>> told;

    // The argument is ignored, so reads and writes are refused alike.
    bool allowAccess(bool) override { return allow; }
    // Records the position as told but may answer a different one, which lets a test disagree with
    // the stream.
    int64_t positionChanged(int64_t position, int32_t mode) override {
        told.emplace_back(position, mode);
        return position + answerOffset;
    }
};

} // namespace

TEST(FBufferedStream, ReadsAcrossBlocksAndStopsAtTheEnd) {
    FMemoryStream* file = numbered(100000);
    // This extra reference keeps the file alive after the stream has released the one it was
    // given.
    file->retain();
    {
        FBufferedStream stream(file, kBlock, 0, nullptr);
        EXPECT_EQ(stream.blockSize(), kBlock);
        EXPECT_EQ(stream.streamSize(), 100000);
        Bytes bytes(70000);
        EXPECT_EQ(stream.readRaw(bytes.data(), 70000), 70000);
        EXPECT_EQ(stream.blockIndex(), 1);
        EXPECT_EQ(bytes[69999], 69999 % 251);
        EXPECT_EQ(bytes[65536], 65536 % 251);
        // 70,000 of 100,000 bytes are consumed, so the same request now yields the remaining
        // 30,000, and the next one 0.
        EXPECT_EQ(stream.readRaw(bytes.data(), 70000), 30000);
        EXPECT_EQ(stream.readRaw(bytes.data(), 10), 0);
        EXPECT_EQ(stream.seek(200000, FStreamer::kSeekSet), 100000); // read-only: held at the end
        EXPECT_EQ(stream.seek(-5, FStreamer::kSeekSet), 0);
        EXPECT_EQ(stream.writeRaw("x", 1), -1);
    }
    EXPECT_EQ(file->getSize(), 100000);
    file->release();
}

TEST(FBufferedStream, StartsAtTheUnderlyingPositionAndAsksItForInterfaces) {
    FMemoryStream* file = numbered(1000, 300);
    file->retain();
    auto* stream = new FBufferedStream(file, 100, 0, nullptr);
    EXPECT_EQ(stream->blockSize(), 4096u); // raised to a multiple of 4,096
    EXPECT_EQ(stream->tell(), 300);
    EXPECT_EQ(file->tell(), 300);
    uint8_t byte = 0;
    ASSERT_EQ(stream->readRaw(&byte, 1), 1);
    EXPECT_EQ(byte, 300 % 251);

    void* obj = nullptr;
    ASSERT_EQ(stream->findInterface(IBStream::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IBStream*>(file)); // the underlying stream's, with its own position
    static_cast<IBStream*>(obj)->release();
    EXPECT_EQ(FObject::castTo(static_cast<IBStream*>(stream)), static_cast<FObject*>(file));
    // Gives back the reference that castTo added; the stream's and the test's own follow.
    file->release();
    stream->release();
    file->release();

    FBufferedStream alone(nullptr, 4096, 0, nullptr);
    // Starts out non-null so that the null afterwards proves the failed query cleared it.
    obj = &alone;
    EXPECT_EQ(alone.findInterface(IBStream::iid, &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);
}

TEST(FBufferedStream, WritesWholeBlocksBackAndReadsWhatItWrote) {
    FMemoryStream* file = numbered(10);
    file->retain();
    {
        FBufferedStream stream(file, 4096, FBufferedStream::kWritable, nullptr);
        stream.seek(5, FStreamer::kSeekSet);
        const Bytes ten(10, 0xEE);
        // Covers bytes 5 to 14, so the size grows from 10 to 15.
        ASSERT_EQ(stream.writeRaw(ten.data(), 10), 10); // crosses the old end inside the block
        EXPECT_EQ(stream.streamSize(), 15);
        stream.seek(5, FStreamer::kSeekSet);
        Bytes back(10);
        EXPECT_EQ(stream.readRaw(back.data(), 10), 10);
        EXPECT_EQ(back, ten);

        // 5000 lies in the second block of 4,096, leaving bytes 15 to 4999 as a gap that no write
        // touches.
        stream.seek(5000, FStreamer::kSeekSet); // writable: past the end, into block 1
        ASSERT_EQ(stream.writeRaw("end", 3), 3);
        EXPECT_EQ(stream.streamSize(), 5003);
    }
    // Each block went back whole; the gap reads as zeros.
    ASSERT_EQ(file->getSize(), 8192);
    // Byte 4 precedes the first write and keeps its number, so the block must have been filled
    // from the file before it was changed and written back.
    EXPECT_EQ(file->getData()[4], 4);
    EXPECT_EQ(file->getData()[5], 0xEE);
    EXPECT_EQ(file->getData()[20], 0);
    EXPECT_EQ(file->getData()[5000], 'e');
    file->release();
}

TEST(FBufferedStream, ObserverMayRefuseAndIsToldOfSeeks) {
    // Declared ahead of the stream so that it is destroyed after the stream that points to it.
    Watcher watcher;
    FMemoryStream* file = numbered(100);
    FBufferedStream stream(file, 4096, FBufferedStream::kWritable, nullptr);
    stream.setObserver(&watcher, 2);
    stream.seek(10, FStreamer::kSeekSet);
    ASSERT_EQ(watcher.told.size(), 1u);
    watcher.answerOffset = 5; // more than the threshold apart: told the position again
    // The stream reports 10 + 4 = 14 and is answered 19. That is 5 away, over the threshold of 2,
    // so 14 is reported again; with the first seek this makes three calls.
    stream.seek(4, FStreamer::kSeekCurrent);
    ASSERT_EQ(watcher.told.size(), 3u);
    EXPECT_EQ(watcher.told[1], (std::pair<int64_t, int32_t>{14, FStreamer::kSeekCurrent}));
    EXPECT_EQ(watcher.told[2].first, 14);
    watcher.allow = false;
    uint8_t byte;
    EXPECT_EQ(stream.readRaw(&byte, 1), -1);
    EXPECT_EQ(stream.writeRaw(&byte, 1), -1);
    watcher.allow = true;
    // Access is allowed again here, so the failure comes from the count alone, and the valid write
    // after it fails because the error flag stays set.
    EXPECT_EQ(stream.writeRaw(&byte, -1), -1); // a negative count is an error from then on
    EXPECT_EQ(stream.writeRaw(&byte, 1), -1);
    EXPECT_TRUE((stream.flags() & FBufferedStream::kError) != 0);
}

TEST(FBufferedStream, TakesItsBlockFromThePoolAndGivesItBack) {
    BufferPool pool;
    Buffer spare(8192);
    std::fill_n(spare.data(), 8192, uint8_t(0x55)); // old bytes must not leak into the stream
    pool.giveBack(spare);
    FMemoryStream* file = new FMemoryStream;
    file->retain();
    {
        FBufferedStream stream(file, 4096, FBufferedStream::kWritable, &pool);
        EXPECT_EQ(pool.count(), 0);
        // The pool's spare block is larger than the 4,096 asked for, and its full size becomes the
        // block size.
        EXPECT_EQ(stream.blockSize(), 8192u);
        ASSERT_EQ(stream.writeRaw("ab", 2), 2);
    }
    EXPECT_EQ(pool.count(), 1);
    EXPECT_EQ(pool.sizeAt(0), 8192u);
    // Two written bytes still send back a whole block of 8,192, with zeros where the spare held
    // 0x55.
    ASSERT_EQ(file->getSize(), 8192);
    EXPECT_EQ(file->getData()[2], 0);
    EXPECT_EQ(file->getData()[8191], 0);
    file->release();
}

TEST(FBufferedStream, AClonePositionsItselfLikeTheOriginal) {
    FMemoryStream* file = numbered(9000, 0);
    FBufferedStream stream(file, 4096, 0, nullptr);
    // 4100 = 4096 + 4, the fifth byte of block 1, so the clone has to take over both block and
    // offset.
    stream.seek(4100, FStreamer::kSeekSet);
    auto* clone = static_cast<FBufferedStream*>(stream.clone());
    EXPECT_EQ(clone->tell(), 4100);
    EXPECT_EQ(clone->blockIndex(), 1);
    uint8_t byte = 0;
    ASSERT_EQ(clone->readRaw(&byte, 1), 1);
    EXPECT_EQ(byte, 4100 % 251);
    clone->release();
    ASSERT_EQ(stream.readRaw(&byte, 1), 1); // the underlying stream lives on
    EXPECT_EQ(byte, 4100 % 251);
}
