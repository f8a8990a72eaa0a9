/*
 * Checks a time parameter type with a curved scale up to 30000 ms and a data parameter type whose
 * value holds 32 arpeggio steps. The time type is tested through its conversions and through the
 * values it creates, which step linearly whatever the curve. The data type is tested through the
 * bytes its value writes and through its refusal of text. Types live on the stack, while created
 * values and clones are released by the test that asked for them.
 */
#include "sonvar/registry/ParameterTypeEnvTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brimvale/base/Binding/FloatDefValue.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/registry/ParameterTypeUsrArpDataVintarro.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using Sonvar::ParameterTypeEnvTime;
using Sonvar::ParameterTypeUsrArpDataVintarro;
using sonvartest::parsed;
using sonvartest::shown;

// One point of the curve, used three ways: normalized to plain, plain back to normalized, and
// normalized to text rounded to whole milliseconds, so 156.613 must show as "157".
struct CurveCase {
    double normalized;
    double plain;
    const char* text;
};

TEST(ParameterTypeEnvTimeTest, CurvePassesThroughItsEndsAndMidpoint) {
    ParameterTypeEnvTime type;
    // The points fit 30000 * (841^x - 1) / 840. At 0.5, 841^0.5 is 29, and 30000 * 28 / 840 =
    // 1000.
    const CurveCase cases[] = {
        {0.0, 0.0, "0"},         {0.25, 156.613, "157"},   {0.5, 1000.0, "1000"},
        {0.75, 5541.8, "5542"},  {1.0, 30000.0, "30000"},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.normalized);
        EXPECT_NEAR(type.toPlain(c.normalized), c.plain, 0.05);
        // The inverse is fed the rounded table value, so a new row needs enough digits: 5541.8 is
        // about 0.02 off the curve, which is still only 6e-7 in normalized terms.
        EXPECT_NEAR(type.toNormalized(c.plain), c.normalized, 1e-6);
        EXPECT_EQ(shown(type, c.normalized), c.text);
    }
    EXPECT_EQ(sonvartest::utf8(type.unit().c_str()), "ms");
}

TEST(ParameterTypeEnvTimeTest, PlainValuesOutsideTheRangeClamp) {
    ParameterTypeEnvTime type;
    EXPECT_DOUBLE_EQ(type.toNormalized(45000.0), 1.0);
    EXPECT_DOUBLE_EQ(type.toNormalized(-20.0), 0.0);
    // A failed parse yields -1, which misses 0.5 and fails the check.
    EXPECT_NEAR(parsed(type, "1000").value_or(-1), 0.5, 1e-9);
}

TEST(ParameterTypeEnvTimeTest, ValueStepsByOneHundredthOfTheLinearRange) {
    ParameterTypeEnvTime type;
    auto* value = static_cast<ParameterTypeEnvTime::EnvTimeValue*>(type.createValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->parameterType(), &type);
    EXPECT_FLOAT_EQ(value->getFloatMin(), 0.0f);
    EXPECT_FLOAT_EQ(value->getFloatMax(), 30000.0f);
    EXPECT_EQ(value->getPrecision(), 0);
    EXPECT_TRUE(value->isFlag15());

    // One step is 30000 / 100 = 300. The first decrement would go below the minimum and stays at
    // 0.
    value->decrement();
    EXPECT_FLOAT_EQ(value->getValue(), 0.0f) << "clamped at the lower end";
    value->increment();
    EXPECT_FLOAT_EQ(value->getValue(), 300.0f);
    value->increment();
    EXPECT_FLOAT_EQ(value->getValue(), 600.0f);
    value->decrement();
    EXPECT_FLOAT_EQ(value->getValue(), 300.0f);
    // 29900 + 300 would be 30200, so the increment has to stop at the maximum.
    value->setValue(29900.0f);
    value->increment();
    EXPECT_FLOAT_EQ(value->getValue(), 30000.0f) << "clamped at the upper end";
    value->release();
}

TEST(ParameterTypeEnvTimeTest, CloneHasTheFixedSettings) {
    ParameterTypeEnvTime type;
    Sonvar::ParameterType* copy = type.clone();
    ASSERT_TRUE(copy->isTypeOf("ParameterTypeEnvTime"));
    EXPECT_NEAR(copy->toPlain(0.5), 1000.0, 1e-6);
    EXPECT_NEAR(copy->toPlain(1.0), 30000.0, 1e-6);
    EXPECT_EQ(shown(*copy, 0.5), "1000");
    Brimvale::Binding::Value* value = copy->createValue();
    EXPECT_NE(dynamic_cast<ParameterTypeEnvTime::EnvTimeValue*>(value), nullptr);
    value->release();
    copy->release();
}

TEST(ParameterTypeUsrArpDataVintarroTest, NewValueHoldsThirtyTwoDefaultSteps) {
    ParameterTypeUsrArpDataVintarro type;
    auto* value = dynamic_cast<Sonvar::UsrArpDataValue*>(type.createValue());
    ASSERT_NE(value, nullptr);
    const std::vector<Sonvar::UserStep>& steps = value->content().steps();
    ASSERT_EQ(steps.size(), 32u);
    for (const Sonvar::UserStep& step : steps) {
        EXPECT_EQ(step.on, 1);
        EXPECT_EQ(step.velocity, 127);
        EXPECT_FLOAT_EQ(step.length, 1.0f);
        EXPECT_EQ(step.transpose, 0);
        EXPECT_EQ(step.legato, 0);
    }
    // An 8-byte header and 36 bytes for each of the 32 steps, 1160 bytes in all. getData takes no
    // size, so the buffer must be sized from getDataSize first.
    ASSERT_EQ(value->getDataSize(), 8 + 32 * 36);
    std::vector<uint8_t> bytes(size_t(value->getDataSize()));
    ASSERT_TRUE(value->getData(bytes.data()));
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 4) << "format version";
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(bytes[8], 1) << "first step active";
    value->release();
}

TEST(ParameterTypeUsrArpDataVintarroTest, RefusesTextBothWaysAndClonesItsKind) {
    ParameterTypeUsrArpDataVintarro type;
    EXPECT_EQ(type.getValueKind(), Sonvar::ParameterType::kKindData);
    // The buffer and the 0.25 below are filled beforehand to show that a refused conversion leaves
    // its output untouched.
    char16_t text[16] = u"keep";
    EXPECT_FALSE(type.toString(0.5, text, 16));
    EXPECT_EQ(text[0], u'k');
    double normalized = 0.25;
    EXPECT_FALSE(type.fromString(u"3", normalized));
    EXPECT_EQ(normalized, 0.25);
    Sonvar::ParameterType* copy = type.clone();
    EXPECT_TRUE(copy->isTypeOf("ParameterTypeUsrArpDataVintarro"));
    auto* value = dynamic_cast<Sonvar::UsrArpDataValue*>(copy->createValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->content().steps().size(), 32u);
    value->release();
    copy->release();
}

} // namespace
