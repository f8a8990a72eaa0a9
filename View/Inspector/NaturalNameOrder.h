#pragma once

#include <string_view>

namespace tonaro {

/** Any thread. Orders names as a reader counts: runs of digits compare by their value
    ("Eq 2" before "Eq 10"), other characters case-insensitively (ASCII); a name that is a
    prefix of the other comes first. */
bool naturalNameLess(std::string_view a, std::string_view b);

} // namespace tonaro
