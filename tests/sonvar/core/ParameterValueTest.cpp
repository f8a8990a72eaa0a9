/*
 * Checks the value objects that parameter types create: reading and writing text, stepping,
 * snapping, telling an owner of changes, and reference counts. A type makes a value through
 * createValue, and the value then asks the type for its texts and keeps a reference to it.
 * CountingOwner records the messages a value sends, which lets the tests tell silent changes from
 * announced ones. An owner is a local that is destroyed before the value declared ahead of it, so
 * the tests detach it with setOwner(nullptr, 0, 0) first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/String.h"
#include "sonvar/core/FloatOptionalSteppedValue.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeFloatHold.h"
#include "sonvar/core/ParameterTypeFloatOptionalStepped.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeMidiNote.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterValue.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using sonvartest::referencesOf;

using namespace Sonvar;
using Brimvale::Binding::Value;
using sonvartest::TypeRef;
using ValueRef = std::unique_ptr<Value, sonvartest::Releaser>;

/** An owner that counts the changes its values tell it of. */
class CountingOwner final : public Brimvale::CmObject {
    BRIMVALE_CLASS(CountingOwner, CmObject)
public:
    // Keeps the message of a change in order of arrival and ignores which object sent it. The
    // using line below keeps the base class's other update overloads visible, which this override
    // would otherwise hide.
    void update(Brimvale::CmObject* /*changed*/, int32_t message) override { messages.push_back(message); }
    using CmObject::update;

    std::vector<int32_t> messages;
};


// Converts the text to its wide form before reading text16, and replaces an empty text by a
// literal so that utf8 gets a real string.
std::string textOf(Value& value) {
    Brimvale::String text;
    value.toString(text);
    text.toWideString();
    return sonvartest::utf8(text.isEmpty() ? u"" : text.text16());
}

TEST(ParameterValueTest, UnreadableTextChangesNothingAndTellsNoOne) {
    TypeRef percent(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0));
    TypeRef count(new ParameterTypeInt(0, 100, u"", u"%.0f", 1));
    for (ParameterType* type : {percent.get(), count.get()}) {
        ValueRef value(type->createValue());
        CountingOwner owner;
        value->setOwner(&owner, 1, 0);
        // The owner is already attached here, so the empty message list below also shows that
        // setNormalized tells it nothing.
        value->setNormalized(0.25f);
        const std::string before = textOf(*value);
        value->fromString(u"loud");
        EXPECT_EQ(textOf(*value), before) << type->className();
        EXPECT_TRUE(owner.messages.empty()) << type->className();
        value->setOwner(nullptr, 0, 0);
    }
}

TEST(ParameterValueTest, ReadableTextSetsTheValueAndTellsTheOwnerOnce) {
    TypeRef percent(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0));
    ValueRef value(percent->createValue());
    CountingOwner owner;
    value->setOwner(&owner, 1, 0);
    // The unit is accepted on input but is not part of the text written back, which is "40.0".
    value->fromString(u"40 %");
    EXPECT_EQ(textOf(*value), "40.0");
    // Comparing the whole list checks both the kind of message and that there is exactly one.
    EXPECT_EQ(owner.messages, std::vector<int32_t>{Value::kValueChanged});
    value->setOwner(nullptr, 0, 0);
}

TEST(ParameterValueTest, SteppedValuesSnapToTheirSteps) {
    // 13 positions over 0..100 lie 100 / 12, about 8.33, apart. The last argument, 2, is the
    // amount of one increment.
    TypeRef type(new ParameterTypeFloatOptionalStepped(13, u"", u"%.0f", 0, 0, 100, 2));
    ValueRef value(type->createValue());
    auto* stepped = dynamic_cast<FloatOptionalSteppedValue*>(value.get());
    ASSERT_NE(stepped, nullptr);
    EXPECT_STREQ(stepped->className(), "FloatOptionalSteppedValue");
    EXPECT_TRUE(stepped->isTypeOf("FloatOptionalSteppedValue", false));
    // With true, isTypeOf also accepts the names of base classes. This value derives from
    // FloatDefValue but not from ParameterValue, so the name fails even then.
    EXPECT_FALSE(stepped->isTypeOf("Sonvar::ParameterValue", true));
    EXPECT_TRUE(stepped->isTypeOf("Binding::FloatDefValue", true));
    struct Row {
        bool stepped;
        float set;
        float expected;
    };
    // 46 / 8.33 is about 5.5 steps and rounds to the sixth, which is 50; 51 is about 6.1 steps and
    // also gives 50. With stepping off, 51 stays as set.
    const Row rows[] = {{true, 50, 50}, {true, 51, 50}, {true, 46, 50}, {true, 100, 100}, {false, 51, 51}};
    for (const Row& row : rows) {
        stepped->setStepped(row.stepped);
        stepped->setValue(row.set);
        EXPECT_NEAR(stepped->getValue(), row.expected, 1e-4) << row.set;
    }
    stepped->setStepped(false);
    stepped->setValue(50);
    stepped->increment();
    EXPECT_EQ(stepped->getValue(), 52);
}

TEST(ParameterValueTest, ExponentialValuesStepByEqualPlainAmounts) {
    TypeRef cutoff(new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 30, 1500, 1));
    ValueRef value(cutoff->createValue());
    // On an exponential curve the same normalised step would change 1000 and 100 by different
    // amounts. Testing both starts shows that a step is 1 in plain units. The tolerance covers the
    // rounding of the float normalised value.
    for (double start : {1000.0, 100.0}) {
        value->setNormalized(float(cutoff->toNormalized(start)));
        value->increment();
        EXPECT_NEAR(cutoff->toPlain(value->getNormalized()), start + 1, 0.05) << start;
        // Two decrements from start + 1 have to end at start - 1.
        value->decrement();
        value->decrement();
        EXPECT_NEAR(cutoff->toPlain(value->getNormalized()), start - 1, 0.05) << start;
    }
}

TEST(ParameterValueTest, IntegerValuesStepByTheTypesIncrement) {
    // An increment of 5 on 0..12 gives 0, 5, 10 and then 12, as the third step stops at the
    // maximum. Going down counts from there, 12 - 5 = 7, not from the earlier multiples of 5.
    TypeRef type(new ParameterTypeInt(0, 12, u"", u"%.0f", 5));
    ValueRef value(type->createValue());
    value->increment();
    EXPECT_EQ(value->getIntValue(), 5);
    value->increment();
    value->increment();
    EXPECT_EQ(value->getIntValue(), 12);
    value->decrement();
    EXPECT_EQ(value->getIntValue(), 7);
    EXPECT_TRUE(value->isFlag15());
}

TEST(ParameterValueTest, HoldValuesTellTheirOwnerWhenTheEditEnds) {
    TypeRef type(new ParameterTypeFloatHold(u"%", u"%.1f", 1, 0, 100, 0));
    ValueRef value(type->createValue());
    auto* hold = dynamic_cast<Brimvale::Binding::FloatValue*>(value.get());
    ASSERT_NE(hold, nullptr);
    CountingOwner owner;
    value->setOwner(&owner, 1, 0);
    // Between beginEdit and endEdit the notifying setter stays silent. The two changes to 10 and
    // 20 then reach the owner as one message when the edit ends, and outside an edit a change is
    // told at once.
    value->beginEdit();
    hold->setValueAndNotify(10);
    hold->setValueAndNotify(20);
    EXPECT_TRUE(owner.messages.empty());
    value->endEdit(true);
    EXPECT_EQ(owner.messages.size(), 1u);
    hold->setValueAndNotify(30);
    EXPECT_EQ(owner.messages.size(), 2u);
    value->setOwner(nullptr, 0, 0);
}

TEST(ParameterValueTest, TypeReferenceCountsBalanceOverValuesAndClones) {
    TypeRef type(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0));
    const int32_t before = referencesOf(*type);
    Value* value = type->createValue();
    EXPECT_EQ(referencesOf(*type), before + 1);
    // A clone takes its own reference to the type, so value and clone can be released in either
    // order. The count has to return to its start once both are gone.
    auto* clone = static_cast<Value*>(value->clone());
    EXPECT_EQ(referencesOf(*type), before + 2);
    EXPECT_STREQ(clone->className(), value->className());
    EXPECT_TRUE(clone->isTypeOf("Sonvar::ParameterValue", false));
    EXPECT_TRUE(clone->isTypeOf("Binding::FloatDefValue", true));
    // Without base classes the value answers to its own name, not to that of the class it extends.
    EXPECT_FALSE(clone->isTypeOf("Binding::FloatDefValue", false));
    clone->release();
    value->release();
    EXPECT_EQ(referencesOf(*type), before);
}

TEST(ParameterValueTest, ANoteOutsideTheTypeShowsAnEmptyText) {
    TypeRef note(new ParameterTypeMidiNote<false>);
    // Built by hand with the range 0..2, because a value made by the type could not be brought
    // above normalised 1 this way.
    ValueRef value(new ParameterValue<Brimvale::Binding::FloatDefValue>(note.get(), 0.0f, 2.0f, 0.0f));
    auto* number = static_cast<Brimvale::Binding::FloatValue*>(value.get());
    number->setValue(2);
    number->setFloatMax(1); // leaves the value above the range: normalised 2
    EXPECT_EQ(textOf(*value), "");
    // The range is now 0..1, so the value is also the normalised one, and 60 of 127 reads as "C3".
    number->setValue(60.0f / 127.0f);
    EXPECT_EQ(textOf(*value), "C3");
}

TEST(ParameterValueTest, MidiControllerValuesKeepTheirMenuTexts) {
    TypeRef type(new ParameterTypeMidiController(true, u"", u"Off"));
    ValueRef value(type->createValue());
    EXPECT_STREQ(value->className(), "MidiControllerValue");
    // The value is a menu, an integer and a parameter value in one, and all these names have to be
    // found among its bases.
    for (const char* name : {"Sonvar::ParameterValue", "MidiControllerValue", "UMenuValue", "Binding::IntValue"})
        EXPECT_TRUE(value->isTypeOf(name, true)) << name;
    EXPECT_EQ(value->getIntMin(), -1);
    EXPECT_EQ(value->getIntMax(), 129);
    value->setIntValue(7);
    // The text is that of the menu entry, with the number padded to three places, rather than a
    // bare "7".
    EXPECT_EQ(textOf(*value), "  7 - MainVolume");
}

} // namespace
