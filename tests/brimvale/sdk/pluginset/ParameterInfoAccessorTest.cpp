/*
 * Checks the conversions and lookups of an accessor that reads a parameter table. The table is
 * deliberately awkward, with ids out of order, one id used twice and one range without width, so
 * that id, index and row position cannot be confused. Later the same accessor is pointed at
 * another table.
 */
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using Brimvale::Param::ParameterInfoAccessor;
using pktest::kTable;
using pktest::ParameterDescriptor;

namespace {

// Ids out of table order, a repeated id and a range whose ends are equal.
const ParameterDescriptor kShuffled[] = {
    pktest::row(0, "level", 0, 10, 5, ParameterDescriptor::kTypeContinuous, 1),
    pktest::row(42, "freq", 20, 20020, 1000, ParameterDescriptor::kTypeLogarithmic, 1),
    pktest::row(7, "flat", 3, 3, 3, ParameterDescriptor::kTypeContinuous, 0),
    pktest::row(42, "freq2", 0, 1, 0, ParameterDescriptor::kTypeContinuous, 0),
};

// Values outside the range pass straight through: in 0 to 10, 20 gives 2.0 and -10 gives -1.0. The
// logarithmic row is converted linearly too, as (10020 - 20) / 20000 = 0.5.
TEST(ParameterInfoAccessor, ConvertsLinearlyWithoutClampingAndAnswersZeroForUnknownIds) {
    ParameterInfoAccessor info(kShuffled, 4);
    struct Case {
        uint32_t id;
        double plain;
        double normalized;
    } cases[] = {
        {0, 5, 0.5}, {0, 20, 2.0}, {0, -10, -1.0}, {42, 20, 0.0}, {42, 10020, 0.5}, {42, 20020, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(info.normalize(c.id, c.plain), c.normalized) << c.id << " " << c.plain;
        EXPECT_DOUBLE_EQ(info.denormalize(c.id, c.normalized), c.plain) << c.id << " " << c.normalized;
    }
    EXPECT_EQ(info.normalize(99, 5), 0.0);
    EXPECT_EQ(info.denormalize(99, 0.5), 0.0);
    // Here 1 is divided by a range of 0, so the caller gets a value that is not finite.
    EXPECT_FALSE(std::isfinite(info.normalize(7, 4))); // an empty range is passed on as it falls
}

TEST(ParameterInfoAccessor, LooksUpByIndexIdAndNameInTableOrder) {
    ParameterInfoAccessor info(kShuffled, 4);
    int32_t index = -5;
    EXPECT_EQ(info.indexOfId(42, index), Brimvale::kResultOk);
    EXPECT_EQ(index, 1); // the first of two rows with the id
    EXPECT_EQ(info.indexOfId(8, index), Brimvale::kResultFalse);
    EXPECT_EQ(info.idAt(2), 7);
    // An index outside the table gives 0, which is also the real id of the first row, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(info.idAt(-1), 0);
    EXPECT_EQ(info.idAt(4), 0);
    EXPECT_EQ(info.descriptorAt(4), nullptr);
    EXPECT_STREQ(info.descriptorOf(42)->name, "freq");

    uint32_t id = 1234;
    EXPECT_EQ(info.findIdByName("freq2", id), Brimvale::kResultOk);
    EXPECT_EQ(id, 42u);
    // Set to a marker again, to show that a failed search leaves the caller's variable alone.
    id = 1234;
    EXPECT_EQ(info.findIdByName("Freq", id), Brimvale::kResultFalse); // case-sensitive
    EXPECT_EQ(id, 1234u);

    ParameterInfoAccessor empty(nullptr, 0);
    EXPECT_EQ(empty.indexOfId(0, index), Brimvale::kResultFalse);
    // Lookups after this use the new table, and nothing of the old one is needed.
    info.setTable(kTable, pktest::kRows);
    EXPECT_EQ(info.findIdByName("bypass", id), Brimvale::kResultOk);
    EXPECT_EQ(id, pktest::kBypass);
}

} // namespace
