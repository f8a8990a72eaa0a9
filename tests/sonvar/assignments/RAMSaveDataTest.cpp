// The instance's RAM save data: its byte form, refusals, and its way through the instance's state.

#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/ParameterTypeRAMSaveData.h"
#include "sonvar/assignments/RAMSaveDataValue.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace {

using Sonvar::RAMSaveData;

std::vector<uint8_t> bytesOf(RAMSaveData& data) {
    // getData is given no length, so the buffer must first be sized by getDataSize, with no change
    // to the data in between.
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    EXPECT_TRUE(data.getData(bytes.data()));
    return bytes;
}

/** Three records whose bytes all differ, and the flag set. */
RAMSaveData threeRecords() {
    RAMSaveData data;
    std::vector<RAMSaveData::Record> records(3);
    // Record r holds the bytes 16r + 1 to 16r + 16, so the three run from 1 to 48 and a swapped,
    // shifted or dropped byte shows in a comparison.
    for (size_t r = 0; r < 3; ++r)
        for (size_t i = 0; i < 16; ++i) records[r][i] = uint8_t(r * 16 + i + 1);
    data.setRecords(records);
    data.setFlag(true);
    return data;
}

TEST(RAMSaveDataTest, AnEmptyValueIsItsEightByteHeader) {
    RAMSaveData empty;
    EXPECT_EQ(bytesOf(empty), (std::vector<uint8_t>{0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0}));
    Sonvar::ParameterTypeRAMSaveData type;
    EXPECT_EQ(type.getValueKind(), Sonvar::ParameterType::kKindData);
    char16_t text[128] = u"x";
    EXPECT_FALSE(type.toString(0.0, text, 128));
    // Set beforehand so that a write by the refused conversion would show in the check below.
    double normalized = 0.25;
    EXPECT_FALSE(type.fromString(u"1", normalized));
    EXPECT_EQ(normalized, 0.25);
    // The new value arrives with a reference that the test owns. `made` is the same object seen
    // through its own type, so the one release at the end is enough.
    Brimvale::Binding::Value* value = type.createValue();
    auto* made = dynamic_cast<Sonvar::RAMSaveDataValue*>(value);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->records().empty());
    EXPECT_FALSE(made->flag());
    value->release();
}

TEST(RAMSaveDataTest, ThreeRecordsReadBackByteForByteInEitherCountOrder) {
    RAMSaveData source = threeRecords();
    const std::vector<uint8_t> bytes = bytesOf(source);
    // 8 header bytes and 3 records of 16 bytes make 56.
    ASSERT_EQ(bytes.size(), 56u);
    RAMSaveData copy;
    ASSERT_TRUE(copy.setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(bytesOf(copy), bytes);
    EXPECT_TRUE(copy.flag());

    // The byte-order twin: a set mark, the count reversed, the records as they are.
    std::vector<uint8_t> twin = bytes;
    // Byte 0 marks the byte order and bytes 4 to 7 hold the count, so swapping 4 with 7 and 5 with
    // 6 reverses it. Records are plain bytes with no order to convert, which is why they stay as
    // they are and must read back equal.
    twin[0] = 1;
    std::swap(twin[4], twin[7]);
    std::swap(twin[5], twin[6]);
    RAMSaveData swapped;
    ASSERT_TRUE(swapped.setData(twin.data(), int32_t(twin.size())));
    EXPECT_EQ(swapped.records(), source.records());
}

TEST(RAMSaveDataTest, ARefusedBlockChangesNeitherRecordsNorFlag) {
    RAMSaveData source = threeRecords();
    std::vector<uint8_t> bytes = bytesOf(source);
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    // The header still promises three records, but only 55 of the 56 bytes are there.
    std::vector<uint8_t> oneShort(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> otherVersion = bytes;
    otherVersion[1] = 3;
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[7] = 0x0F; // 16 x count passes 32 bits
    const Case cases[] = {
        {"one byte short", oneShort}, {"version 3", otherVersion}, {"count beyond the data", hugeCount},
        {"seven bytes", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7)},
    };
    for (const Case& c : cases) {
        // Differs from the source in both respects, one record against three and a clear flag
        // against a set one, so a refusal that had already stored either part would be seen.
        RAMSaveData kept; // flag clear, one record
        kept.setRecords({RAMSaveData::Record{}});
        EXPECT_FALSE(kept.setData(c.block.data(), int32_t(c.block.size()))) << c.name;
        EXPECT_FALSE(kept.flag()) << c.name;
        EXPECT_EQ(kept.records().size(), 1u) << c.name;
    }
}

TEST(RAMSaveDataTest, RecordsPassUnchangedThroughTheInstanceState) {
    const Sonvar::ParameterTable& table = Sonvar::instanceParameterTable();
    const Brimvale::FUID classId(0x7E5A0113, 1, 2, 3); // a parameter set of this test's own
    // The controller that writes the state and the one that reads it get the same class id and
    // table, so the state fits both.
    auto* stored = new Sonvar::ModuleController(classId, table.count, table.rows, nullptr);
    stored->initialize(Sonvar::HostContext::instance()->unknown());
    RAMSaveData source = threeRecords();
    const std::vector<uint8_t> bytes = bytesOf(source);
    auto* in = new Brimvale::FMemoryStream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    ASSERT_EQ(stored->setParamData(101, in), Brimvale::kResultOk);
    in->release();

    auto* state = new Brimvale::FMemoryStream;
    ASSERT_EQ(stored->writeComponentState(state), Brimvale::kResultOk);
    auto* restored = new Sonvar::ModuleController(classId, table.count, table.rows, nullptr);
    restored->initialize(Sonvar::HostContext::instance()->unknown());
    // Writing leaves the stream at its end, and the restoring controller has to read from the
    // first byte.
    state->rewind();
    ASSERT_EQ(restored->applyComponentState(state), Brimvale::kResultOk);
    auto* out = new Brimvale::FMemoryStream;
    ASSERT_EQ(restored->getParamData(101, out), Brimvale::kResultOk);
    EXPECT_EQ(std::vector<uint8_t>(out->getData(), out->getData() + out->getSize()), bytes);
    out->release();
    state->release();
    restored->release();
    stored->release();
}

} // namespace
