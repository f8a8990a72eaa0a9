#include "quarvilib/foundation/strings/NumberTextConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/foundation/utils/FailingZTPtrs.h"

using namespace qrQuarviV12_6_0_140;

namespace {

template <typename T> std::vector<T> valuesIn(const Utils::ZCStMemObj& memory) {
    std::vector<T> values(memory.GetPtrSize() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), memory.GetPtr(), values.size() * sizeof(T));
    return values;
}

} // namespace

TEST(NumberTextConversion, TextToBinaryStopsAtTheFirstNumberThatFails) {
    Utils::ZCStMemObj memory("old contents", 12);
    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<double>("1 2.5 x 4", memory), 0);
    EXPECT_EQ(valuesIn<double>(memory), (std::vector<double>{1.0, 2.5}));

    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<float>(" 0.5\n\t-3e2 ", memory), 0);
    EXPECT_EQ(valuesIn<float>(memory), (std::vector<float>{0.5f, -300.0f}));

    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<int>("1 2.5 3", memory), 0);
    EXPECT_EQ(valuesIn<int>(memory), (std::vector<int>{1, 2}));

    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<int>("99999999999 1", memory), 0);
    EXPECT_EQ(memory.GetPtrSize(), 0u);
    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<double>(nullptr, memory), 0);
    EXPECT_EQ(memory.GetPtrSize(), 0u);
}

TEST(NumberTextConversion, BinaryToTextWritesOneLinePerWholeValue) {
    const double doubles[] = {1.0, 2.5};
    Utils::ZCStMemObj memory(doubles, sizeof doubles);
    memory.Append("tail", 4); // 20 bytes: two whole values
    std::string text = "replaced";
    EXPECT_EQ(ConvertBinaryNumbersInMemObjToString<double>(memory, text), 0);
    EXPECT_EQ(text, "1\n2.5\n");

    const float floats[] = {1.0f / 3.0f, 1e7f};
    EXPECT_EQ(ConvertBinaryNumbersInMemObjToString<float>(Utils::ZCStMemObj(floats, sizeof floats), text), 0);
    EXPECT_EQ(text, "0.333333\n1e+07\n");

    const int ints[] = {-4, 12};
    EXPECT_EQ(ConvertBinaryNumbersInMemObjToString<int>(Utils::ZCStMemObj(ints, sizeof ints), text), 0);
    EXPECT_EQ(text, "-4\n12\n");
    EXPECT_EQ(ConvertBinaryNumbersInMemObjToString<int>(Utils::ZCStMemObj(), text), 0);
    EXPECT_EQ(text, "");
}

TEST(NumberTextConversion, ABufferThatCannotGrowKeepsItsContents) {
    Utils::ZCStMemObj memory("abc", 3);
    const quarvitest::FailingZTPtrs failing(8);
    EXPECT_EQ(ConvertStringWithNumbersToBinaryInMemObj<double>("1 2", memory), eMemNewTPtrFailed);
    EXPECT_EQ(memory.GetPtrSize(), 3u);
    EXPECT_EQ(std::memcmp(memory.GetPtr(), "abc", 3), 0);
}
