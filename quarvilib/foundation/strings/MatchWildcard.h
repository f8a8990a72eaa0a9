#pragma once

namespace qrQuarviV12_6_0_140 {

/** Whether `text` matches `pattern`, where "?" matches any one character and "*" a run up to the
    next occurrence of the pattern character after it. An empty (or null) text or pattern
    matches, and so does a text or pattern that runs out first: "a" matches "abc" and "abc"
    matches "a". */
bool MatchWildcard(const char* text, const char* pattern);

} // namespace qrQuarviV12_6_0_140
