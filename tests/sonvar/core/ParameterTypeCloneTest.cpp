/*
 * Builds one instance of many parameter types and checks that clone() yields an object that
 * behaves exactly like its source. Each pair is compared on class name, unit, format, step count
 * and value kind, then on mapping, shown text and exact text at several normalized positions. A
 * second test pins down the two types that have no text form, which is why the clone test parses
 * only text that was really written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sonvar/core/ParameterTypeBytes.h"
#include "sonvar/core/ParameterTypeExpDbLevel.h"
#include "sonvar/core/ParameterTypeFloatHold.h"
#include "sonvar/core/ParameterTypeFloatOptionalStepped.h"
#include "sonvar/core/ParameterTypeFloatX3.h"
#include "sonvar/core/ParameterTypeGMLogVolume.h"
#include "sonvar/core/ParameterTypeIntWithMinText.h"
#include "sonvar/core/ParameterTypeLR.h"
#include "sonvar/core/ParameterTypeMask.h"
#include "sonvar/core/ParameterTypeMidiChannel.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeMidiKey.h"
#include "sonvar/core/ParameterTypeMidiNote.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypePatchedMenuStringList.h"
#include "sonvar/assignments/ParameterTypeRAMSaveData.h"
#include "sonvar/core/ParameterTypeSinhFloat.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/core/ParameterTypeUniSinhFloat.h"
#include "sonvar/core/ParameterTypedBLevelnoInfFloat.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using namespace Sonvar;
using sonvartest::shown;
using sonvartest::TypeRef;

// The list is kept by hand, so a type is covered by the clone test only once it has an entry here.
// A field that clone() drops is noticed only if the argument given here differs from what the
// clone would hold without it, so varied ranges, units, steps and lists make better entries than
// defaults. Each TypeRef owns its object.
std::vector<TypeRef> everyType() {
    // sinh(ln 4) is (4 - 1/4) / 2 = 1.875, so this scale is about 0.533 and brings the curve to
    // exactly 1 at full travel.
    const double s = 1 / std::sinh(std::log(4.0));
    const double c = std::log(4.0);
    std::vector<TypeRef> types;
    types.emplace_back(new ParameterTypeInt(0, 100, u"%", u"%.0f", 5));
    types.emplace_back(new ParameterTypeIntWithMinText(-1, 1000, u"ms", u"%.0f", u"Default", 1));
    types.emplace_back(new ParameterTypeOffOn);
    types.emplace_back(new ParameterTypeMidiKey);
    types.emplace_back(new ParameterTypeMidiNote<true>);
    types.emplace_back(new ParameterTypeMidiNote<false>);
    types.emplace_back(new ParameterTypeMidiChannel(4, false));
    types.emplace_back(new ParameterTypeMask);
    types.emplace_back(new ParameterTypeBytes);
    types.emplace_back(new ParameterTypeMidiController(true, u"0:10;", u"Off"));
    types.emplace_back(new ParameterTypeStringList(0, {u"A", u"B", u"C"}));
    types.emplace_back(new ParameterTypeMenuStringList(0, {u"~X\\A", u"X\\B", u"C"}));
    types.emplace_back(new ParameterTypePatchedMenuStringList(0, {u"A", u"B"}, {{1, u"Old", u"B"}}));
    types.emplace_back(new ParameterTypeFloat(u"%", u"%.1f", 1, 0, 100, 0.5f));
    types.emplace_back(new ParameterTypeFloatHold(u"%", u"%.1f", 1, 0, 100, 0));
    types.emplace_back(new ParameterTypeFloatOptionalStepped(13, u"", u"%.0f", 0, 0, 100, 0));
    types.emplace_back(new ParameterTypeFloatX3(u"Hz", u"%.1f", 1, 10, 22000, 0));
    types.emplace_back(new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 30, 1500, 1));
    types.emplace_back(new ParameterTypeExpDbLevel(u"dB", u"%0.1f", 1, -96, -6, 0, 0.1f));
    types.emplace_back(new ParameterTypedBLevelFloat(u"dB", u"%.1f", 1, -12, 12));
    types.emplace_back(new ParameterTypedBLevelnoInfFloat(u"dB", u"%.1f", 1, -12, 12));
    types.emplace_back(new ParameterTypeGMLogVolume);
    types.emplace_back(new ParameterTypeSinhFloat(u"", u"%.2f", 2, -100, 100, s, c, 0));
    types.emplace_back(new ParameterTypeUniSinhFloat(u"ms", u"%.2f", 2, 0, 100, s, c, 0));
    types.emplace_back(new ParameterTypePan(u"FCB"));
    types.emplace_back(new ParameterTypeLR(u"LCR", u"", u"%.0f", 0, -100, 100, 0));
    types.emplace_back(new ParameterTypeString(u"Init"));
    types.emplace_back(new ParameterTypeRAMSaveData);
    return types;
}

TEST(ParameterTypeCloneTest, EveryCloneMapsShowsAndReadsLikeItsSource) {
    for (const TypeRef& source : everyType()) {
        TypeRef clone(source->clone());
        const std::string name = source->className();
        EXPECT_STREQ(clone->className(), source->className());
        // With false the object's own class name must match; with true the base name ParameterType
        // is accepted as well.
        EXPECT_TRUE(clone->isTypeOf(source->className(), false)) << name;
        EXPECT_TRUE(clone->isTypeOf("ParameterType", true)) << name;
        EXPECT_TRUE(clone->unit() == source->unit()) << name;
        EXPECT_TRUE(clone->format() == source->format()) << name;
        EXPECT_EQ(clone->stepCount(), source->stepCount()) << name;
        EXPECT_EQ(clone->getValueKind(), source->getValueKind()) << name;
        for (double x : {0.0, 0.1, 0.25, 0.5, 0.625, 0.75, 1.0}) {
            // Exact equality is intended even for doubles: both objects run the same arithmetic on
            // the same fields, so any difference means a field was not carried over.
            EXPECT_EQ(clone->toPlain(x), source->toPlain(x)) << name << " " << x;
            EXPECT_EQ(shown(*clone, x), shown(*source, x)) << name << " " << x;
            char16_t text[128];
            // When a type refuses to write, the buffer may hold nothing readable, so it must not
            // reach the parsers below.
            const bool wrote = source->toExactString(x, text, 128);
            // Both results start at the same value outside 0 to 1. If both parsers leave them
            // alone they still compare equal, and if only one writes, the difference shows.
            double fromSource = -1;
            double fromClone = -1;
            if (wrote) {
                EXPECT_EQ(clone->fromExactString(text, fromClone), source->fromExactString(text, fromSource)) << name;
                EXPECT_EQ(fromClone, fromSource) << name << " " << x;
            }
        }
        // Going through toPlain(0.3) yields a plain value that suits each type's own range, for
        // example 30 for the integer type from 0 to 100.
        EXPECT_EQ(clone->toNormalized(source->toPlain(0.3)), source->toNormalized(source->toPlain(0.3))) << name;
    }
}

TEST(ParameterTypeCloneTest, DataAndStringTypesAnswerNoText) {
    std::vector<TypeRef> types;
    types.emplace_back(new ParameterTypeString(u"Init"));
    types.emplace_back(new ParameterTypeRAMSaveData);
    for (const TypeRef& type : types) {
        // The 'k' and the 0.25 are markers: a refused call must return false and also leave the
        // caller's buffer and number as they were.
        char16_t text[16] = {u'k', 0};
        double normalized = 0.25;
        EXPECT_FALSE(type->toString(0.5, text, 16));
        EXPECT_FALSE(type->toExactString(0.5, text, 16));
        EXPECT_FALSE(type->fromString(u"1", normalized));
        EXPECT_FALSE(type->fromExactString(u"1", normalized));
        EXPECT_EQ(text[0], u'k');
        EXPECT_EQ(normalized, 0.25);
        // These types have no range to scale by, so the normalized number passes through
        // unchanged.
        EXPECT_EQ(type->toPlain(0.7), 0.7);
    }
}

} // namespace
