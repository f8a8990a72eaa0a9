/*
 * Feeds hand-built program chunks through a memory stream to CUnitData::readProgramData and looks
 * at what reaches the setProgramChunk override. The receiver starts with the text "none", so a
 * chunk that was not handed on can be told from one that was.
 */
#include "brimvale/sdk/pluginset/CUnitData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"

using namespace Brimvale::Kmx;

namespace {

/** Keeps what it is handed. */
class ChunkReceiver final : public CUnitData {
public:
    void setProgramChunk(const void* data, int32_t size) override {
        program.assign(static_cast<const char*>(data), size_t(size));
    }
    void setBankChunk(const void* data, int32_t size) override {
        bank.assign(static_cast<const char*>(data), size_t(size));
    }
    std::string program = "none";
    std::string bank = "none";
};

/** A big-endian program chunk of a kind, with `payload` behind a size field of `size`. */
std::vector<uint8_t> programChunk(const char* kind, const std::string& payload, int32_t size) {
    std::vector<uint8_t> bytes;
    // Writes the most significant byte first whatever the host's order: 5 becomes 0, 0, 0, 5.
    auto word = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(v >> shift));
    };
    bytes.insert(bytes.end(), {'C', 'c', 'n', 'K'});
    word(0);
    bytes.insert(bytes.end(), kind, kind + 4);
    for (int i = 0; i < 4; ++i)
        word(1);
    // With the 28 bytes before it, this filler puts the size field at byte 56 and the payload at
    // 60.
    bytes.insert(bytes.end(), 28, 0);
    // Taken from the argument rather than the payload, so that a case can claim 900 bytes with
    // five present.
    word(uint32_t(size));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(CUnitData, HandsOnOpaqueProgramsOnlyAndRefusesSizesBeyondTheStream) {
    struct Case {
        const char* kind;
        int32_t size;
        const char* received;
    } cases[] = {
        {"FPCh", 5, "hello"},
        {"FxCk", 5, "none"},  // a parameter program: left alone
        {"FPCh", 900, "none"}, // more than the stream holds
        {"FPCh", 0, "none"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = programChunk(c.kind, "hello", c.size);
        Brimvale::FDynamicMemoryStream stream;
        stream.write(bytes.data(), int32_t(bytes.size()), nullptr);
        // Writing left the position at the end; reading has to start at the chunk's first byte.
        stream.seek(0, 0, nullptr);
        auto* receiver = new ChunkReceiver();
        // The result is kResultOk even for chunks that are passed over, so the received text is
        // what tells the cases apart.
        EXPECT_EQ(receiver->readProgramData(0, 0, &stream), Brimvale::kResultOk) << c.kind << c.size;
        EXPECT_EQ(receiver->program, c.received) << c.kind << c.size;
        receiver->release();
    }
}

} // namespace
