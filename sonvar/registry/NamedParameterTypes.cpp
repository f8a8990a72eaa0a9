/*
 * Creates the parameter types that several modules' tables have in common, once per process, and
 * supplies the helper for lists of numbers. namedParameterTypes() builds the whole set on its
 * first call and never deletes it, so pointers kept in table rows stay valid.
 */
#include "sonvar/registry/NamedParameterTypes.h"

#include <string>
#include <vector>

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeStringList.h"

namespace Sonvar {

namespace {

// The entries are matched to the struct's fields by position alone. All fields have the same
// pointer type, so a swapped or inserted entry still compiles and silently gives tables the wrong
// type.
NamedParameterTypes makeNamedParameterTypes() {
    return NamedParameterTypes{
        new ParameterTypeStringList(10, {u"Linear", u"Squared", u"Squared Inverse", u"2 Poles Squared",
                                         u"2 Poles Squared Inverse", u"Cubic", u"Quadric", u"dB", u"Logarithmic",
                                         u"Constant (127)"}),
        new ParameterTypeInt(2, 128, u"Voices", u"%.0f", 1),
        new ParameterTypeInt(1, 32, u"", u"%.0f", 1),
        new ParameterTypeInt(1, 1000, u"ms", u"%.0f", 1),
        new ParameterTypeFloatExp(u"ms", u"%.0f", 0, 0.0, 500.0, 5000.0, 1.0f),
        new ParameterTypeStringList(4, {u"Low", u"Normal", u"High", u"Hold"}),
        makeNumberedList(1, 128, u"Off", nullptr),
        new ParameterTypeInt(2, 8, u"", u"%.0f", 1),
        new ParameterTypeFloat(u"cent", u"%.0f", 1, 0.0, 100.0, 1.0f),
        new ParameterTypeInt(0, 100, u"ms", u"%.0f", 1),
        new ParameterTypeFloat(u"", u"%.1f", 2, 1.0, 8.0, 0.1f),
        new ParameterTypeStringList(3, {u"Off", u"First Note", u"Each Note"}),
        new ParameterTypeStringList(3, {u"Off", u"Tempo + Retrig", u"Tempo + Beat"}),
        new ParameterTypeFloat(u"%", u"%.0f", 1, 0.0, 100.0, 1.0f),
        new ParameterTypeFloat(u"deg", u"%.0f", 0, 0.0, 360.0, 1.0f),
        new ParameterTypeStringList(3, {u"Free Phase", u"Random Phase", u"Fixed Phase"}),
        new ParameterTypeStringList(2, {u"Unipolar", u"Bipolar"}),
    };
}

} // namespace

// With 1, 128, "Off" and null the list has 129 entries: "Off" at index 0 and each number n at
// index n. If first is greater than last, no numbers are added.
ParameterType* makeNumberedList(int first, int last, const char16_t* head, const char16_t* tail) {
    std::vector<std::u16string> names;
    if (head != nullptr) names.emplace_back(head);
    for (int n = first; n <= last; ++n) {
        const std::string digits = std::to_string(n);
        names.emplace_back(digits.begin(), digits.end());
    }
    if (tail != nullptr) names.emplace_back(tail);
    // Pointers are collected only once names is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<const char16_t*> items;
    for (const std::u16string& name : names) items.push_back(name.c_str());
    // The closing null is not part of the count passed below.
    items.push_back(nullptr);
    return new ParameterTypeStringList(int32_t(names.size()), items.data()); // copies the items
}

const NamedParameterTypes& namedParameterTypes() {
    static const NamedParameterTypes* types = new NamedParameterTypes(makeNamedParameterTypes());
    return *types;
}

} // namespace Sonvar
