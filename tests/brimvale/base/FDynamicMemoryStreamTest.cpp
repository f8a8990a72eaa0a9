/*
 * Exercises a memory stream that hands out space inside its own buffer for callers to fill
 * directly. Reserving and writing both advance position and size, and the allocation grows ahead
 * of need.
 */
#include "brimvale/base/FDynamicMemoryStream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace Brimvale;

TEST(FDynamicMemoryStream, ReservesSpaceToWriteInPlace) {
    FDynamicMemoryStream stream;
    auto* space = static_cast<uint8_t*>(stream.reserve(100));
    ASSERT_NE(space, nullptr);
    std::memset(space, 9, 100);
    // The reservation itself moved position and size by 100; filling the space changes neither.
    EXPECT_EQ(stream.tell(), 100);
    EXPECT_EQ(stream.getSize(), 100);
    EXPECT_EQ(stream.allocatedSize(), 4096);
    EXPECT_EQ(stream.getData()[99], 9);

    // Bytes 100 to 299 were never reserved, and the 4 reserved at 300 bring the size to 304.
    stream.seek(300, 0); // the gap up to reserved space reads as zeros
    ASSERT_NE(stream.reserve(4), nullptr);
    EXPECT_EQ(stream.getSize(), 304);
    EXPECT_EQ(stream.getData()[200], 0);
    EXPECT_EQ(stream.reserve(-1), nullptr);
}

TEST(FDynamicMemoryStream, GrowsByHalfAgainOnAppend) {
    FDynamicMemoryStream stream;
    const std::vector<uint8_t> block(5000, 1);
    EXPECT_EQ(stream.writeRaw(block.data(), 5000), 5000);
    EXPECT_EQ(stream.allocatedSize(), 8192); // 7,500 rounded up
    EXPECT_EQ(stream.getSize(), 5000);
    EXPECT_EQ(stream.writeRaw(block.data(), 5000), 5000);
    // The factor applies to the size needed, 10,000 x 1.5, not to the former allocation of 8,192.
    EXPECT_EQ(stream.allocatedSize(), 16384); // 15,000 rounded up
    EXPECT_EQ(stream.getSize(), 10000);
}

TEST(FDynamicMemoryStream, IsAMemoryStreamThatCannotBeCloned) {
    auto* stream = new FDynamicMemoryStream;
    void* obj = nullptr;
    ASSERT_EQ(stream->findInterface(IReserveWriteStream::iid, &obj), kResultOk);
    static_cast<IReserveWriteStream*>(obj)->release();
    ASSERT_EQ(stream->findInterface(IMemoryStream::iid, &obj), kResultOk);
    static_cast<IMemoryStream*>(obj)->release();
    EXPECT_EQ(stream->clone(), nullptr);
    EXPECT_STREQ(stream->className(), "FDynamicMemoryStream");
    EXPECT_TRUE(stream->isTypeOf("FMemoryStream", true));
    // The class name is its own, but the meta class is the one of its parent.
    EXPECT_STREQ(stream->metaClass()->name(), "FMemoryStream");
    stream->release();
}
