/*
 * Checks the key and value dictionary against records built by hand. stateDictionaryRecord makes
 * the expected bytes, readStateDictionary parses such bytes into a dictionary that may already
 * hold defaults, and writtenStateDictionary turns one back into bytes. Comparing both the entries
 * and the bytes pins the order as well as the values.
 */
#include "brimvale/effects/beatloom/StateDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/sdk/host/MemStream.h"

namespace {

using Brimvale::Beatloom::StateDictionary;
namespace Kmx = Brimvale::Kmx;

std::vector<uint8_t> stateDictionaryRecord(const std::vector<std::pair<std::string, int32_t>>& entries) {
    std::vector<uint8_t> bytes = {'d', 'i', 'c', 't'};
    for (const auto& [key, value] : entries) {
        // The key length is a single byte, so keys here must stay below 256 characters.
        bytes.push_back(uint8_t(key.size()));
        bytes.insert(bytes.end(), key.begin(), key.end());
        // Values go out most significant byte first: -1 becomes four 0xFF bytes and 5 becomes 0,
        // 0, 0, 5.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    }
    return bytes;
}

StateDictionary readStateDictionary(std::vector<uint8_t> bytes, StateDictionary into = {}) {
    // The stream is reference counted, so it is created with new and given up through release
    // instead of delete.
    auto* stream = new Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    into.read(*stream);
    stream->release();
    return into;
}

std::vector<uint8_t> writtenStateDictionary(const StateDictionary& dictionary, size_t room) {
    std::vector<uint8_t> bytes(room);
    auto* stream = new Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    EXPECT_TRUE(dictionary.write(*stream));
    int64_t end = 0;
    stream->tell(&end);
    stream->release();
    // The stream position after writing is the record's length, so the unused room is cut off
    // before the comparison.
    bytes.resize(size_t(end));
    return bytes;
}

using Entries = std::vector<std::pair<std::string, int32_t>>;

TEST(StateDictionary, KeepsFirstOrderAndTheLastValueOfARepeatedKey) {
    StateDictionary defaults;
    defaults["version"] = 1;
    defaults["gridsize"] = 0;
    // The defaults keep their places at the front and gridsize takes the value read. The key b
    // keeps the place of its first appearance but ends with its last value, 5.
    const StateDictionary read =
        readStateDictionary(stateDictionaryRecord({{"b", 2}, {"gridsize", 3}, {"a", -1}, {"b", 5}}), defaults);
    EXPECT_EQ(read.entries(), (Entries{{"version", 1}, {"gridsize", 3}, {"b", 5}, {"a", -1}}));
    EXPECT_EQ(writtenStateDictionary(read, 64),
              stateDictionaryRecord({{"version", 1}, {"gridsize", 3}, {"b", 5}, {"a", -1}}));
}

TEST(StateDictionary, ReadsARecordOfManyDistinctKeysWhole) {
    Entries many;
    for (int32_t i = 0; i < 40000; ++i) many.emplace_back("k" + std::to_string(i), i);
    const std::vector<uint8_t> record = stateDictionaryRecord(many);
    StateDictionary read = readStateDictionary(record);
    EXPECT_EQ(read.entries(), many);
    EXPECT_EQ(read["k39999"], 39999);
    // The room is exactly the record's size, so writing must not need a byte more.
    EXPECT_EQ(writtenStateDictionary(read, record.size()), record);
}

} // namespace
