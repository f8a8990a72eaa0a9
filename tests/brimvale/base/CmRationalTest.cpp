/*
 * Exercises the rational object and the free functions that format, parse and validate fractions.
 * The object keeps its two fields exactly as given, so order follows the value while equality
 * follows the fields. Its fields can be reached through the interface, the class factory, cloning
 * and attributes.
 */
#include "brimvale/base/CmRational.h"

#include <gtest/gtest.h>
#include <string>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/RationalText.h"
#include "brimvale/base/String.h"
#include "tests/brimvale/base/StringTestSupport.h"

using namespace Brimvale;

TEST(CmRational, OrdersByValueButIsEqualOnlyToTheSameFields) {
    const CmRational half(1, 2), quarters(2, 4), third(1, 3), copy(1, 2);
    EXPECT_FALSE(half.isEqual(&quarters));
    // 1/2 and 2/4 have the same value, so compare gives 0 although isEqual has just said false.
    // Code that sorts or searches by one must not assume the other.
    EXPECT_EQ(half.compare(&quarters), 0);
    EXPECT_TRUE(half.isEqual(&copy));
    EXPECT_EQ(third.compare(&half), -1);
    EXPECT_EQ(half.compare(&third), 1);

    // A zero denominator is accepted here. 1/0 sorts above 2/1, while 0/0 against 2/1 gives -1
    // whichever side asks, so swapping the operands does not flip the sign.
    const CmRational infinite(1, 0), two(2, 1), undefined(0, 0), otherUndefined(0, 0);
    EXPECT_EQ(infinite.compare(&two), 1);
    EXPECT_EQ(undefined.compare(&two), -1);
    EXPECT_EQ(two.compare(&undefined), -1);
    EXPECT_EQ(undefined.compare(&otherUndefined), 0); // the same fields

    const CmObject plain;
    EXPECT_FALSE(half.isEqual(&plain));
    // An operand that is not a rational has no value to compare, so the result must match the base
    // class order.
    EXPECT_EQ(half.compare(&plain), half.CmObject::compare(&plain));
}

TEST(CmRational, AnswersIRationalAndIsCreatedByItsId) {
    CmRational rational;
    EXPECT_EQ(rational.numerator(), 0);
    EXPECT_EQ(rational.denominator(), 1);
    void* obj = nullptr;
    // A successful query hands out a reference, which the release after the last use of face gives
    // back.
    ASSERT_EQ(rational.findInterface(IRational::iid, &obj), kResultOk);
    auto* face = static_cast<IRational*>(obj);
    face->set(6, 8); // never normalised
    EXPECT_EQ(face->getNumerator(), 6);
    EXPECT_EQ(face->getDenominator(), 8);
    face->release();

    FUnknown* created = ClassFactory::instance()->createInstance(IRational::iid);
    ASSERT_NE(created, nullptr);
    auto* made = static_cast<IRational*>(created);
    EXPECT_EQ(made->getDenominator(), 1);
    // The cast adds no reference, so object and made share the one from createInstance and a
    // single release ends both.
    CmObject* object = CmObject::castFrom(made);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmRational");
    made->release();

    const CmRational threeSevenths(3, 7);
    CmObject* clone = threeSevenths.clone();
    EXPECT_TRUE(clone->isEqual(&threeSevenths));
    EXPECT_NE(clone, &threeSevenths);
    clone->release();
}

TEST(CmRational, StoresNumeratorAndDenominatorAttributes) {
    FAttributes attributes;
    ASSERT_TRUE(CmRational(-3, 4).storeAttributes(&attributes));
    CmRational restored;
    EXPECT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(restored.numerator(), -3);
    EXPECT_EQ(restored.denominator(), 4);

    FAttributes onlyNumerator;
    onlyNumerator.setInt("Numerator", 9);
    CmRational partial(1, 5);
    // Restoring sets the numerator before it finds the denominator missing. A false result can
    // therefore leave a mixed value, here 9/5 from 1/5 and a stored 9.
    EXPECT_FALSE(partial.restoreAttributes(&onlyNumerator));
    EXPECT_EQ(partial.numerator(), 9);
    EXPECT_EQ(partial.denominator(), 5); // left as it was
}

TEST(RationalText, FormatsWithOneSignForTheWholeFraction) {
    struct Case {
        int64_t numerator;
        int64_t denominator;
        const char16_t* text;
    };
    // Two minus signs cancel, so -3/-4 prints as 3/4, and a zero denominator is printed as it is.
    // INT64_MIN is the edge case because its magnitude does not fit in a positive int64_t.
    const Case cases[] = {
        {-3, 4, u"-3/4"},
        {-3, -4, u"3/4"},
        {3, 0, u"3/0"},
        {5000000000LL, 3, u"5000000000/3"}, // beyond 32 bits
        {INT64_MIN, 1, u"-9223372036854775808/1"},
    };
    for (const Case& c : cases) {
        String text;
        formatRational(c.numerator, c.denominator, text);
        EXPECT_EQ(brimvaletest::wide(text), std::u16string(c.text)) << c.numerator << "/" << c.denominator;
    }
}

TEST(RationalText, ParsesFractionsNumbersAndCommonTime) {
    struct Case {
        const char16_t* text;
        int64_t numerator;
        int64_t denominator;
    };
    // A comma or point ends the whole part, so "3,5/4" gives 3/4 and "-2.9" gives -2/1. A lone
    // number gets denominator 1, "1/2/3" takes 3 from after the last slash, and 1e300 is held at
    // INT64_MAX.
    const Case cases[] = {
        {u"6/8", 6, 8},      {u"3,5/4", 3, 4}, {u"7", 7, 1},
        {u"C", 4, 4},        {u"xyz", 0, 1},   {u"1/2/3", 1, 3},
        {u" 5 / 16", 5, 16}, {u"-2.9", -2, 1}, {u"1e300/2", INT64_MAX, 2},
        {u"", 0, 1},
    };
    for (const Case& c : cases) {
        // Starting both at -99 shows that the parser writes both outputs, even for text such as
        // "xyz" that holds no number and still returns true.
        int64_t numerator = -99, denominator = -99;
        EXPECT_TRUE(parseRational(c.text, &numerator, &denominator));
        EXPECT_EQ(numerator, c.numerator)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(denominator, c.denominator);
    }
}

TEST(RationalText, ValidationReplacesWhatARationalValueMayNotHold) {
    struct Case {
        int64_t numerator, denominator;
        bool positiveOnly;
        int64_t wantNumerator, wantDenominator;
    };
    // 0/0 becomes 1/1 in either mode. With positiveOnly set, -3/4 becomes 1/4 and 5/0 becomes 5/1;
    // without it -3/4 stays as it is.
    const Case cases[] = {
        {0, 0, false, 1, 1}, {0, 0, true, 1, 1},    {-3, -4, true, -3, 1},
        {-3, 4, true, 1, 4}, {-3, 4, false, -3, 4}, {5, 0, true, 5, 1},
    };
    for (const Case& c : cases) {
        int64_t numerator = c.numerator, denominator = c.denominator;
        EXPECT_TRUE(validateRational(&numerator, &denominator, c.positiveOnly));
        EXPECT_EQ(numerator, c.wantNumerator) << c.numerator << "/" << c.denominator << " " << c.positiveOnly;
        EXPECT_EQ(denominator, c.wantDenominator);
    }
}
