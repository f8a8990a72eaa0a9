/*
 * Checks how numeric values turn what they are given into what they hold. Numbers, normalized
 * floats and typed text go in through the setters, and the tests read back the value after
 * wrapping, clamping, rounding or refusal. Text input can combine with the current value, so
 * several tables list a starting value beside the text. Later tests cover a rational packed into
 * one integer, a transformer that supplies range and curve, and bounds that travel through
 * attributes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/Binding/FloatTransformValue.h"
#include "brimvale/base/Binding/IValueTransformer.h"
#include "brimvale/base/Binding/IntDefValue.h"
#include "brimvale/base/Binding/RationalValue.h"
#include "brimvale/base/Binding/TextInput.h"
#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/String.h"
#include "tests/brimvale/base/Binding/BindingTestSupport.h"

using namespace Brimvale;
using namespace Brimvale::Binding;
using namespace bindingtest;

TEST(FloatValue, TextFormsByPrecision) {
    struct Case {
        float value;
        int32_t precision;
        const char* text;
    };
    // Precision -1 drops trailing zeros but keeps the point, so 3 gives "3.". The minus sign
    // disappears when -0.001 rounds to "0.00", yet stays for -0.5 with no digits, which gives
    // "-0".
    const Case cases[] = {
        {2.5f, 2, "2.50"}, {2.5f, -1, "2.5"}, {3.0f, -1, "3."}, {1.25f, -1, "1.25"},
        {-0.001f, 2, "0.00"}, {-0.5f, 0, "-0"}, {7.0f, 0, "7"},
    };
    for (const Case& c : cases) {
        FloatValue value(-10, 10);
        value.setValue(c.value);
        value.setPrecision(c.precision);
        EXPECT_EQ(textOf(value), c.text) << c.value << " @" << c.precision;
    }
}

TEST(FloatValue, WrappingClampingAndSteps) {
    struct Case {
        bool wrapping;
        float set;
        float held;
    };
    // Wrapping moves by the span, max - min = 360: 370 becomes 10 and -10 becomes 350. Without
    // wrapping the same inputs stop at 360 and 0.
    for (const Case& c : {Case{true, 370, 10}, Case{true, -10, 350}, Case{false, 370, 360}, Case{false, -10, 0}}) {
        FloatValue value(0, 360);
        value.setWrapping(c.wrapping);
        value.setValue(c.set);
        EXPECT_FLOAT_EQ(value.getValue(), c.held) << c.set;
    }
    FloatValue value(0, 10);
    // Until a step is set, it follows the precision: three digits give 0.001, none give 1. The
    // explicit 0.25 then takes over, and one increment from 0 lands on it.
    value.setPrecision(3);
    EXPECT_FLOAT_EQ(value.getStepSize(), 0.001f);
    value.setPrecision(0);
    EXPECT_FLOAT_EQ(value.getStepSize(), 1.0f);
    value.setStepSize(0.25f);
    value.increment();
    EXPECT_FLOAT_EQ(value.getValue(), 0.25f);
}

TEST(NumericText, InputOperatorsTable) {
    struct Case {
        const char16_t* text;
        double current;
        bool integer;
        double result;
    };
    // An operator at the end combines the number with the current value: "4-" is 5 - 4 = 1, while
    // a leading minus as in "-4" is just a negative number. A comma works as the decimal point,
    // division by zero keeps the current 5, and text without a number yields 0. With the integer
    // flag the result is truncated: 5 / 2 = 2.5 gives 2, and 5 * 1.5 = 7.5 gives 7.
    const Case cases[] = {
        {u"12", 5, false, 12},    {u"3*", 5, false, 15},  {u"0,5+", 5, false, 5.5}, {u"-4", 5, false, -4},
        {u"4-", 5, false, 1},     {u"2/", 5, false, 2.5}, {u"0/", 5, false, 5},     {u"none", 5, false, 0},
        {u"2.5+", 5, true, 7},    {u"2/", 5, true, 2},    {u"1.5*", 5, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyTextInput(c.text, c.current, c.integer), c.result);
}

TEST(IntValue, WrappingLimitsAndNormalizedRounding) {
    struct Case {
        bool wrapping;
        int32_t set;
        int32_t held;
    };
    // The integer span counts both ends, so 0..10 has 11 positions: 11 - 11 = 0, -1 + 11 = 10 and
    // 22 - 2 * 11 = 0. The float range above wraps by max - min instead.
    for (const Case& c : {Case{true, 11, 0}, Case{true, -1, 10}, Case{true, 22, 0}, Case{false, 11, 10}}) {
        IntValue value(0, 10);
        value.setWrapping(c.wrapping);
        value.setIntValue(c.set);
        EXPECT_EQ(value.getIntValue(), c.held) << c.set;
    }
    // With the range 0..1 a wrapping increment acts as a switch: 1 + 1 = 2 goes past the maximum
    // and returns to 0.
    IntValue toggle(0, 1);
    toggle.setWrapping(true);
    toggle.setIntValue(1);
    toggle.increment();
    EXPECT_EQ(toggle.getIntValue(), 0);

    IntValue limits(0, 10);
    limits.setIntValue(5);
    // Moving a bound past the held value drags the value along: 5 rises to the new minimum 7, and
    // below it falls to the new maximum 3.
    limits.setIntMin(7);
    EXPECT_EQ(limits.getIntValue(), 7);
    IntValue upper(0, 10);
    upper.setIntValue(5);
    upper.setIntMax(3);
    EXPECT_EQ(upper.getIntValue(), 3);

    IntValue four(0, 3);
    four.setNormalized(0.5f);
    EXPECT_EQ(four.getIntValue(), 2); // 1.5 rounds away from zero
    Value base;
    base.setNormalized(0.99f);
    EXPECT_EQ(base.getIntValue(), 0); // the base value truncates

    IntDefValue withDefault(0, 10, 4);
    EXPECT_TRUE(withDefault.resetToDefault());
    EXPECT_EQ(withDefault.getIntValue(), 4);
    withDefault.fromString(u"3*");
    EXPECT_EQ(withDefault.getIntValue(), 10); // 12, clamped
}

TEST(IntValue, TextBeyondThirtyTwoBitsClampsToTheBounds) {
    struct Case {
        const char16_t* text;
        int32_t start;
        int32_t held;
    };
    // Clamping has to see the wide result before it is narrowed to 32 bits: 5 + 3e9 does not fit
    // an int32_t and could otherwise land on the wrong bound. 5 / 0.0000001 is 5e7, which does fit
    // and still ends at 100. The negative rows must reach 0, not the maximum.
    const Case cases[] = {
        {u"1e12", 5, 100}, {u"-1e12", 5, 0}, {u"1e12*", 5, 100}, {u"-1e12*", 5, 0},
        {u"0.0000001/", 5, 100}, {u"3e9+", 5, 100}, {u"42", 5, 42},
    };
    for (const Case& c : cases) {
        IntValue value(0, 100);
        value.setIntValue(c.start);
        value.fromString(c.text);
        EXPECT_EQ(value.getIntValue(), c.held) << "start " << c.start;
        // The default of 50 differs from the expected results, so falling back to it on huge input
        // would show up here.
        IntDefValue withDefault(0, 100, 50);
        withDefault.setIntValue(c.start);
        withDefault.fromString(c.text);
        EXPECT_EQ(withDefault.getIntValue(), c.held);
    }
}

TEST(FloatValue, NonFiniteValuesAreRefused) {
    const float nan = std::nanf(""), inf = INFINITY;
    for (bool wrapping : {false, true}) {
        for (float bad : {nan, inf, -inf}) {
            FloatValue value(0, 360);
            value.setWrapping(wrapping);
            // 90 lies away from both bounds, so a bad input that was clamped or wrapped instead of
            // refused could not pass unnoticed.
            value.setValue(90);
            value.setValue(bad);
            EXPECT_FLOAT_EQ(value.getValue(), 90) << bad << (wrapping ? " wrapping" : "");
            // A normalized NaN must be stopped as well, since scaling it to the range would still
            // give NaN.
            value.setNormalized(nan);
            EXPECT_FLOAT_EQ(value.getValue(), 90);
        }
        // No transformer is set here, so the range comes from setFloatMax.
        FloatTransformValue transformed;
        transformed.setFloatMax(10);
        transformed.setWrapping(wrapping);
        transformed.setValue(4);
        transformed.setValue(inf);
        EXPECT_FLOAT_EQ(transformed.getValue(), 4);
    }
    FloatValue text(0, 10);
    text.setValue(3);
    // Typed text meets the same refusal: the 3 stays, and neither 0 nor a bound replaces it.
    text.fromString(u"nan");
    EXPECT_FLOAT_EQ(text.getValue(), 3);
}

TEST(RationalValue, PacksSixteenBitsBothWaysAndRefusesNegativeDenominators) {
    RationalValue value;
    value.setRational(3, 4);
    // The numerator takes the upper 16 bits and the denominator the lower 16, so 3/4 packs to
    // 196612.
    EXPECT_EQ(value.getIntValue(), 3 * 65536 + 4);

    // A denominator that needs the 16th bit comes back whole.
    value.setRational(5, 40000);
    // 5 * 65536 + 40000 = 367680. The lower half has to be read back as unsigned; as a signed
    // 16-bit number 40000 would come out as -25536.
    const int32_t packed = value.getIntValue();
    RationalValue back;
    back.setIntValue(packed);
    EXPECT_EQ(back.getNumerator(), 5);
    EXPECT_EQ(back.getDenominator(), 40000);

    value.setRational(3, 4);
    // The pair is refused as a whole: the numerator 1 is not taken over either.
    value.setRational(1, -2);
    EXPECT_EQ(value.getNumerator(), 3);
    EXPECT_EQ(value.getDenominator(), 4);

    // "C" is accepted as input for 4/4, but the text form going out is numeric.
    value.fromString(u"C");
    EXPECT_EQ(value.getNumerator(), 4);
    EXPECT_EQ(value.getDenominator(), 4);
    EXPECT_EQ(textOf(value), "4/4");

    value.setRational(3, 4);
    FloatValue target(0, 10);
    target.setValue(5);
    target.copyValueFrom(&value);
    EXPECT_FLOAT_EQ(target.getValue(), 0); // 3 / 4 in integers
}

namespace {

/** Maps 0..1 onto 20..20000 on a square curve. */
class SquareCurve final : public IValueTransformer {
public:
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The curve lives on the test's stack, so release() only counts down and deletes nothing. The
    // count starts at 1 for the test itself.
    uint32_t retain() override { return uint32_t(++references); }
    uint32_t release() override { return uint32_t(--references); }
    // Inverse of toPlain: 0.5 maps to 20 + 19980 * 0.25 = 5015, and sqrt(4995 / 19980) gives 0.5
    // again. A plain value below 20 would put a negative number under the root.
    float toNormalized(float plain) override { return std::sqrt((plain - 20) / 19980); }
    float toPlain(float normalized) override { return 20 + 19980 * normalized * normalized; }

    int references = 1;
};

} // namespace

TEST(FloatTransformValue, TheTransformerGivesRangeAndCurve) {
    SquareCurve curve;
    {
        FloatTransformValue value;
        value.setTransformer(&curve);
        // The bounds were never set on the value; they match the curve's results for 0 and 1.
        EXPECT_FLOAT_EQ(value.getFloatMin(), 20);
        EXPECT_FLOAT_EQ(value.getFloatMax(), 20000);
        value.setNormalized(0.5f);
        EXPECT_FLOAT_EQ(value.getValue(), curve.toPlain(0.5f));
        EXPECT_NEAR(value.getNormalized(), 0.5f, 1e-6);
        auto* copy = static_cast<FloatTransformValue*>(value.clone());
        EXPECT_EQ(copy->getTransformer(), &curve);
        EXPECT_FLOAT_EQ(copy->getFloatMax(), 20000);
        EXPECT_FLOAT_EQ(copy->getValue(), 0); // starts anew, constrained only on the next set
        copy->release();
        // What remains is the test's own reference and the one held by value; the clone has left
        // none behind. The inner scope then ends value, which brings the count back to 1.
        EXPECT_EQ(curve.references, 2);
    }
    EXPECT_EQ(curve.references, 1);
}

TEST(IntValue, AttributesCarryValueAndBounds) {
    IntValue value(2, 9);
    value.setIntValue(5);
    FAttributes attributes;
    ASSERT_TRUE(value.storeAttributes(&attributes));
    // Starts with bounds that exclude 5: a restore that pushed the value through the old range
    // 0..1 would end at 1.
    IntValue back(0, 1);
    ASSERT_TRUE(back.restoreAttributes(&attributes));
    EXPECT_EQ(back.getIntMin(), 2);
    EXPECT_EQ(back.getIntMax(), 9);
    EXPECT_EQ(back.getIntValue(), 5);

    FUnknown* made = ClassFactory::instance()->createInstance(FUID{0x037B1E33, 0xF3644539, 0x92F209B8, 0x2602C80B});
    ASSERT_NE(made, nullptr);
    // The cast goes down through IValue2, the base by which the factory's pointer is taken.
    // static_cast checks nothing at run time, so the id above must belong to IntDefValue.
    auto* fromId = static_cast<IntDefValue*>(static_cast<IValue2*>(made));
    EXPECT_TRUE(fromId->isFlag15());
    EXPECT_EQ(fromId->getIntMax(), 1);
    made->release();
}
