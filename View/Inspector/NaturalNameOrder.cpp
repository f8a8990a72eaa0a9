/*
 * Walks two names in step, comparing whole digit runs where both have one and single case-folded
 * characters otherwise, until the first difference decides.
 */
#include "View/Inspector/NaturalNameOrder.h"

#include <cctype>
#include <cstddef>

namespace tonaro {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

char folded(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

/** The digit run at `at` without its leading zeros; `at` moves past the run. */
std::string_view digitRun(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    // Stops short of the last digit, so "000" becomes "0" rather than an empty run.
    std::size_t first = start;
    while (first + 1 < at && text[first] == '0') ++first;
    return text.substr(first, at - first);
}

/** -1, 0 or 1 for two digit runs by value. */
int compareRuns(std::string_view x, std::string_view y) {
    // Without leading zeros the longer run is the larger number, so "10" follows "9" and no
    // conversion can overflow.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool naturalNameLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int c = compareRuns(digitRun(a, i), digitRun(b, j));
            if (c != 0) return c < 0;
            continue;
        }
        const char x = folded(a[i++]), y = folded(b[j++]);
        if (x != y) return x < y;
    }
    // Compares what is left, not whole lengths: "a02" and "a2" both have 0 left, so neither is
    // less.
    return a.size() - i < b.size() - j;
}

} // namespace tonaro
