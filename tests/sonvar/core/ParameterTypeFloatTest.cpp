/*
 * Exercises the continuous parameter types in three directions: normalized to plain and back,
 * normalized to display text, and text to normalized. Display text is rounded and cut to the
 * buffer, while exact text is what gets stored, so it has stricter rules. The later tests require
 * that saving, loading and saving again reproduces the same text and the same double, and that
 * long decimal texts load as their nearest double. Most tests take their types from a shared set
 * of instances that each test builds anew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sonvar/core/ParameterTypeExpDbLevel.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeFloatX3.h"
#include "sonvar/core/ParameterTypeGMLogVolume.h"
#include "sonvar/core/ParameterTypeLR.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypeSinhFloat.h"
#include "sonvar/core/ParameterTypeUniSinhFloat.h"
#include "sonvar/core/ParameterTypedBLevelFloat.h"
#include "sonvar/core/ParameterTypedBLevelnoInfFloat.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using namespace Sonvar;
using sonvartest::parsed;
using sonvartest::shown;
using sonvartest::TypeRef;

// Normalizes the curve so that full travel gives 1: sinh(ln 4) is 1.875, and 1 / 1.875 is about
// 0.533. At half travel sinh(ln 2) is 0.75, and 0.75 * 0.533 = 0.4, which is why the bipolar type
// gives 40 at position 0.75.
const double kSinhScale = 1 / std::sinh(std::log(4.0));
const double kSinhCurve = std::log(4.0);

// Owns one instance of each type. The row tables below borrow raw pointers from it, so the local
// FloatTypes must outlive them.
struct FloatTypes {
    TypeRef percent{new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0)};
    TypeRef cubic{new ParameterTypeFloatX3(u"Hz", u"%.1f", 1, 10, 22000, 0)};
    TypeRef cutoff{new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 30, 1500, 1)};
    TypeRef expLevel{new ParameterTypeExpDbLevel(u"dB", u"%0.1f", 1, -96, -6, 0, 0.1f)};
    TypeRef level{new ParameterTypedBLevelFloat(u"dB", u"%.1f", 1, -12, 12)};
    TypeRef levelNoInf{new ParameterTypedBLevelnoInfFloat(u"dB", u"%.1f", 1, -12, 12)};
    TypeRef volume{new ParameterTypeGMLogVolume};
    TypeRef bipolar{new ParameterTypeSinhFloat(u"", u"%.1f", 1, -100, 100, kSinhScale, kSinhCurve, 0)};
    TypeRef unipolar{new ParameterTypeUniSinhFloat(u"ms", u"%.1f", 1, 0, 100, kSinhScale, kSinhCurve, 0)};
    TypeRef pan{new ParameterTypePan(u"LCR")};
    TypeRef balance{new ParameterTypeLR(u"LCR", u"", u"%.0f", 0, -100, 100, 0)};
};

TEST(ParameterTypeFloatTest, MappingsOfEveryCurve) {
    FloatTypes t;
    struct Row {
        ParameterType* type;
        double normalized;
        double plain;
    };
    // The cubic type at 0.5 gives 10 + 0.125 * 21990 = 2758.75. The cutoff type is geometric, so
    // its middle is the square root of 30 * 1500, about 212. The level type has 0 dB at the
    // middle, and at 0.03 it already rests on its minimum of -12.
    const Row rows[] = {
        {t.percent.get(), 0.25, 25},
        {t.cubic.get(), 1, 22000},
        {t.cubic.get(), 0.5, 2758.75},
        {t.cutoff.get(), 0, 30},
        {t.cutoff.get(), 0.5, std::sqrt(45000.0)},
        {t.cutoff.get(), 1, 1500},
        {t.level.get(), 0.5, 0},
        {t.level.get(), 1, 12},
        {t.level.get(), 0.125, -6},
        {t.level.get(), 0.03, -12},
        {t.volume.get(), 1, 0},
        {t.volume.get(), 0, -120},
        {t.bipolar.get(), 0.5, 0},
        {t.bipolar.get(), 1, 100},
        {t.bipolar.get(), 0, -100},
        {t.bipolar.get(), 0.75, 40},
        {t.unipolar.get(), 0, 0},
        {t.unipolar.get(), 1, 100},
        {t.pan.get(), 0.75, 50},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(row.type->toPlain(row.normalized), row.plain, 1e-3) << row.type->className() << " " << row.normalized;
        // Low positions are not mapped back: the level type gives its minimum at 0.03, and that
        // plain value no longer tells which position it came from. The rows at 0 are skipped by
        // the same test.
        if (row.normalized >= 1.0 / 32) {
            EXPECT_NEAR(row.type->toNormalized(row.plain), row.normalized, 1e-5) << row.type->className() << " back";
        }
        EXPECT_EQ(row.type->getValueKind(), ParameterType::kKindFloat);
        EXPECT_EQ(row.type->stepCount(), 0);
    }
    EXPECT_EQ(t.cutoff->toNormalized(10), 0); // clamped
    EXPECT_EQ(t.percent->toNormalized(150), 1);
    // -40 lies below the minimum of -12 and ends at 0, just as values beyond the maximum end at 1.
    EXPECT_EQ(t.level->toNormalized(-40), 0);
    EXPECT_NEAR(expNormalizedGeometric(std::sqrt(45000.0), 30, 1500), 0.5, 1e-12);
    // The middle argument is the plain value that belongs at 0.5, here -6 between -96 and 0.
    EXPECT_NEAR(expNormalizedWithMid(-6, -96, -6, 0), 0.5, 1e-12);
    EXPECT_EQ(expNormalizedWithMid(-200, -96, -6, 0), 0);
    EXPECT_DOUBLE_EQ(dBLevelNormalized(-6, -12, 12), 0.125);
    // Above 0 dB, 6 is halfway from 0 at position 0.5 to 12 at position 1, hence 0.75.
    EXPECT_DOUBLE_EQ(dBLevelNormalized(6, -12, 12), 0.75);
}

TEST(ParameterTypeFloatTest, TextsOfEveryFloatType) {
    FloatTypes t;
    struct Row {
        ParameterType* type;
        double normalized;
        const char* text;
    };
    // At its bottom the level type shows minus infinity where the variant without infinity shows
    // -12.0. For pan, 0.525 is 5 to the right and the number is padded to two places, giving "R
    // 5", while 0.4 gives "L20". The balance type puts an x between the side letter and the
    // number. Volume at 0.5 agrees with 40 * log10(0.5), about -12.04.
    const Row rows[] = {
        {t.percent.get(), 0.25, "25.0"},
        {t.cubic.get(), 1, "22000.0"},
        {t.cutoff.get(), 0.5, "212"},
        {t.cutoff.get(), 0, "30"},
        {t.cutoff.get(), 1, "1500"},
        {t.expLevel.get(), 0, "-\u221E"},
        {t.expLevel.get(), 0.5, "-6.0"},
        {t.expLevel.get(), 1, "0.0"},
        {t.level.get(), 0.5, "0.0"},
        {t.level.get(), 0.125, "-6.0"},
        {t.level.get(), 0.03, "-\u221E"},
        {t.levelNoInf.get(), 0.03, "-12.0"},
        {t.volume.get(), 1, "0.0"},
        {t.volume.get(), 0, "-120.0"},
        {t.volume.get(), 0.5, "-12.0"},
        {t.bipolar.get(), 0.75, "40.0"},
        {t.pan.get(), 0.5, "C"},
        {t.pan.get(), 0.75, "R50"},
        {t.pan.get(), 0.525, "R 5"},
        {t.pan.get(), 0, "L100"},
        {t.pan.get(), 0.4, "L20"},
        {t.balance.get(), 0.5, "C"},
        {t.balance.get(), 0.75, "Rx50"},
        {t.balance.get(), 0.25, "Lx50"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(shown(*row.type, row.normalized), row.text) << row.type->className() << " " << row.normalized;
}

TEST(ParameterTypeFloatTest, ParsesOfEveryFloatType) {
    FloatTypes t;
    struct Row {
        ParameterType* type;
        const char* text;
        std::optional<double> normalized;
    };
    // An empty optional marks the rows whose text must be rejected, as opposed to texts that read
    // as 0.
    const std::optional<double> refused;
    // Trailing units are ignored and values out of range are clamped, so "150 %" gives 1. The
    // infinity sign means the minimum for the exponential level even without a minus. A lone side
    // letter means the far end of that side, in either case, and "L50" is 0.5 - 50 / 200 = 0.25.
    const Row rows[] = {
        {t.percent.get(), "30", 0.3},
        {t.percent.get(), "150 %", 1.0},
        {t.percent.get(), "%", refused},
        {t.cutoff.get(), "30 Hz", 0.0},
        {t.expLevel.get(), "-oo", 0.0},
        {t.expLevel.get(), "\u221E", 0.0},
        {t.expLevel.get(), "loud", refused},
        {t.level.get(), "-oo", 0.0},
        {t.level.get(), "-\u221E", 0.0},
        {t.level.get(), "-6", 0.125},
        {t.level.get(), "6 dB", 0.75},
        {t.level.get(), "quiet", refused},
        {t.pan.get(), "r", 1.0},
        {t.pan.get(), "L", 0.0},
        {t.pan.get(), " c", 0.5},
        {t.pan.get(), "L50", 0.25},
        {t.pan.get(), "R25", 0.625},
        {t.pan.get(), "zz", refused},
        {t.balance.get(), "Rx50", 0.75},
        {t.balance.get(), "Lx50", 0.25},
        {t.balance.get(), "r", 1.0},
    };
    for (const Row& row : rows) {
        const std::optional<double> got = parsed(*row.type, row.text);
        // Both sides must agree on refusal before either is dereferenced; after this check, a
        // result in got implies an expected number in the row.
        ASSERT_EQ(got.has_value(), row.normalized.has_value()) << row.type->className() << " '" << row.text << "'";
        if (got) {
            EXPECT_NEAR(*got, *row.normalized, 1e-9) << row.type->className() << " '" << row.text << "'";
        }
    }
    // The balance type reads what it can and leaves the value where it was otherwise.
    double kept = 0.3;
    EXPECT_TRUE(t.balance->fromString(u"none", kept));
    EXPECT_EQ(kept, 0.3);
}

TEST(ParameterTypeFloatTest, ExactTextsCarryFullPrecisionAndTextsAreCutToTheBuffer) {
    FloatTypes t;
    char16_t exact[64];
    EXPECT_TRUE(t.percent->toExactString(0.123456789, exact, 64));
    // Exact text ignores the display format "%.1f" and carries 20 significant digits. The tail
    // shows the double that was really computed, slightly below 12.3456789, which is what lets the
    // parse return the same value.
    EXPECT_EQ(sonvartest::utf8(exact), "12.345678899999999345");
    double back = 0;
    EXPECT_TRUE(t.percent->fromExactString(exact, back));
    EXPECT_DOUBLE_EQ(back, 0.123456789);

    // The buffer starts without a terminator, so reading it as "150" also proves that toString()
    // ends a cut text with a zero. The cut is reported by returning false, though the shortened
    // text is still written.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_FALSE(t.cutoff->toString(1, small, 4)); // "1500" needs five units
    EXPECT_EQ(sonvartest::utf8(small), "150");
    char16_t roomy[8];
    for (char16_t& c : roomy)
        c = u'x';
    EXPECT_TRUE(t.cutoff->toString(1, roomy, 8));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(roomy[i], 0) << "the rest of the buffer is zero-filled";
}

/** What a document stores of the value, and what a load of that gives. */
struct StoredText {
    std::string text;
    // -1 stands for a text that could not be written or read, since real results lie within 0 to
    // 1.
    double loaded = -1;
};

StoredText storedAndLoaded(const ParameterType& type, double normalized) {
    char16_t exact[64];
    StoredText stored;
    if (!type.toExactString(normalized, exact, 64)) return stored;
    stored.text = sonvartest::utf8(exact);
    // Resets the result on refusal, in case the parser changed it before giving up.
    if (!type.fromExactString(exact, stored.loaded)) stored.loaded = -1;
    return stored;
}

// The first save may round the value, so nothing is compared with the starting number. What counts
// is that the loaded value is a fixed point: saving it gives the same text, and loading that gives
// the same double.
TEST(ParameterTypeFloatTest, ASaveAfterALoadWritesTheTextLoadedAndTheLoadGivesTheSameValue) {
    FloatTypes t;
    // These add a negative minimum, a wide range that does not start at 0 and a narrow fractional
    // one, where scaling by the range and back can round differently.
    TypeRef degrees{new ParameterTypeFloat(u"\u00B0", u"%.0f", 0, -360, 360, 0)};
    TypeRef wide{new ParameterTypeFloat(u"ms", u"%.0f", 0, 1, 5000, 0)};
    TypeRef narrow{new ParameterTypeFloat(u"", u"%.2f", 2, 0.5, 2, 0)};
    const ParameterType* types[] = {t.percent.get(),  t.cubic.get(),      t.cutoff.get(),   t.expLevel.get(),
                                    t.level.get(),    t.levelNoInf.get(), t.volume.get(),   t.bipolar.get(),
                                    t.unipolar.get(), t.pan.get(),        t.balance.get(),  degrees.get(),
                                    wide.get(),       narrow.get()};
    constexpr int kValues = 2000;
    for (const ParameterType* type : types) {
        int drifted = 0;
        for (int i = 0; i <= kValues; ++i) {
            // The tiny offset, from 0 to 6e-13 depending on i, moves most samples off the even
            // grid so that they have long decimal tails. At i = 2000 the sum is 1 + 5e-13, which
            // is why it is limited to 1 before use.
            const double normalized = double(i) / kValues + (i % 7) * 1e-13;
            const StoredText first = storedAndLoaded(*type, std::min(normalized, 1.0));
            // A refused save or load shows up here as -1 and ends the test at once.
            ASSERT_GE(first.loaded, 0) << type->className() << " " << first.text;
            const StoredText again = storedAndLoaded(*type, first.loaded);
            // Bit for bit: one changed digit would keep a step that changes nothing.
            drifted += again.text != first.text || again.loaded != first.loaded;
            EXPECT_EQ(again.text, first.text) << type->className() << " value " << normalized;
            EXPECT_EQ(again.loaded, first.loaded) << type->className() << " value " << normalized;
        }
        EXPECT_EQ(drifted, 0) << type->className();
    }
}

TEST(ParameterTypeFloatTest, TextsThatOlderVersionsStoredReadAsTheirNearestDouble) {
    TypeRef degrees{new ParameterTypeFloat(u"\u00B0", u"%.0f", 0, -360, 360, 0)};
    // "4800.0000000000045475" lies above this type's maximum of 360 and is included on purpose of
    // the comparison below: the load must treat it just as toNormalized() treats the parsed
    // double.
    for (const char* text : {"359.99999999999954525", "359.99999999999943157", "4800.0000000000045475", "-100",
                             "0.99999999999999988898", "12.345678899999999345"}) {
        double loaded = -1;
        ASSERT_TRUE(degrees->fromExactString(sonvartest::utf16(text).c_str(), loaded)) << text;
        EXPECT_EQ(loaded, degrees->toNormalized(std::strtod(text, nullptr))) << text;
    }
    // A text that is not a plain number is read as the user's.
    double loaded = -1;
    ASSERT_TRUE(degrees->fromExactString(u" 90 deg", loaded));
    // The leading space and the trailing word are ignored, and 90 on -360 to 360 is 450 / 720 =
    // 0.625.
    EXPECT_EQ(loaded, degrees->toNormalized(90));
}

} // namespace
