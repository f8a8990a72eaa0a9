/*
 * Covers a growable byte stream in memory, which either owns its allocation or works on memory
 * lent by the caller. Size, position and allocation are separate: clearing or shrinking leaves the
 * allocation and its old bytes in place, so later growth has to zero what it exposes. The later
 * tests reach the same stream through its result-code interface, the class registry, other
 * streams, archives and attributes.
 */
#include "brimvale/base/FMemoryStream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FAttributes.h"
#include "tests/brimvale/base/CmTestSupport.h"
#include "tests/brimvale/base/VectorStreamer.h"

using namespace Brimvale;
using brimvaletest::TestArchive;
using brimvaletest::VectorStreamer;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies the bytes in use only, not the rest of the allocation.
Bytes contentOf(const FMemoryStream& stream) {
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

/** A stream holding `n` bytes 0, 1, 2, ... positioned at 0. */
void fillCounting(FMemoryStream& stream, int32_t n) {
    // Callers stay at 100 or below, so each value fits int8_t and byte i holds i.
    for (int32_t i = 0; i < n; ++i)
        stream.writeInt8(int8_t(i));
    stream.rewind();
}

} // namespace

TEST(FMemoryStream, GrowsInStepsOf4096AndNeverShrinksWhileHoldingData) {
    FMemoryStream stream;
    EXPECT_EQ(stream.writeRaw("x", 1), 1);
    EXPECT_EQ(stream.allocatedSize(), 4096);
    EXPECT_EQ(stream.getSize(), 1);
    EXPECT_EQ(stream.tell(), 1);
    const Bytes big(5000, 7);
    // Going back to 0 makes the write overwrite the 'x', so the size becomes 5000 rather than
    // 5001.
    stream.rewind();
    EXPECT_EQ(stream.writeRaw(big.data(), 5000), 5000);
    EXPECT_EQ(stream.allocatedSize(), 8192);
    // Sets the size to 10 but keeps the 8,192 allocated bytes; only a size of 0 gives them up.
    EXPECT_TRUE(stream.allocate(10));
    EXPECT_EQ(stream.allocatedSize(), 8192);
    EXPECT_EQ(stream.getSize(), 10);
    EXPECT_TRUE(stream.allocate(0)); // frees the memory
    EXPECT_EQ(stream.allocatedSize(), 0);
    EXPECT_EQ(stream.getData(), nullptr);
}

TEST(FMemoryStream, SeeksAreNotClampedAndReadsAnswerWhatIsThere) {
    FMemoryStream stream;
    fillCounting(stream, 100);
    struct Case {
        int64_t offset;
        int32_t mode;
        int64_t position;
    };
    // Each case starts where the previous one ended. Mode 2 counts from the end, where -10 gives
    // 90 but +10 is held at 100. Mode 1 adds to the position, 5 + 3 = 8. Mode 0 takes the offset
    // as it is, even 500 or -7, and the unknown mode 7 leaves the position at -7.
    const Case seeks[] = {{-10, 2, 90},  {10, 2, 100}, {5, 0, 5}, {3, 1, 8},
                          {500, 0, 500}, {-7, 0, -7},  {9, 7, -7}};
    for (const Case& c : seeks)
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.position) << c.offset << " " << c.mode;

    uint8_t buffer[10];
    // Only bytes 95 to 99 remain, so 5 of the 10 requested arrive; the next read gets 0 and stays
    // at 100.
    stream.seek(95, 0);
    EXPECT_EQ(stream.readRaw(buffer, 10), 5);
    EXPECT_EQ(buffer[0], 95);
    EXPECT_EQ(stream.readRaw(buffer, 10), 0);
    EXPECT_EQ(stream.tell(), 100);
    stream.seek(-5, 0);
    EXPECT_EQ(stream.readRaw(buffer, 3), 0);
    EXPECT_EQ(FMemoryStream().readRaw(buffer, 3), 0);
}

TEST(FMemoryStream, BytesBetweenTheOldEndAndALaterWriteReadAsZeros) {
    FMemoryStream stream;
    const Bytes ones(300, 0xFF);
    stream.writeRaw(ones.data(), 300);
    stream.clear(); // the memory keeps the old bytes
    // 200 lies inside the 300 old 0xFF bytes, so the gap reads as zeros only if the write clears
    // it.
    stream.seek(200, 0);
    ASSERT_EQ(stream.writeRaw("z", 1), 1);
    Bytes expected(200, 0);
    expected.push_back('z');
    EXPECT_EQ(contentOf(stream), expected);

    // The gap now runs from 201 to 9999, partly in the old 4,096 bytes and partly in newly
    // allocated memory.
    stream.seek(10000, 0); // past the allocation
    ASSERT_EQ(stream.writeRaw("y", 1), 1);
    EXPECT_EQ(stream.getSize(), 10001);
    EXPECT_EQ(stream.getData()[5000], 0);
    EXPECT_EQ(stream.getData()[10000], 'y');

    FMemoryStream refused; // a write that is refused changes nothing
    // The position is already past the end, yet the refused write must not extend the size to 50.
    refused.seek(50, 0);
    EXPECT_EQ(refused.writeRaw(nullptr, 10), 0);
    refused.seek(-3, 0);
    EXPECT_EQ(refused.writeRaw("abc", 3), 0);
    EXPECT_EQ(refused.getSize(), 0);

    FMemoryStream sized;
    sized.writeRaw(ones.data(), 300);
    sized.allocate(100);
    // Bytes 100 to 299 held 0xFF before the shrink and must come back as zeros.
    sized.allocate(300); // grown again within the allocation
    EXPECT_EQ(sized.getData()[150], 0);
}

TEST(FMemoryStream, CallerMemoryIsUsedAsItIsAndNeverGrown) {
    std::vector<uint8_t> memory(100, 0xAA);
    {
        FMemoryStream stream(memory.data(), 100);
        EXPECT_FALSE(stream.ownsMemory());
        EXPECT_EQ(stream.getSize(), 100);
        EXPECT_EQ(stream.writeRaw("abc", 3), 3);
        EXPECT_EQ(memory[0], 'a');
        stream.seek(98, 0);
        // 98 + 3 = 101. The write is refused as a whole, so not even the two bytes that would fit
        // are stored.
        EXPECT_EQ(stream.writeRaw("abc", 3), 0); // would pass the 100 bytes
        EXPECT_FALSE(stream.isValid());
        EXPECT_EQ(memory[98], 0xAA);
        stream.rewind();
        // One byte at 0 would fit, but the overrun has left the stream invalid, and clear() does
        // not lift that.
        EXPECT_EQ(stream.writeRaw("q", 1), 0); // every later write
        stream.clear();
        EXPECT_FALSE(stream.isValid());
        int64_t size = 0;
        EXPECT_EQ(stream.getSize(&size), kResultOk);
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(memory[0], 'a'); // still the caller's
    FMemoryStream growing(memory.data(), 100);
    EXPECT_EQ(growing.setSize(5000), kInternalError);
}

TEST(FMemoryStream, TheStreamInterfaceAnswersResultCodes) {
    FMemoryStream stream;
    IBStream& io = stream;
    int32_t count = -1;
    EXPECT_EQ(io.write("hello", 5, &count), kResultOk);
    EXPECT_EQ(count, 5);
    int64_t position = -1;
    EXPECT_EQ(io.seek(1, 7, &position), kResultOk); // an unknown mode counts as 0
    EXPECT_EQ(position, 1);
    char text[8] = {};
    EXPECT_EQ(io.read(text, 8, &count), kResultOk);
    EXPECT_EQ(count, 4);
    // Reset to -1 so that the check can tell an untouched count from one set to 0.
    count = -1;
    EXPECT_EQ(io.read(text, 8, &count), kResultFalse);
    EXPECT_EQ(count, -1); // untouched
    EXPECT_EQ(io.tell(nullptr), kInvalidArgument);
    EXPECT_EQ(io.tell(&position), kResultOk);
    EXPECT_EQ(position, 5);
    // A negative position is reported as a failure here, though the plain seek accepts it.
    EXPECT_EQ(io.seek(-9, 0, nullptr), kResultFalse);

    char memory[4];
    FMemoryStream small(memory, 4);
    count = -1;
    EXPECT_EQ(static_cast<IBStream&>(small).write("12345", 5, &count), kResultFalse);
    EXPECT_EQ(count, -1);
}

TEST(FMemoryStream, AnswersItsInterfacesAndIsMadeByClassId) {
    auto* stream = new FMemoryStream;
    for (const FUID& iid : {IMemoryStream::iid, ISizeableStream::iid, IBStream::iid, FUnknown::iid}) {
        void* obj = nullptr;
        ASSERT_EQ(stream->findInterface(iid, &obj), kResultOk);
        // Each successful query adds a reference, which has to be given back for the final release
        // to delete the stream.
        static_cast<FUnknown*>(obj)->release();
    }
    EXPECT_TRUE(stream->isTypeOf("FStream", true));
    EXPECT_STREQ(stream->metaClass()->name(), "FMemoryStream");
    EXPECT_STREQ(stream->metaClass()->parent()->name(), "FStream");
    stream->release();

    // The interface id doubles as the class id in the registry.
    FUnknown* created = ClassFactory::instance()->createInstance(IMemoryStream::iid);
    ASSERT_NE(created, nullptr);
    void* sizeable = nullptr;
    ASSERT_EQ(created->findInterface(ISizeableStream::iid, &sizeable), kResultOk);
    EXPECT_EQ(static_cast<ISizeableStream*>(sizeable)->setSize(10), kResultOk);
    static_cast<ISizeableStream*>(sizeable)->release();
    created->release();
    EXPECT_EQ(ClassFactory::instance()->createByName("FStream"), nullptr); // abstract
}

TEST(FMemoryStream, CopiesFromAndToOtherStreams) {
    FMemoryStream source;
    fillCounting(source, 50);
    source.seek(10, 0);
    FMemoryStream target;
    fillCounting(target, 100);
    target.seek(20, 0);
    // Copies source bytes 10 to 14 over target bytes 20 to 24, starting at both current positions
    // and advancing both by 5.
    EXPECT_TRUE(target.copyFrom(&source, 5)); // in one piece
    EXPECT_EQ(source.tell(), 15);
    EXPECT_EQ(target.tell(), 25);
    EXPECT_EQ(target.getData()[20], 10);
    EXPECT_EQ(target.getSize(), 100); // the bytes after the copy stay
    EXPECT_EQ(target.getData()[99], 99);
    EXPECT_FALSE(target.copyFrom(&source, 100)); // only 35 left
    // The size grows by the full request, 25 + 100 = 125, even though only 35 bytes could be
    // supplied.
    EXPECT_EQ(target.getSize(), 125);

    VectorStreamer other;
    other.bytes = Bytes(3000, 4);
    FMemoryStream piecewise;
    EXPECT_TRUE(piecewise.copyFrom(&other, 2500));
    EXPECT_EQ(piecewise.getSize(), 2500);
    EXPECT_EQ(other.tell(), 2500);

    VectorStreamer out;
    // Passes on all 125 bytes from the start, not just those after the target's position.
    EXPECT_TRUE(target.copyTo(&out));
    EXPECT_EQ(out.bytes, contentOf(target));
}

TEST(FMemoryStream, ArchivesAttributesAndClones) {
    FMemoryStream stream;
    fillCounting(stream, 20);
    TestArchive archive;
    ASSERT_TRUE(stream.write(archive));
    archive.rewind();
    FMemoryStream read;
    ASSERT_TRUE(read.read(archive));
    EXPECT_EQ(contentOf(read), contentOf(stream));
    EXPECT_EQ(read.tell(), 0);

    FAttributes attributes;
    ASSERT_TRUE(stream.storeAttributes(&attributes));
    EXPECT_EQ(attributes.getBinarySize("Data"), 20u);
    FMemoryStream restored;
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(contentOf(restored), contentOf(stream));

    // Restoring into caller memory that is large enough leaves the memory the caller's.
    auto* memory = new uint8_t[4096];
    {
        FMemoryStream over(memory, 4096);
        ASSERT_TRUE(over.restoreAttributes(&attributes));
        EXPECT_FALSE(over.ownsMemory());
        EXPECT_EQ(memory[19], 19);
    }
    // Correct only because the stream never took the memory over; an owning stream would have
    // freed it already.
    delete[] memory;

    stream.setSwapFlag(1);
    // The stream is reference counted, so the deleter releases it instead of calling delete.
    std::unique_ptr<FMemoryStream, void (*)(FMemoryStream*)> clone(
        static_cast<FMemoryStream*>(stream.clone()), [](FMemoryStream* s) { s->release(); });
    EXPECT_EQ(contentOf(*clone), contentOf(stream));
    EXPECT_NE(clone->getData(), stream.getData());
    EXPECT_EQ(clone->tell(), 20);
    EXPECT_EQ(clone->swapFlag(), 1);
}
