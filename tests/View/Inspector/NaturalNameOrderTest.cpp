// Names ordered as a reader counts: the chooser's numbered plug-in variants.

#include "View/Inspector/NaturalNameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tonaro {
namespace {

// Each row says whether the first name sorts strictly before the second. "Eq 02" and "Eq 2" give
// false both ways round, so numbers of equal value tie whatever their leading zeros. The row of
// twenty nines against a one with twenty zeros exceeds a 64-bit integer, so the order must hold
// beyond that range.
TEST(NaturalNameOrder, NumbersCompareByValueAndTextWithoutCase) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"Quarvi: Eqwell 2 Stereo", "Quarvi: Eqwell 10 Stereo", true},
        {"Quarvi: Eqwell 10 Stereo", "Quarvi: Eqwell 2 Stereo", false},
        {"Eq 9", "Eq 10", true},
        {"Eq 007", "Eq 8", true},
        {"Eq 02", "Eq 2", false},
        {"Eq 2", "Eq 02", false},
        {"eq 3", "EQ 4", true},
        {"Eq", "Eq 1", true},
        {"Eq 1", "Eq", false},
        {"Eq 1 Mono", "Eq 1 Stereo", true},
        {"Eq 99999999999999999999", "Eq 100000000000000000000", true},
        {"", "", false},
        {"", "a", true},
        {"a", "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(naturalNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(NaturalNameOrder, TheVariantsSortByTheirBandCount) {
    std::vector<std::string> names;
    // The names start in plain text order, 1, 10, 2 and so on. A comparison by characters would
    // leave them so and fail at index 1, where "2" is expected.
    for (const int bands : {1, 10, 2, 3, 4, 5, 6, 7, 8, 9}) names.push_back("Quarvi: Eqwell " + std::to_string(bands) + " Stereo");
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return naturalNameLess(a, b); });
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "Quarvi: Eqwell " + std::to_string(i + 1) + " Stereo");
}

} // namespace
} // namespace tonaro
