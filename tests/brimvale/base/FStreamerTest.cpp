/*
 * Pins down the byte-level behaviour of the streamers: value encoding in both byte orders, short
 * reads, size-prefixed chunks that nest, and forwarding to an IBStream. Most tests run on a
 * VectorStreamer, whose byte vector can be compared or filled directly, so an expected layout is
 * written out as plain bytes. Swap flag 0 stands for little-endian output here and 1 for
 * big-endian. The last test puts an IBStreamer over a recording stream whose result code and
 * reported counts are switched separately, which shows which of the two the streamer relies on.
 */
#include "brimvale/base/FStreamer.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/base/StreamSizeChunk.h"
#include "tests/brimvale/base/VectorStreamer.h"

using namespace Brimvale;
using brimvaletest::VectorStreamer;
using Bytes = std::vector<uint8_t>;

namespace {

/** An IBStream over a VectorStreamer that records what it was asked. */
class RecordingStream final : public IBStream {
public:
    VectorStreamer data;
    // Returned by read, write, seek and tell whatever happened underneath, so a test can signal
    // failure while the bytes still move.
    tresult answer = kResultOk;
    // When false, the out-parameters are not written, and the caller keeps whatever it had put in
    // them before the call.
    bool reportCounts = true;

    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return ++references; }
    uint32_t release() override { return --references; }
    tresult read(void* buffer, int32_t n, int32_t* read) override {
        const int32_t got = data.readRaw(buffer, n);
        if (reportCounts && read != nullptr) *read = got;
        return answer;
    }
    tresult write(const void* buffer, int32_t n, int32_t* written) override {
        const int32_t put = data.writeRaw(buffer, n);
        if (reportCounts && written != nullptr) *written = put;
        return answer;
    }
    tresult seek(int64_t position, int32_t mode, int64_t* result) override {
        const int64_t p = data.seek(position, mode);
        if (reportCounts && result != nullptr) *result = p;
        return answer;
    }
    tresult tell(int64_t* position) override {
        // The position pointer is dereferenced without a null check, unlike the optional counts in
        // the methods above, so it must be valid while counts are reported.
        if (reportCounts) *position = data.tell();
        return answer;
    }

    // Starts at one for the test's own hold. Release does not delete at zero, which lets the
    // object live on the stack.
    uint32_t references = 1;
};

} // namespace

TEST(FStreamer, WritesEachTypeInEitherByteOrder) {
    struct Case {
        const char* what;
        std::function<bool(FStreamer&)> write;
        Bytes little;
        Bytes big;
    };
    // A C string is preceded by a four-byte length that includes the terminator: "ab" gives 3, the
    // empty string gives 1, and null gives 0 with no characters after it. The byte order affects
    // that length but not the characters.
    const Case cases[] = {
        {"int8", [](FStreamer& s) { return s.writeInt8(-2); }, {0xFE}, {0xFE}},
        {"int16", [](FStreamer& s) { return s.writeInt16(0x0102); }, {0x02, 0x01}, {0x01, 0x02}},
        {"int16u", [](FStreamer& s) { return s.writeInt16u(0xFFFE); }, {0xFE, 0xFF}, {0xFF, 0xFE}},
        {"int32", [](FStreamer& s) { return s.writeInt32(1); }, {1, 0, 0, 0}, {0, 0, 0, 1}},
        {"int32u", [](FStreamer& s) { return s.writeInt32u(0x80000000u); }, {0, 0, 0, 0x80}, {0x80, 0, 0, 0}},
        {"int64",
         [](FStreamer& s) { return s.writeInt64(0x0102030405060708); },
         {8, 7, 6, 5, 4, 3, 2, 1},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"int64u",
         [](FStreamer& s) { return s.writeInt64u(1); },
         {1, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 1}},
        {"float", [](FStreamer& s) { return s.writeFloat(1.0f); }, {0, 0, 0x80, 0x3F}, {0x3F, 0x80, 0, 0}},
        {"double",
         [](FStreamer& s) { return s.writeDouble(1.0); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"cstring",
         [](FStreamer& s) { return s.writeCString("ab"); },
         {3, 0, 0, 0, 'a', 'b', 0},
         {0, 0, 0, 3, 'a', 'b', 0}},
        {"empty cstring", [](FStreamer& s) { return s.writeCString(""); }, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
        {"null cstring", [](FStreamer& s) { return s.writeCString(nullptr); }, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Fresh streamers for each case, so the whole vector can be compared and not just its
        // tail.
        VectorStreamer little, big;
        big.setSwapFlag(1);
        EXPECT_TRUE(c.write(little)) << c.what;
        EXPECT_TRUE(c.write(big)) << c.what;
        EXPECT_EQ(little.bytes, c.little) << c.what;
        EXPECT_EQ(big.bytes, c.big) << c.what;
    }
}

TEST(FStreamer, ReadsBackWhatItWroteInEitherByteOrder) {
    for (int32_t swap : {0, 1}) {
        VectorStreamer s;
        s.setSwapFlag(swap);
        s.writeInt16(-300);
        s.writeInt32u(0xDEADBEEF);
        s.writeInt64(-5);
        s.writeFloat(0.25f);
        s.writeDouble(-1e300);
        s.seek(0, FStreamer::kSeekSet);
        int16_t i16 = 0;
        uint32_t u32 = 0;
        int64_t i64 = 0;
        float f = 0;
        double d = 0;
        // The && chain stops at the first failed read, leaving the later variables at zero for the
        // comparisons below. The reads must follow the order of the writes, since the data carries
        // no type marks.
        EXPECT_TRUE(s.readInt16(i16) && s.readInt32u(u32) && s.readInt64(i64) && s.readFloat(f) &&
                    s.readDouble(d));
        EXPECT_EQ(i16, -300);
        EXPECT_EQ(u32, 0xDEADBEEFu);
        EXPECT_EQ(i64, -5);
        // Exact comparison is right for floating point here, because a round trip has to preserve
        // the bits.
        EXPECT_EQ(f, 0.25f);
        EXPECT_EQ(d, -1e300);
    }
}

TEST(FStreamer, ShortReadsAnswerFalseAndZero) {
    VectorStreamer s;
    s.bytes = {1, 2, 3, 4, 5};
    // Five bytes minus an offset of 2 leaves three, too few for the four-byte integer. That failed
    // read still uses them up, which is why the single-byte read further down finds the end.
    s.seek(2, FStreamer::kSeekSet);
    int32_t value = 77;
    EXPECT_FALSE(s.readInt32(value)); // one byte short
    EXPECT_EQ(value, 0);
    double d = 3;
    EXPECT_FALSE(s.readDouble(d));
    EXPECT_EQ(d, 0.0);
    int8_t byte = 9;
    EXPECT_FALSE(s.readInt8(byte)); // at the end: the variable is left as it was
    EXPECT_EQ(byte, 9);
}

TEST(StreamSizeChunk, LengthCountsTheBytesAfterItAndChunksNest) {
    for (int32_t swap : {0, 1}) {
        VectorStreamer s;
        s.setSwapFlag(swap);
        // A chunk's length is known only once its content has been written, so endWrite has to
        // fill in the field that beginWrite reserved. Inner chunks must be ended before outer
        // ones.
        StreamSizeChunk outer(s);
        outer.beginWrite();
        s.writeInt16(1);
        StreamSizeChunk inner(s);
        inner.beginWrite();
        for (int i = 0; i < 10; ++i)
            s.writeInt8(int8_t(i));
        EXPECT_EQ(inner.endWrite(), 10);
        s.writeInt8(42);
        // The outer length is 17: two bytes for the int16, four for the inner length field, ten of
        // inner content and one for the 42. Its own length field is not counted.
        EXPECT_EQ(outer.endWrite(), 2 + 4 + 10 + 1);
        // After filling in the length, endWrite must put the position back at the end, or the 99
        // would overwrite earlier data.
        EXPECT_EQ(s.tell(), int64_t(s.bytes.size()));
        s.writeInt8(99); // after both chunks

        s.seek(0, FStreamer::kSeekSet);
        StreamSizeChunk readOuter(s);
        readOuter.beginRead();
        int16_t first = 0;
        s.readInt16(first);
        EXPECT_EQ(first, 1);
        StreamSizeChunk readInner(s);
        readInner.beginRead();
        int8_t b = 0;
        s.readInt8(b); // read only part of the inner chunk
        // One of the ten inner bytes has been read, so endRead has to skip the other nine for the
        // 42 to come next. This lets a reader ignore trailing content it does not know.
        readInner.endRead();
        s.readInt8(b);
        EXPECT_EQ(b, 42);
        readOuter.endRead();
        s.readInt8(b);
        EXPECT_EQ(b, 99) << swap;
    }
}

TEST(StreamSizeChunk, EmptyChunksAndUnopenedEnds) {
    VectorStreamer s;
    StreamSizeChunk chunk(s);
    EXPECT_EQ(chunk.endWrite(), 0); // never begun
    EXPECT_TRUE(s.bytes.empty());
    chunk.endRead(); // does nothing
    EXPECT_EQ(s.tell(), 0);

    chunk.beginWrite();
    EXPECT_EQ(chunk.endWrite(), 0);
    EXPECT_EQ(s.bytes, (Bytes{0, 0, 0, 0}));
    // Gives the stream a byte beyond the empty chunk, so that a reader running past the chunk's
    // end would land somewhere other than 4.
    s.writeInt8(5);
    s.seek(0, FStreamer::kSeekSet);
    StreamSizeChunk reader(s);
    reader.beginRead();
    reader.endRead();
    EXPECT_EQ(s.tell(), 4);
}

TEST(IBStreamer, ForwardsToTheStreamWithoutTakingAReference) {
    RecordingStream stream;
    IBStreamer streamer(&stream);
    // The swap is done by the streamer before the bytes reach the stream, hence 0, 0, 0, 1 in the
    // stream's own data.
    streamer.setSwapFlag(1);
    EXPECT_TRUE(streamer.writeInt32(1));
    EXPECT_EQ(stream.data.bytes, (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(streamer.tell(), 4);
    EXPECT_EQ(streamer.seek(0, FStreamer::kSeekSet), 0);
    int32_t value = 0;
    EXPECT_TRUE(streamer.readInt32(value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(stream.references, 1u);

    // The stream's result codes are not looked at; its counts are.
    stream.answer = kResultFalse;
    EXPECT_EQ(streamer.seek(2, FStreamer::kSeekSet), 2);
    // Without counts the streamer falls back to its own defaults: -1 for seek, 0 for tell, and a
    // failed read or write, although the calls still reach the stream.
    stream.reportCounts = false;
    EXPECT_EQ(streamer.seek(0, FStreamer::kSeekSet), -1);
    EXPECT_EQ(streamer.tell(), 0);
    EXPECT_FALSE(streamer.writeInt8(1));
    EXPECT_FALSE(streamer.readInt32(value));
}
