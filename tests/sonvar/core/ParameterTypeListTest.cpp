/*
 * Checks the parameter types whose values are items of a string list: their ranges, shown texts,
 * text input and the value objects they create. An item may be a path such as "~Filters\\Low-Pass
 * 1", where the part before the backslash names a sub-menu and "~" puts a separator before it.
 * Texts and parsing work on the last part of the path, while getItem returns the stored string. A
 * normalised value selects an item by its step, so 0.5 in a list of three is index 1. Types and
 * values are reference counted and released through TypeRef and ValueRef.
 */
#include <gtest/gtest.h>

#include "brimvale/base/Binding/StringListValue.h"
#include "brimvale/base/UMenu.h"
#include "brimvale/base/UMenuValue.h"
#include "sonvar/core/ParameterTypeMenuStringList.h"
#include "sonvar/core/ParameterTypePatchedMenuStringList.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using namespace Sonvar;
using sonvartest::parsed;
using sonvartest::shown;
using sonvartest::TypeRef;
using ValueRef = std::unique_ptr<Brimvale::Binding::Value, sonvartest::Releaser>;

TEST(ParameterTypeListTest, RangesFollowTheConstructionForm) {
    // The closing null lets the constructors count the items themselves when given -1 or a minimum
    // and maximum.
    static const char16_t* const kThree[] = {u"A", u"B", u"C", nullptr};
    struct Row {
        TypeRef type;
        int32_t min;
        int32_t max;
        int32_t steps;
        int32_t items;
    };
    // A leading count limits the items taken, as 2 of kThree shows, and 0 or -1 takes them all. A
    // list with one item still gets the range 0..1, so it has one step. With an explicit 4..4 the
    // maximum is likewise raised to 5. The menu type differs: a leading 3 leaves the range at 0..1
    // although three items are held, and 0 makes it follow the items, giving 0..2.
    Row rows[] = {
        {TypeRef(new ParameterTypeStringList(3, {u"A", u"B", u"C", nullptr})), 0, 2, 2, 3},
        {TypeRef(new ParameterTypeStringList(1, {u"A"})), 0, 1, 1, 1},
        {TypeRef(new ParameterTypeStringList(0, {u"A", u"B", u"C", u"D"})), 0, 3, 3, 4},
        {TypeRef(new ParameterTypeStringList(2, kThree)), 0, 1, 1, 2},
        {TypeRef(new ParameterTypeStringList(-1, kThree)), 0, 2, 2, 3},
        {TypeRef(new ParameterTypeStringList(-1, 1, kThree)), -1, 1, 2, 3},
        {TypeRef(new ParameterTypeStringList(4, 4, kThree)), 4, 5, 1, 3},
        {TypeRef(new ParameterTypeMenuStringList(3, {u"A", u"B", u"C"})), 0, 1, 1, 3},
        {TypeRef(new ParameterTypeMenuStringList(0, {u"A", u"B", u"C"})), 0, 2, 2, 3},
    };
    for (Row& row : rows) {
        auto* list = static_cast<ParameterTypeStringList*>(row.type.get());
        EXPECT_EQ(list->min(), row.min);
        EXPECT_EQ(list->max(), row.max);
        EXPECT_EQ(list->stepCount(), row.steps);
        EXPECT_EQ(list->itemCount(), row.items);
    }
    // The raw pointer is kept beside the owning reference because addStrings belongs to the
    // concrete type. Adding to an empty list moves the range as well: four strings give a maximum
    // of 3.
    auto* later = new ParameterTypeMenuStringList;
    TypeRef laterRef(later);
    later->addStrings(0, {u"X", u"Y", u"Z", u"W", nullptr});
    EXPECT_EQ(later->max(), 3);
    EXPECT_EQ(later->stepCount(), 3);
}

TEST(ParameterTypeListTest, TextsAreLeafNamesAndUnknownIndexesAreEmpty) {
    TypeRef filters(new ParameterTypeStringList(0, {u"Low-Pass 1", u"~Filters\\Low-Pass 2", u"Band-Pass 1"}));
    EXPECT_EQ(shown(*filters, 0), "Low-Pass 1");
    EXPECT_EQ(shown(*filters, 0.5), "Low-Pass 2");
    EXPECT_EQ(shown(*filters, 1), "Band-Pass 1");
    // A range without items: normalised 1 maps to plain 5, which has no string, so toString
    // answers false.
    static const char16_t* const kNoItems[] = {nullptr};
    TypeRef offset(new ParameterTypeStringList(-1, 5, kNoItems));
    EXPECT_EQ(shown(*offset, 1), "<false>");

    struct Only {
        struct Filter final : ParameterTypeStringList::ItemFilter {
            bool accepts(int32_t index) const override { return index == 2; }
        };
    };
    // A filter hides the items it rejects: index 1 yields null although the item exists, and index
    // 2 passes. Without a filter, null means the index is past the end.
    const Only::Filter odd;
    auto* list = static_cast<ParameterTypeStringList*>(filters.get());
    EXPECT_EQ(list->getItem(&odd, 1), nullptr);
    EXPECT_EQ(sonvartest::utf8(list->getItem(&odd, 2)), "Band-Pass 1");
    // The stored string comes back whole, with its marker and sub-menu path, unlike the shown text
    // "Low-Pass 2".
    EXPECT_EQ(sonvartest::utf8(list->getItem(nullptr, 1)), "~Filters\\Low-Pass 2");
    EXPECT_EQ(list->getItem(nullptr, 3), nullptr);
}

TEST(ParameterTypeListTest, TextInputPicksTheExactItemElseTheBestPrefix) {
    TypeRef list(new ParameterTypeStringList(0, {u"Low-Pass 1", u"Low-Pass 2", u"Band-Pass 1"}));
    TypeRef menu(new ParameterTypeMenuStringList(0, {u"Off", u"~Filters\\Low-Pass 1", u"Filters\\Low-Pass 2"}));
    struct Row {
        ParameterType* type;
        const char* text;
        std::optional<double> normalized;
    };
    // Surrounding spaces and letter case do not matter. "Low-Pass 2" has to win over "Low-Pass 1",
    // which shares most of its letters. The bare "low" fits two items equally well and takes the
    // first, while "xyz" fits none and is refused. The menu rows match on the last part of the
    // path, so the sub-menu name is not typed.
    const Row rows[] = {
        {list.get(), "Low-Pass 2", 0.5},
        {list.get(), "  Low-Pass 2 ", 0.5},
        {list.get(), "low-pass 2", 0.5},
        {list.get(), "Band", 1.0},
        {list.get(), "low", 0.0},
        {list.get(), "xyz", std::nullopt},
        {menu.get(), "Low-Pass 1", 0.5},
        {menu.get(), "Low-Pass 2", 1.0},
        {menu.get(), "off", 0.0},
    };
    for (const Row& row : rows) {
        const std::optional<double> got = parsed(*row.type, row.text);
        ASSERT_EQ(got.has_value(), row.normalized.has_value()) << row.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *row.normalized) << row.text;
        }
    }
}

TEST(ParameterTypeListTest, MenuValuesNestItemsInSubMenusAfterSeparators) {
    TypeRef menuType(new ParameterTypeMenuStringList(0, {u"Off", u"~Filters\\Low-Pass 1", u"Filters\\Low-Pass 2"}));
    ValueRef value(menuType->createValue());
    // The value is seen through two unrelated-looking classes: the cast reaches its menu, and the
    // type name asks for the parameter value itself, with base classes left out.
    auto* menuValue = dynamic_cast<Brimvale::UMenuValue*>(value.get());
    ASSERT_NE(menuValue, nullptr);
    EXPECT_TRUE(value->isTypeOf("Sonvar::ParameterValue", false));
    Brimvale::UMenu* menu = menuValue->menu();
    ASSERT_EQ(menu->countItems(), 3); // "Off", the separator, "Filters"
    EXPECT_EQ(sonvartest::utf8(menu->itemAt(0)->getTitle()), "Off");
    EXPECT_TRUE(menu->itemAt(1)->isSeparator());
    // The second and third strings name the same sub-menu, so they share one entry of the top menu
    // instead of adding two.
    Brimvale::UMenu* filters = menu->itemAt(2)->getSubMenu();
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(sonvartest::utf8(filters->getTitle()), "Filters");
    ASSERT_EQ(filters->countItems(), 2);
    EXPECT_EQ(sonvartest::utf8(filters->itemAt(0)->getTitle()), "Low-Pass 1");
    // The tag is the index in the type's whole list, not the position in the sub-menu, which is 1
    // here.
    EXPECT_EQ(filters->itemAt(1)->getTag(), 2);
    EXPECT_EQ(value->getIntMax(), 2);

    // The range is 0..2, so 0.5 selects index 1.
    value->setNormalized(0.5f);
    Brimvale::String text;
    value->toString(text);
    EXPECT_EQ(sonvartest::utf8(text.text16()), "Low-Pass 1");
}

TEST(ParameterTypeListTest, StringListValuesHoldEveryItem) {
    TypeRef type(new ParameterTypeStringList(0, {u"Saw", u"Square", u"Sine"}));
    ValueRef value(type->createValue());
    auto* list = dynamic_cast<Brimvale::Binding::StringListValue*>(value.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCount(), 3);
    EXPECT_EQ(value->getIntMin(), 0);
    EXPECT_EQ(value->getIntMax(), 2);
    // Text input on the value follows the type's rules: "squ" is a prefix of "Square" in another
    // case and selects index 1.
    value->fromString(u"squ");
    EXPECT_EQ(value->getIntValue(), 1);
}

TEST(ParameterTypeListTest, PatchedListsWriteOldTextsAndReadThemBack) {
    // The patch ties index 1 to two texts: "Square" for the exact string and "Pulse" for display.
    TypeRef patched(new ParameterTypePatchedMenuStringList(0, {u"Saw", u"Pulse", u"Sine"}, {{1, u"Square", u"Pulse"}}));
    char16_t exact[64];
    EXPECT_TRUE(patched->toExactString(0.5, exact, 64));
    EXPECT_EQ(sonvartest::utf8(exact), "Square");
    // Index 2 has no patch, so its exact string is the item itself.
    EXPECT_TRUE(patched->toExactString(1, exact, 64));
    EXPECT_EQ(sonvartest::utf8(exact), "Sine");
    double normalized = 0;
    // Reading an exact string drops the path before the backslash and ignores case, so this finds
    // the patched index 1 of 0..2.
    EXPECT_TRUE(patched->fromExactString(u"Osc\\SQUARE", normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.5);
    EXPECT_TRUE(patched->fromExactString(u"Sine", normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
    EXPECT_EQ(shown(*patched, 0.5), "Pulse");
}

} // namespace
