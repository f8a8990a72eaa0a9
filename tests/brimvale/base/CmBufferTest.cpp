#include "brimvale/base/CmBuffer.h"

#include <cstring>
#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

TEST(CmBuffer, IsEqualOverTheAllocatedBytesWhateverTheFill) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CmBuffer a(bytes, 4), b(bytes, 4), shorter(bytes, 3);
    b.setFillSize(1);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&shorter));
    const CmObject plain;
    EXPECT_FALSE(a.isEqual(&plain));
    CmObject* clone = a.clone();
    EXPECT_TRUE(clone->isEqual(&a));
    clone->release();
}

TEST(CmBuffer, WrittenAndReadBackKeepsSizesAndBytes) {
    CmBuffer original(8);
    std::memcpy(original.data(), "abcdefgh", 8);
    original.setFillSize(3);
    TestArchive archive;
    ASSERT_TRUE(original.write(archive));
    EXPECT_EQ(archive.stream.bytes.size(), 16u);
    archive.rewind();
    CmBuffer read;
    ASSERT_TRUE(read.read(archive));
    EXPECT_EQ(read.size(), 8u);
    EXPECT_EQ(read.fillSize(), 3u);
    EXPECT_EQ(std::memcmp(read.data(), "abcdefgh", 8), 0);

    CmBuffer empty;
    TestArchive emptyArchive;
    ASSERT_TRUE(empty.write(emptyArchive));
    emptyArchive.rewind();
    EXPECT_TRUE(read.read(emptyArchive));
    EXPECT_EQ(read.size(), 0u);
}

TEST(CmBuffer, RefusesMalformedSizes) {
    struct Case {
        const char* name;
        int32_t size;
        int32_t fill;
        int32_t bytesPresent;
    };
    const Case cases[] = {
        {"negative size", -1, 0, 0},
        {"fill beyond the size", 4, 5, 4},
        {"bytes missing", 100, 0, 10},
    };
    for (const Case& c : cases) {
        TestArchive archive;
        archive.stream.writeInt32(c.size);
        archive.stream.writeInt32(c.fill);
        for (int32_t i = 0; i < c.bytesPresent; ++i)
            archive.stream.writeInt8(7);
        archive.rewind();
        CmBuffer read(16);
        EXPECT_FALSE(read.read(archive)) << c.name;
        EXPECT_EQ(read.size(), 0u) << c.name;
    }
}

TEST(CmBuffer, IsRegisteredByName) {
    FUnknown* created = ClassFactory::instance()->createByName("CmBuffer");
    CmObject* object = CmObject::castFrom(created);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmBuffer");
    EXPECT_EQ(dynamic_cast<CmBuffer*>(object)->delta(), Buffer::kDefaultDelta);
    created->release();
}
