/*
 * Compares the shared parameter types with worked conversions and then uses them in table rows.
 * Each table entry names its type by a pointer to member, and `expectCase` resolves that against
 * the one shared set and checks unit, step count, both directions of conversion and the shown
 * text. The later tests read the same set as an array to prove its pointers distinct, and put one
 * of its types into rows that are described, turned into a value and copied into a layout.
 */
#include "sonvar/registry/SharedParameterTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/base/Binding/Value.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using Sonvar::ParameterType;
using Sonvar::SharedParameterTypes;
using sonvartest::shown;
using sonvartest::utf8;

// One expected conversion. `normalized` and `plain` must map onto each other exactly, as both
// directions are checked; for a stepped type that means a value lying on a step.
struct TypeCase {
    const char* name;
    // A pointer to member rather than a type pointer, so the table only names the type and the set
    // is read when the case runs.
    ParameterType* SharedParameterTypes::*type;
    const char* unit;
    int32_t steps;
    double normalized;
    double plain;
    const char* text;
};

const SharedParameterTypes& shared = Sonvar::sharedParameterTypes();

// All of these have a step count of 0, even where the text shows whole numbers.
// `typePercent100Step1` at 0.426 keeps 42.6 as its plain value and rounds only the text, to "43".
// The two 96 dB types part at the middle: 0.5 is -48 dB on the linear one and -6 dB on the
// exponential one.
const TypeCase kFloatCases[] = {
    {"typePercent0To1", &SharedParameterTypes::typePercent0To1, "%", 0, 0.25, 0.25, "0.25"},
    {"typePercentBipolar1", &SharedParameterTypes::typePercentBipolar1, "%", 0, 0.25, -0.5, "-0.50"},
    {"typePercent100Fine", &SharedParameterTypes::typePercent100Fine, "%", 0, 0.123, 12.3, "12.30"},
    {"typePercent100", &SharedParameterTypes::typePercent100, "%", 0, 0.5, 50.0, "50.0"},
    {"typePercent100Step1", &SharedParameterTypes::typePercent100Step1, "%", 0, 0.426, 42.6, "43"},
    {"typePercent1To200", &SharedParameterTypes::typePercent1To200, "%", 0, 1.0, 200.0, "200.0"},
    {"typePercent100Int", &SharedParameterTypes::typePercent100Int, "%", 0, 0.5, 50.0, "50"},
    {"typePercentBipolar100", &SharedParameterTypes::typePercentBipolar100, "%", 0, 0.0, -100.0, "-100.0"},
    {"typePercentBipolar100Int", &SharedParameterTypes::typePercentBipolar100Int, "%", 0, 0.75, 50.0, "50"},
    {"typePercentBipolar200Int", &SharedParameterTypes::typePercentBipolar200Int, "%", 0, 1.0, 200.0, "200"},
    {"typeDecibel96", &SharedParameterTypes::typeDecibel96, "dB", 0, 0.5, -48.0, "-48.0"},
    {"typeDecibelExp96 middle", &SharedParameterTypes::typeDecibelExp96, "dB", 0, 0.5, -6.0, "-6.0"},
    {"typeDecibelExp96 top", &SharedParameterTypes::typeDecibelExp96, "dB", 0, 1.0, 0.0, "0.0"},
    {"typeLevel12dB top", &SharedParameterTypes::typeLevel12dB, "dB", 0, 1.0, 12.0, "12.0"},
    {"typeLevel12dB unity", &SharedParameterTypes::typeLevel12dB, "dB", 0, 0.5, 0.0, "0.0"},
    {"typeCent100", &SharedParameterTypes::typeCent100, "cent", 0, 0.75, 50.0, "50"},
    {"typeTempo", &SharedParameterTypes::typeTempo, "BPM", 0, 0.0, 1.0, "1.0"},
    {"typeTempoFine", &SharedParameterTypes::typeTempoFine, "BPM", 0, 1.0, 300.0, "300.000"},
};

// The step count is the number of intervals, one less than the number of values: -12 to 12 has 24
// steps for 25 values. 60/127 lies on a step, so it survives the way to plain 60 and back.
const TypeCase kStepCases[] = {
    {"typeSemitone12", &SharedParameterTypes::typeSemitone12, "semi", 24, 1.0, 12.0, "12"},
    {"typeOctave4", &SharedParameterTypes::typeOctave4, "oct", 8, 0.0, -4.0, "-4"},
    {"typeInt127", &SharedParameterTypes::typeInt127, "", 127, 60.0 / 127.0, 60.0, "60"},
    {"typeInt23Bit", &SharedParameterTypes::typeInt23Bit, "", 8388607, 1.0, 8388607.0, "8388607"},
    {"typeOffOn", &SharedParameterTypes::typeOffOn, "", 1, 1.0, 1.0, "On"},
};

void expectCase(const TypeCase& c) {
    const ParameterType& type = *(shared.*c.type);
    EXPECT_EQ(utf8(type.unit().c_str()), c.unit) << c.name;
    EXPECT_EQ(type.stepCount(), c.steps) << c.name;
    // The tolerance grows with the value: 1e-9 at 0, about 3e-7 at 300 and about 0.0084 at
    // 8388607.
    EXPECT_NEAR(type.toPlain(c.normalized), c.plain, 1e-9 * (1 + std::abs(c.plain))) << c.name;
    EXPECT_NEAR(type.toNormalized(c.plain), c.normalized, 1e-9) << c.name;
    EXPECT_EQ(shown(type, c.normalized), c.text) << c.name;
}

TEST(SharedParameterTypesTest, FloatTypesConvertAndShowByTheirRanges) {
    for (const TypeCase& c : kFloatCases)
        expectCase(c);
}

TEST(SharedParameterTypesTest, SteppedTypesConvertAndShowByTheirRanges) {
    for (const TypeCase& c : kStepCases)
        expectCase(c);
    EXPECT_EQ(shown(*shared.typeOffOn, 0.0), "Off");
    EXPECT_EQ(shown(*shared.typePanLCR, 0.5), "C");
    EXPECT_EQ(shared.typePanLCR->toPlain(0.0), -100.0);
    EXPECT_EQ(shared.typeMidiNotePadded->stepCount(), 127);
    // Only the difference between neighbouring notes is required here, not the wording of either
    // text.
    EXPECT_NE(shown(*shared.typeMidiNotePadded, 61.0 / 127.0), shown(*shared.typeMidiNotePadded, 60.0 / 127.0));
}

TEST(SharedParameterTypesTest, TwentySixDistinctTypesOfTheirKinds) {
    // Reads the set's members as an array from the first one on. This relies on the members being
    // pointers of one type, declared in a row with `typePercent0To1` in front.
    ParameterType* const* all = &shared.typePercent0To1;
    for (int i = 0; i < Sonvar::kSharedParameterTypeCount; ++i) {
        ASSERT_NE(all[i], nullptr) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(all[i], all[j]) << i << " " << j;
    }
    // Ties the count to the layout: a member inserted between the first and `typeMask` without
    // raising the count would move the last element and fail here.
    EXPECT_EQ(&all[Sonvar::kSharedParameterTypeCount - 1], &shared.typeMask);
    EXPECT_EQ(shared.typeOffOn->getValueKind(), ParameterType::kKindOnOff);
    EXPECT_EQ(shared.typeString->getValueKind(), ParameterType::kKindString);
    EXPECT_EQ(shared.typeTempo->getValueKind(), ParameterType::kKindFloat);
    EXPECT_EQ(shared.typeInt127->getValueKind(), ParameterType::kKindInteger);
    EXPECT_EQ(&Sonvar::sharedParameterTypes(), &shared); // built once
}

TEST(SharedParameterTypesTest, RowsTakeTheKeyAsTitleListDefaultsAndCombinedIdsInALayout) {
    auto* list = new Sonvar::ParameterTypeStringList(4, {u"A", u"B", u"C", u"D"});
    // The empty title of the first row makes its key serve as title and short title. The list of
    // four entries has three steps, so the default 1/3 selects 1/3 * 3 = 1, entry "B".
    const Sonvar::ParameterDef rows[] = {
        Sonvar::tableRow(3, u"", "Level", shared.typePercent100, 0, 0.5),
        Sonvar::tableRow(7, u"Shape", "Shape", list, 0, 1.0 / 3.0),
    };
    Brimvale::Kmx::ParameterInfo info;
    ASSERT_TRUE(rows[0].describeParameter(info));
    EXPECT_EQ(std::u16string(info.title), u"Level");
    EXPECT_EQ(std::u16string(info.shortTitle), u"Level");
    Brimvale::Binding::Value* shape = rows[1].createValue();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getIntValue(), 1); // the second entry
    shape->release();

    Sonvar::ComponentLayout layout(Brimvale::FUID(1, 2, 3, 4));
    layout.addComponentGroup("Osc 2", 12, rows, 2, "Oscillator");
    // Both indexes are built after the group is added, so that they cover its rows before the
    // lookups below.
    layout.buildGroupIndex();
    layout.buildIdHash();
    // The combined id holds the group's number in the upper half and the row's id in the lower: 12
    // << 16 | 7 is 786439. The bare 7 and the same row under group 11 must both miss.
    const Sonvar::ParameterDef* copied = layout.findParameter(12 << 16 | 7);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->key, std::string("Shape"));
    EXPECT_EQ(copied->type, list);
    EXPECT_EQ(layout.findParameter(7), nullptr);
    EXPECT_EQ(layout.findParameter(11 << 16 | 7), nullptr);
    list->release();
}

} // namespace
