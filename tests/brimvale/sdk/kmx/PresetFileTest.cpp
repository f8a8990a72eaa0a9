/*
 * Saves presets into a 512-byte array through a MemStream, then checks the raw bytes or loads them
 * back. The layout under test is a 48-byte header, the chunks back to back, and a closing table
 * whose offset stands at byte 40 of the header. The processor and controller doubles report
 * through the shared pluginLog(), so a test sees whether a load reached the plug-in. Several tests
 * change bytes in the array between save and load, which works because the stream reads that same
 * array. The last test covers ReadOnlyBStream, a window onto part of another stream.
 */
#include "brimvale/sdk/kmx/PresetFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/kmx/ReadOnlyBStream.h"
#include "tests/brimvale/sdk/host/TestPlugin.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using namespace sdktest;

namespace {

const FUID kClass{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};

// Copies instead of casting because the fields are not aligned: the first table entry has its
// offset at byte 70, which is no multiple of 8.
int64_t int64At(const uint8_t* bytes) {
    int64_t value = 0;
    std::memcpy(&value, bytes, 8); // little-endian host
    return value;
}

class PresetFileTest : public ::testing::Test {
protected:
    PresetFileTest() {
        // The log outlives a single test, so it is reset here; otherwise restored bytes of an
        // earlier test could satisfy or break a check.
        pluginLog() = PluginLog{};
        // Ten bytes, each equal to its index; this is the 10 in the sizes expected below.
        pluginLog().componentState = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    ~PresetFileTest() override {
        stream->release();
        processor->release();
        controller->release();
    }
    /** Saves and answers the bytes written, or -1. */
    int64_t save(IEditController* withController, const char* info, int32_t infoSize = -1) {
        // The end position equals the file size because a test saves once, on a stream that still
        // stands at 0.
        if (!PresetFile::save(stream, kClass, processor, withController, info, infoSize)) return -1;
        int64_t end = 0;
        stream->tell(&end);
        return end;
    }
    // Does not rewind: after a save the stream stands at the end, so PresetFile::load has to find
    // the header by itself.
    bool load(const FUID& id, const std::vector<FUID>* alternatives = nullptr) {
        return PresetFile::load(stream, id, processor, controller, alternatives);
    }

    // Must stay declared before the stream, whose initializer takes the address and size of this
    // array.
    std::array<uint8_t, 512> bytes{};
    MemStream* stream = new MemStream(bytes.data(), int32_t(bytes.size()));
    TestProcessor* processor = new TestProcessor();
    TestController* controller = new TestController();
};

TEST_F(PresetFileTest, AComponentChunkAloneGivesHeaderChunkAndOneEntryTable) {
    // The table takes 28 bytes: "List", a four-byte count and one 20-byte entry made of a
    // four-byte name, an eight-byte offset and an eight-byte size.
    ASSERT_EQ(save(nullptr, nullptr), 48 + 10 + 28);
    EXPECT_EQ(std::memcmp(bytes.data(), "KMX3\x01\x00\x00\x00", 8), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8), 32), "11223344556677889"
                                                                                "9AABBCCDDEEFF00");
    // The table starts right behind the component chunk, 48 + 10 = 58. Its entry therefore begins
    // at 66, with the offset at 70 and the size at 78.
    EXPECT_EQ(int64At(bytes.data() + 40), 58);
    EXPECT_EQ(bytes[48 + 9], 9);
    EXPECT_EQ(std::memcmp(bytes.data() + 58,
                          "List\x01\x00\x00\x00"
                          "Comp",
                          12),
              0);
    EXPECT_EQ(int64At(bytes.data() + 70), 48);
    EXPECT_EQ(int64At(bytes.data() + 78), 10);
}

TEST_F(PresetFileTest, ControllerAndInfoChunksFollowInOrder) {
    // No info size is passed, so the default of -1 applies and the text is measured: three bytes,
    // without the terminator. The controller state adds another three, which puts the info chunk
    // at 48 + 10 + 3 = 61 and the table at 64.
    const int64_t size = save(controller, "abc");
    ASSERT_EQ(size, 48 + 10 + 3 + 3 + 8 + 3 * 20);
    const int64_t table = int64At(bytes.data() + 40);
    EXPECT_EQ(table, 64);
    EXPECT_EQ(std::memcmp(bytes.data() + table + 8, "Comp", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + table + 28, "Cont", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + table + 48, "Info", 4), 0);
    EXPECT_EQ(int64At(bytes.data() + table + 52), 61);
    EXPECT_EQ(int64At(bytes.data() + table + 60), 3);
    EXPECT_EQ(std::memcmp(bytes.data() + 61, "abc", 3), 0);
}

TEST_F(PresetFileTest, AComponentWithoutStateStillGivesAFile) {
    pluginLog().componentState = {7, 7};
    // The component reports kNotImplemented, yet its two bytes are still stored as a chunk and the
    // save succeeds.
    pluginLog().componentStateResult = kNotImplemented;
    EXPECT_EQ(save(nullptr, nullptr), 48 + 2 + 28);
}

TEST_F(PresetFileTest, LoadingRestoresTheComponentAndControllerChunks) {
    ASSERT_GT(save(controller, "info"), 0);
    EXPECT_TRUE(load(kClass));
    EXPECT_EQ(pluginLog().restoredComponent, pluginLog().componentState);
    EXPECT_EQ(pluginLog().restoredController, pluginLog().controllerState);
}

TEST_F(PresetFileTest, AForeignClassOrMagicIsRefusedBeforeAnyPlugInCall) {
    ASSERT_GT(save(nullptr, nullptr), 0);
    const FUID other{1, 2, 3, 4};
    EXPECT_FALSE(load(other));
    EXPECT_TRUE(pluginLog().restoredComponent.empty());
    const std::vector<FUID> alternatives{kClass};
    // The file holds kClass while the caller asks for another class; the list of alternatives is
    // what lets it through.
    EXPECT_TRUE(load(other, &alternatives));
    bytes[0] = 'X';
    // The load just above filled this, so it is emptied for the next check to prove anything.
    pluginLog().restoredComponent.clear();
    EXPECT_FALSE(load(kClass));
    EXPECT_TRUE(pluginLog().restoredComponent.empty());
}

TEST_F(PresetFileTest, TheTableCountIsCappedAndMustBePositive) {
    ASSERT_GT(save(nullptr, nullptr), 0);
    // The count sits four bytes into the table, at 58 + 4 = 62, least significant byte first.
    const uint8_t claims[][4] = {{200, 0, 0, 0}, {0, 0, 0, 0}};
    // 200 claimed: the zero bytes after the table read as entries up to the 128 the file holds.
    std::memcpy(bytes.data() + 62, claims[0], 4);
    EXPECT_TRUE(load(kClass));
    std::memcpy(bytes.data() + 62, claims[1], 4);
    EXPECT_FALSE(load(kClass));
}

TEST_F(PresetFileTest, AChunkClaimingMoreThanTheFileHoldsIsRefusedBeforeAnyPlugInCall) {
    ASSERT_EQ(save(nullptr, nullptr), 48 + 10 + 28);
    // The limit is exact: 48 + 464 = 512 ends with the stream and loads, one byte more is refused.
    // With INT64_MAX the sum of offset and size does not fit 64 bits, so the bounds check cannot
    // rest on that sum. An offset of 513 is refused even for an empty chunk.
    struct Case {
        int64_t offset, size;
        bool loads;
    };
    // The stream holds 512 bytes.
    const Case cases[] = {{48, 512 - 48, true},        {48, 512 - 47, false}, {48, int64_t(1) << 40, false},
                          {48, INT64_MAX, false},      {-8, 10, false},       {48, -1, false},
                          {513, 0, false}};
    for (const Case& c : cases) {
        std::memcpy(bytes.data() + 70, &c.offset, 8); // little-endian host
        std::memcpy(bytes.data() + 78, &c.size, 8);
        // Emptied per case, so that bytes restored by an earlier case do not count for this one.
        pluginLog().restoredComponent.clear();
        EXPECT_EQ(load(kClass), c.loads) << c.offset << " " << c.size;
        EXPECT_EQ(pluginLog().restoredComponent.empty(), !c.loads) << c.offset << " " << c.size;
    }
}

TEST(ReadOnlyBStreamTest, AWindowReadsOnlyItsSectionAndClampsItsPosition) {
    std::array<uint8_t, 32> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    auto* source = new MemStream(bytes.data(), int32_t(bytes.size()));
    // The window covers source bytes 8 to 17. Position 4 in it is source byte 12, and a request
    // for 20 bytes from there is cut to the 6 that remain.
    auto* window = new ReadOnlyBStream(source, 8, 10);
    source->release(); // the window keeps it
    std::array<uint8_t, 20> out{};
    int64_t position = 0;
    window->seek(4, 0, &position);
    int32_t read = 0;
    EXPECT_EQ(window->read(out.data(), 20, &read), kResultOk);
    EXPECT_EQ(read, 6);
    EXPECT_EQ(out[0], 12);
    // Reading at the end is no error: the result is still kResultOk, with a count of 0.
    EXPECT_EQ(window->read(out.data(), 1, &read), kResultOk);
    EXPECT_EQ(read, 0);
    window->seek(-5, 0, &position);
    EXPECT_EQ(position, 0);
    window->seek(50, 0, &position);
    EXPECT_EQ(position, 10);
    // Mode 2 counts from the end of the window, not of the source: 10 - 3 = 7.
    window->seek(-3, 2, &position);
    EXPECT_EQ(position, 7);
    // Starts at 1 to show that a refused write resets the count to 0.
    int32_t written = 1;
    EXPECT_EQ(window->write(out.data(), 1, &written), kNotImplemented);
    EXPECT_EQ(written, 0);
    window->release();

    auto* orphan = new ReadOnlyBStream(nullptr, 0, 10);
    EXPECT_EQ(orphan->read(out.data(), 1, &read), 5);
    orphan->release();
}

} // namespace
