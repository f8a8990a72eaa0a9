/*
 * Checks what a ParameterDef makes of the arguments given to set(): a ParameterInfo record on one
 * side and, through createValue(), a live Value on the other. Type objects are held by a TypeRef
 * declared before the definition that gets the raw pointer, so they are destroyed after it. A
 * definition can be set again, and what is described or created afterwards follows the latest
 * set(). The last test covers two free functions that fill unit and program list records.
 */
#include <gtest/gtest.h>

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/Binding/IntDefValue.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using namespace Sonvar;
using Brimvale::Binding::Value;
using sonvartest::TypeRef;
using sonvartest::utf8;
using ValueRef = std::unique_ptr<Value, sonvartest::Releaser>;

TEST(ParameterDefTest, DescribesItselfWithTheKeyAsTitleFallback) {
    TypeRef linear(new ParameterTypeFloat(u"Hz", u"%.2f", 2, 0, 1, 0));
    ParameterDef def;
    // An empty title makes the key serve as both titles. The 0.5 is the normalized default and the
    // final 0 the step, while 3 and 0x40000001 must come back unchanged as unit id and flags.
    def.set(5, u"", "CutoffSpread", linear.get(), 3, 0x40000001, 0.5, 0);
    Brimvale::Kmx::ParameterInfo info;
    EXPECT_TRUE(def.describeParameter(info));
    EXPECT_EQ(info.id, 5u);
    EXPECT_EQ(utf8(info.title), "CutoffSpread");
    EXPECT_EQ(utf8(info.shortTitle), "CutoffSpread");
    EXPECT_EQ(utf8(info.units), "Hz");
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(info.unitId, 3);
    EXPECT_EQ(info.flags, 0x40000001);

    // With a title present only the long title changes; the short title still comes from the key.
    def.set(6, u"Cutoff Spread", "CutoffSpread", linear.get(), 0, 0, 0.5, 0);
    def.describeParameter(info);
    EXPECT_EQ(utf8(info.title), "Cutoff Spread");
    EXPECT_EQ(utf8(info.shortTitle), "CutoffSpread");
}

TEST(ParameterDefTest, LongTitlesAreCutTo127UnitsAndZeroFilled) {
    TypeRef linear(new ParameterTypeFloat(u"", u"%.2f", 2, 0, 1, 0));
    const std::u16string longTitle(200, u'a');
    ParameterDef def;
    def.set(1, longTitle.c_str(), "Long", linear.get(), 0, 0, 0, 0);
    Brimvale::Kmx::ParameterInfo info;
    // Filling the array with a marker first proves that the zero at index 127 is written by
    // describeParameter() and was not there already.
    for (char16_t& c : info.title)
        c = u'#';
    def.describeParameter(info);
    EXPECT_EQ(std::u16string(info.title), std::u16string(127, u'a'));
    EXPECT_EQ(info.title[127], 0);
    EXPECT_EQ(info.units[0], 0);
}

TEST(ParameterDefTest, NumbersOnlyLeaveTheTexts) {
    TypeRef steps(new ParameterTypeInt(0, 7, u"", u"%.0f", 1));
    ParameterDef def;
    def.set(9, u"Steps", "Steps", steps.get(), 2, 1, 0.25, 0);
    Brimvale::Kmx::ParameterInfo info;
    // The marker must survive, since this variant fills in the numbers and leaves the title alone.
    // The step count is the integer range, 7 - 0 = 7.
    info.title[0] = u'Q';
    EXPECT_TRUE(def.describeParameterNumbers(info));
    EXPECT_EQ(info.title[0], u'Q');
    EXPECT_EQ(info.stepCount, 7);
    EXPECT_EQ(info.id, 9u);
}

TEST(ParameterDefTest, IntegerDefaultsRoundToTheNearestStep) {
    TypeRef percent(new ParameterTypeInt(0, 100, u"%", u"%.0f", 1));
    struct Row {
        double defaultNormalized;
        int32_t expected;
    };
    // On a range of 0 to 100, 0.333 gives 33.3 and rounds down to 33, while 0.335 gives 33.5 and
    // rounds up to 34. Truncation would fail the second row.
    for (const Row& row : {Row{0.333, 33}, Row{0.335, 34}, Row{0.0, 0}, Row{1.0, 100}}) {
        ParameterDef def;
        def.set(1, u"Amount", "Amount", percent.get(), 0, 0, row.defaultNormalized, 0);
        ValueRef value(def.createValue());
        EXPECT_EQ(value->getIntValue(), row.expected) << row.defaultNormalized;
        // -1 lies outside the range, so a default that was never written cannot pass for an
        // expected one.
        int32_t defaultValue = -1;
        EXPECT_TRUE(value->getIntDefault(&defaultValue));
        EXPECT_EQ(defaultValue, row.expected);
    }
}

TEST(ParameterDefTest, FloatDefaultsBecomeTheValuesDefault) {
    TypeRef percent(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0));
    ParameterDef def;
    def.set(1, u"Mix", "Mix", percent.get(), 0, 0, 0.25, 0);
    ValueRef value(def.createValue());
    auto* number = dynamic_cast<Brimvale::Binding::FloatDefValue*>(value.get());
    // Stops the test here on a wrong class, because the lines below dereference the pointer.
    ASSERT_NE(number, nullptr);
    // Both value and default are in plain units: 0.25 of 0 to 100 is 25.
    EXPECT_FLOAT_EQ(number->getValue(), 25);
    float defaultValue = -1;
    EXPECT_TRUE(number->getDefault(&defaultValue));
    EXPECT_FLOAT_EQ(defaultValue, 25);
    EXPECT_EQ(number->getPrecision(), 1);
}

TEST(ParameterDefTest, TheStepFlagSetsAFloatStepAndTheValueFlag) {
    TypeRef percent(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0));
    TypeRef onOff(new ParameterTypeOffOn);
    ParameterDef def;
    def.set(1, u"Mix", "Mix", percent.get(), 0, ParameterDef::kExplicitStep, 0, 0.5);
    ValueRef floatValue(def.createValue());
    EXPECT_FLOAT_EQ(dynamic_cast<Brimvale::Binding::FloatValue&>(*floatValue).getStepSize(), 0.5f);
    EXPECT_TRUE(floatValue->isFlag15());

    // The same 0.5 step without kExplicitStep must leave the value's flag unset, so the flag
    // decides and not a nonzero step.
    def.set(2, u"On", "On", onOff.get(), 0, 0, 1, 0.5);
    ValueRef plainSwitch(def.createValue());
    EXPECT_FALSE(plainSwitch->isFlag15());
    EXPECT_EQ(plainSwitch->getIntValue(), 1);
    def.set(2, u"On", "On", onOff.get(), 0, ParameterDef::kExplicitStep, 1, 0.5);
    ValueRef flaggedSwitch(def.createValue());
    EXPECT_TRUE(flaggedSwitch->isFlag15());
}

TEST(ParameterDefTest, WithoutATypeAPlainFloatOverZeroToOne) {
    ParameterDef def;
    // A null type is allowed: the normalized default 0.75 is then used directly on a 0 to 1 range.
    def.set(1, u"Raw", "Raw", nullptr, 0, 0, 0.75, 0);
    ValueRef value(def.createValue());
    EXPECT_STREQ(value->className(), "Binding::FloatValue");
    EXPECT_FLOAT_EQ(value->getNormalized(), 0.75f);
}

TEST(ParameterDefTest, UnitAndProgramListRecords) {
    Brimvale::Kmx::UnitInfo unit;
    fillUnitInfo(unit, 4, 1, "Layer", 7);
    EXPECT_EQ(unit.id, 4);
    EXPECT_EQ(unit.parentUnitId, 1);
    EXPECT_EQ(utf8(unit.name), "Layer");
    EXPECT_EQ(unit.programListId, 7);
    Brimvale::Kmx::ProgramListInfo list;
    // 300 characters do not fit, so the name is cut to 127.
    const std::string longName(300, 'n');
    fillProgramListInfo(list, 2, longName.c_str(), 12);
    EXPECT_EQ(utf8(list.name), std::string(127, 'n'));
    EXPECT_EQ(list.programCount, 12);
}

} // namespace
