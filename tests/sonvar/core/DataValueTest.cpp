/*
 * Exercises the values that hold strings or byte blocks, from setting and comparing their bytes to
 * writing them to streams and reading them back. Blob and BlobValue give the generic data value a
 * content that can refuse bytes and a log of its change messages, while BrokenStream supplies the
 * stream failures. Values are reference counted: creating one gives the test a reference, a
 * successful findInterface adds another, and each is paired with a release. The RAM save tests
 * build raw blocks by hand, so that the header checks can be tried with counts that don't match
 * the data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/IBStream.h"
#include "sonvar/core/NarrowUtf16.h"
#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/assignments/ParameterTypeRAMSaveData.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/assignments/RAMSaveDataValue.h"
#include "sonvar/core/UDataValue.h"
#include "sonvar/core/UStringDataValue.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;
using sonvartest::TypeRef;

/** Content of the test's data values: a byte block that refuses blocks starting with 0xFF. */
struct Blob {
    std::vector<uint8_t> bytes;
    int32_t getDataSize() const { return int32_t(bytes.size()); }
    // The caller provides at least getDataSize() bytes. An empty vector may have a null data
    // pointer, which memcpy must not be given even for zero bytes.
    bool getData(uint8_t* out) const {
        if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
        return true;
    }
    // The refusal comes before the assignment, so refused input leaves the held bytes as they
    // were. A size of 0 is accepted without looking at data[0] and empties the block.
    bool setData(const uint8_t* data, int32_t size) {
        if (size > 0 && data[0] == 0xFF) return false;
        bytes.assign(data, data + size);
        return true;
    }
};

/** Counts the change messages it sends. */
class BlobValue final : public UDataValue<Blob> {
public:
    void changed(int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

/** A stream that reports a size but fails to seek back or to read, as its flags say. */
class BrokenStream final : public Brimvale::IBStream {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    // The count is fixed and nothing is ever deleted, because the tests keep these streams on the
    // stack.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Brimvale::tresult read(void*, int32_t, int32_t* numBytesRead) override {
        if (numBytesRead != nullptr) *numBytesRead = 0;
        return Brimvale::kResultFalse;
    }
    Brimvale::tresult write(const void*, int32_t, int32_t*) override { return Brimvale::kResultFalse; }
    // The size is reported even when the call then fails, so a reader has to look at the return
    // code and not just at the result.
    Brimvale::tresult seek(int64_t, int32_t mode, int64_t* result) override {
        if (mode == 2 && result != nullptr) *result = size;
        return seekFails ? Brimvale::kResultFalse : Brimvale::kResultOk;
    }
    Brimvale::tresult tell(int64_t* position) override {
        *position = 0;
        return Brimvale::kResultOk;
    }

    int64_t size = 16;
    bool seekFails = false;
};

// Builds an 8-byte header followed by records of 16 bytes. count is what the header claims and
// records is what really follows; keeping them apart allows blocks that contradict themselves.
std::vector<uint8_t> ramBlock(uint8_t order, uint8_t version, uint8_t flag, uint32_t count, size_t records,
                              bool bigEndian) {
    std::vector<uint8_t> block = {order, version, flag, 0};
    // A count of 2 becomes 2, 0, 0, 0 in little-endian order and 0, 0, 0, 2 in big-endian order.
    for (int i = 0; i < 4; ++i)
        block.push_back(uint8_t(count >> (8 * (bigEndian ? 3 - i : i))));
    // The numbering runs on across records, so the last byte of three records is 47, which shows
    // that all of them were read in place.
    for (size_t r = 0; r < records * 16; ++r)
        block.push_back(uint8_t(r));
    return block;
}

TEST(DataValueTest, AnEmptyStringValueIsItsTerminator) {
    auto* value = new UStringDataValue;
    EXPECT_EQ(value->getDataSize(), 2);
    Brimvale::FMemoryStream* stream = new Brimvale::FMemoryStream;
    EXPECT_TRUE(value->writeToStream(stream));
    ASSERT_EQ(stream->getSize(), 2);
    EXPECT_EQ(stream->getData()[0], 0);
    EXPECT_EQ(stream->getData()[1], 0);
    stream->release();
    value->release();
}

TEST(DataValueTest, StringValuesCarryUtf16WithTerminator) {
    TypeRef type(new ParameterTypeString(u"Init"));
    auto* value = dynamic_cast<UStringDataValue*>(type->createValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(type->getValueKind(), ParameterType::kKindString);
    // Four characters and the terminator at two bytes each make 10.
    EXPECT_EQ(value->getDataSize(), 10);
    std::vector<uint8_t> bytes(10);
    value->getData(bytes.data());
    const std::vector<uint8_t> expected = {'I', 0, 'n', 0, 'i', 0, 't', 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    // Carries no terminator: six bytes for three characters are accepted as they are.
    const uint8_t other[] = {'P', 0, 'a', 0, 'd', 0};
    EXPECT_TRUE(value->setData(other, 6));
    Brimvale::String& text = value->getDataString();
    text.toWideString();
    EXPECT_EQ(sonvartest::utf8(text.text16()), "Pad");
    void* asked = nullptr;
    EXPECT_EQ(value->findInterface(UStringDataValue::stringIid, &asked), Brimvale::kResultOk);
    EXPECT_EQ(asked, static_cast<UDataValueBase*>(value));
    // Two releases, one for the reference from createValue and one for the reference findInterface
    // handed out.
    value->release();
    value->release();
}

TEST(DataValueTest, SetDataWithTheHeldBytesIsSilentAndRefusedBytesChangeNothing) {
    auto* value = new BlobValue;
    const uint8_t first[] = {1, 2, 3};
    EXPECT_TRUE(value->setData(first, 3));
    EXPECT_EQ(value->messages, std::vector<int32_t>{1});
    // Bytes equal to the held ones still count as success, but no second message is sent.
    EXPECT_TRUE(value->setData(first, 3));
    EXPECT_EQ(value->messages.size(), 1u);
    const uint8_t refused[] = {0xFF, 0};
    EXPECT_FALSE(value->setData(refused, 2));
    EXPECT_EQ(value->compareData(first, 3), 0);
    // With this flag the new bytes are stored, as the size of 1 shows, while the message list
    // stays at one entry.
    value->setFlags(Brimvale::Binding::Value::kChangesOff, true);
    const uint8_t second[] = {4};
    EXPECT_TRUE(value->setData(second, 1));
    EXPECT_EQ(value->messages.size(), 1u);
    EXPECT_EQ(value->getDataSize(), 1);
    value->release();
}

TEST(DataValueTest, CompareAnswersBySizeFirstWithoutReadingTheBytes) {
    auto* value = new BlobValue;
    const uint8_t bytes[] = {5, 6};
    value->setData(bytes, 2);
    // The null pointer proves that differing sizes settle the answer alone. The sign follows the
    // given size: 1 against the held 2 gives -1, 9 gives 1.
    EXPECT_EQ(value->compareData(nullptr, 1), -1);
    EXPECT_EQ(value->compareData(nullptr, 9), 1);
    const uint8_t bigger[] = {5, 7};
    // At equal sizes the bytes decide and the sign follows the held ones: 6 against 7 is negative.
    EXPECT_LT(value->compareData(bigger, 2), 0);
    auto* shorter = new BlobValue;
    shorter->setData(bytes, 1);
    // Here the sign follows the value the call is made on, so the shorter one answers -1.
    EXPECT_EQ(shorter->compareValue(value), -1);
    EXPECT_EQ(value->compareValue(shorter), 1);
    shorter->release();
    value->release();
}

TEST(DataValueTest, RamSaveBlocksAreCheckedBeforeTheyAreRead) {
    struct Row {
        const char* name;
        std::vector<uint8_t> block;
        bool accepted;
        size_t records;
    };
    std::vector<uint8_t> shortBlock = ramBlock(0, 2, 0, 2, 2, false);
    shortBlock.pop_back();
    // A block is accepted when its size is 8 plus 16 times its count. In the last row 0x10000001
    // times 16 wraps to 16 in 32 bits, and 16 + 8 equals the real size of 24, so the product has
    // to be formed in a wider type or the count limited first. The count 0xFFFFFFFF reads as -1
    // when signed.
    const Row rows[] = {
        {"little-endian count", ramBlock(0, 2, 1, 3, 3, false), true, 3},
        {"big-endian count", ramBlock(1, 2, 0, 2, 2, true), true, 2},
        {"no records", ramBlock(0, 2, 0, 0, 0, false), true, 0},
        {"version 1", ramBlock(0, 1, 0, 1, 1, false), false, 0},
        {"one byte short", shortBlock, false, 0},
        {"header cut", {0, 2, 0}, false, 0},
        {"negative count", ramBlock(0, 2, 0, 0xFFFFFFFF, 1, false), false, 0},
        {"count overflowing 32 bits", ramBlock(0, 2, 0, 0x10000001, 1, false), false, 0},
    };
    for (const Row& row : rows) {
        RAMSaveData data;
        // Starting with one record makes a refusal visible: the count must still be 1 afterwards,
        // even for blocks that claim none or several.
        data.setRecords({RAMSaveData::Record{}});
        EXPECT_EQ(data.setData(row.block.data(), int32_t(row.block.size())), row.accepted) << row.name;
        EXPECT_EQ(data.records().size(), row.accepted ? row.records : 1) << row.name;
        if (row.accepted) {
            EXPECT_EQ(data.flag(), row.block[2] != 0) << row.name;
            // back() is undefined on an empty vector, so the row without records compares 0 with
            // 0. Three records end in 47, two in 31.
            EXPECT_EQ(data.records().empty() ? 0 : data.records().back()[15], row.records == 0 ? 0 : uint8_t(row.records * 16 - 1));
        }
    }
}

TEST(DataValueTest, RamSaveDataWritesVersionTwoLittleEndian) {
    RAMSaveData data;
    RAMSaveData::Record record{};
    record[0] = 0xAB;
    data.setRecords({record, record});
    data.setFlag(true);
    ASSERT_EQ(data.getDataSize(), 40);
    std::vector<uint8_t> bytes(40);
    data.getData(bytes.data());
    // Byte order 0, version 2, flag 1, a zero byte, then the count 2 in four bytes. The records
    // follow at offsets 8 and 24.
    const std::vector<uint8_t> header = {0, 2, 1, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), header);
    EXPECT_EQ(bytes[8], 0xAB);
    EXPECT_EQ(bytes[24], 0xAB);
}

TEST(DataValueTest, AValueWrittenToAStreamReadsBackEqual) {
    auto* source = new RAMSaveDataValue;
    RAMSaveData::Record record{};
    record[3] = 9;
    source->setRecords({record});
    source->setFlag(true);
    // A plain memory stream takes the copied bytes; a dynamic one lends its space.
    Brimvale::FMemoryStream* streams[] = {new Brimvale::FMemoryStream, new Brimvale::FDynamicMemoryStream};
    for (Brimvale::FMemoryStream* stream : streams) {
        ASSERT_TRUE(source->writeToStream(stream));
        auto* copy = static_cast<RAMSaveDataValue*>(source->createEmpty());
        // The fresh copy has to differ first, otherwise the equality after reading would prove
        // nothing.
        EXPECT_NE(copy->compareValue(source), 0);
        // The test does not rewind the stream after writing, so readFromStream itself has to go
        // back to the start.
        ASSERT_TRUE(copy->readFromStream(stream));
        EXPECT_EQ(copy->compareValue(source), 0);
        EXPECT_TRUE(copy->flag());
        copy->release();
        stream->release();
    }
    source->release();
}

TEST(DataValueTest, StreamsThatFailOrAreTooLargeAreRefused) {
    auto* value = new RAMSaveDataValue;
    BrokenStream cannotSeek;
    cannotSeek.seekFails = true;
    EXPECT_FALSE(value->readFromStream(&cannotSeek));
    BrokenStream cannotRead;
    EXPECT_FALSE(value->readFromStream(&cannotRead));
    BrokenStream huge;
    // 3 GiB is more than an int32_t size can express, so the value must refuse it instead of
    // cutting the number down.
    huge.size = int64_t(3) << 30;
    {
        // The inner braces limit the allocation guard to this one read.
        tonaro::testing::FailingLargeAllocations noLargeBlocks(size_t(1) << 30);
        EXPECT_FALSE(value->readFromStream(&huge));
    }
    EXPECT_FALSE(value->readFromStream(nullptr));
    EXPECT_FALSE(value->writeToStream(&cannotRead));
    value->release();
}

TEST(DataValueTest, DataTypesMakeEmptyValuesAndShareCountsPairUp) {
    TypeRef ram(new ParameterTypeRAMSaveData);
    TypeRef blobs(new ParameterTypeData<UDataValue<Blob>>);
    EXPECT_EQ(ram->getValueKind(), ParameterType::kKindData);
    EXPECT_EQ(ram->stepCount(), 1);
    EXPECT_TRUE(ram->unit().empty());
    for (ParameterType* type : {ram.get(), blobs.get()}) {
        Brimvale::Binding::Value* value = type->createValue();
        void* asked = nullptr;
        ASSERT_EQ(value->findInterface(UDataValueBase::iid, &asked), Brimvale::kResultOk) << type->className();
        auto* data = static_cast<UDataValueBase*>(asked);
        // Gives back the reference from findInterface; data stays usable because the one from
        // createValue is still held.
        data->release();
        // An empty RAM save value still writes its 8-byte header, while an empty Blob has no bytes
        // at all.
        EXPECT_EQ(data->getDataSize(), type == ram.get() ? 8 : 0);
        shareDataValue(data);
        EXPECT_EQ(data->shareCount(), 2);
        unshareDataValue(data);
        EXPECT_EQ(data->shareCount(), 1);
        value->release();
    }
}

TEST(DataValueTest, NarrowingKeepsTheLowByteOfEachUnit) {
    // The fourth unit is zero and ends the text, so the 'z' behind it must not appear.
    const uint8_t stored[] = {'A', 0, 'b', 0, 0xE9, 0, 0, 0, 'z', 0};
    std::string text;
    narrowUtf16(text, stored, sizeof stored);
    EXPECT_EQ(text, "Ab\xE9");
    // Three bytes hold one whole unit and half of another; the odd byte is dropped, and the
    // earlier text is replaced, not extended.
    narrowUtf16(text, stored, 3);
    EXPECT_EQ(text, "A");
}

} // namespace
