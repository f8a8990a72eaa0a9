#include "quarvilib/foundation/strings/ZCBase64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;

namespace {

std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = std::uint8_t(generator());
    return bytes;
}

std::vector<std::size_t> lineLengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        lengths.push_back(line.size());
    return lengths;
}

std::vector<std::uint8_t> decoded(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ZCBase64::Decode(text.data(), text.size(), bytes), 0);
    return bytes;
}

} // namespace

TEST(ZCBase64, EncodingBreaksAfterTheFirstGroupThenEveryFiftySevenBytes) {
    std::string text = "kept:";
    const std::uint8_t three[] = {'M', 'a', 'n'};
    EXPECT_EQ(ZCBase64::Encode(three, 3, text), 0);
    EXPECT_EQ(text, "kept:TWFu\n");

    text.clear();
    const auto sixteen = randomBytes(16, 1);
    ZCBase64::Encode(sixteen.data(), sixteen.size(), text);
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[4], '\n');
    EXPECT_EQ(text.substr(23), "==");

    text.clear();
    const auto many = randomBytes(200, 2);
    ZCBase64::Encode(many.data(), many.size(), text);
    EXPECT_EQ(lineLengths(text), (std::vector<std::size_t>{4, 76, 76, 76, 36}));
    EXPECT_NE(text.back(), '\n'); // the last group starts at 198, no multiple of 57

    text.clear();
    const auto fiftyEight = randomBytes(58, 3);
    ZCBase64::Encode(fiftyEight.data(), fiftyEight.size(), text);
    EXPECT_EQ(text.back(), '\n'); // the last group starts at 57
}

TEST(ZCBase64, PaddingOfShortGroups) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {{"M", "TQ==\n"}, {"Ma", "TWE=\n"}, {"Man", "TWFu\n"}, {"Many", "TWFu\neQ=="}};
    for (const Case& c : cases) {
        std::string text;
        ZCBase64::Encode(c.bytes, std::string(c.bytes).size(), text);
        EXPECT_EQ(text, c.text) << c.bytes;
    }
}

TEST(ZCBase64, DecodingGivesBackWhatWasEncoded) {
    for (std::size_t count = 0; count < 200; ++count) {
        const auto bytes = randomBytes(count, unsigned(count));
        std::string text;
        ZCBase64::Encode(bytes.data(), bytes.size(), text);
        EXPECT_EQ(decoded(text), bytes) << count << " bytes";
    }
}

TEST(ZCBase64, DecodingToleratesMalformedText) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"QQ", {'A', 0, 0}}, // a short group is filled with A
        {"QQ==", {'A'}},
        {"QUI=", {'A', 'B'}},
        {" Q\tQ=\n=!", {'A'}}, // blanks and other characters are dropped
        {"Q", {0x40, 0, 0}},
        {"!!!", {}},
        {"", {}},
        {"====", {0xFF}}, // "=" reads as 63
        {"=QQQ", {0xFD, 0x04, 0x10}},
        {"A=AA", {0x03, 0xF0, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.text), c.bytes) << c.text;

    std::vector<std::uint8_t> bytes = {7};
    ZCBase64::Decode("QQ==", 2, bytes); // only the count's characters
    EXPECT_EQ(bytes, (Bytes{7, 'A', 0, 0}));
}

TEST(ZCBase64, MissingInputAndExhaustedMemoryLeaveTheOutputAsItWas) {
    std::string text = "before";
    std::vector<std::uint8_t> bytes = {1, 2};
    EXPECT_EQ(ZCBase64::Encode(nullptr, 3, text), eMemNullPointer);
    EXPECT_EQ(ZCBase64::Decode(nullptr, 3, bytes), eMemNullPointer);
    EXPECT_EQ(ZCBase64::Encode(nullptr, 0, text), 0);
    EXPECT_EQ(text, "before");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));

    if (!tonaro::testing::kAllocationsCanBeRefused) GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    const auto many = randomBytes(3000, 4);
    const std::string encoded = [&] {
        std::string t;
        ZCBase64::Encode(many.data(), many.size(), t);
        return t;
    }();
    const tonaro::testing::FailingLargeAllocations failing(1024);
    EXPECT_EQ(ZCBase64::Encode(many.data(), many.size(), text), eMemNewFailed);
    EXPECT_EQ(text, "before");
    EXPECT_EQ(ZCBase64::Decode(encoded.data(), encoded.size(), bytes), eMemNewFailed);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));
}
