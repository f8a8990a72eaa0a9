#pragma once
// Copying, comparing and checking C strings.

#include <cstddef>
#include <string>

namespace qrQuarviV12_6_0_140 {

/** The code of a name with a character outside the accepted set (it has no name). */
constexpr int kUnacceptableCharactersErr = -13557;

/** When both pointers are set and 1 <= size <= 255: copies at most `size` characters (strncpy)
    and stores a zero at destination[size - 1]; otherwise does nothing. Answers destination. */
char* ZUSafeStrcpy(char* destination, const char* source, std::size_t size);
/** Compares as std::string::compare does, each byte upper-cased first: the first differing
    byte's order (-1 or 1), else -1, 0 or 1 by length. */
int CompareCaseInsensetive(const std::string& a, const std::string& b);
/** 0 when every character is printable ASCII (space to tilde), else kUnacceptableCharactersErr;
    an empty or null text is accepted. */
int ZUIsAcceptableCharacters(const char* text);
/** Removes in place every character that is not a letter or a digit, keeping the order. */
void stringRemoveNonAlphaNum(char* buffer);

} // namespace qrQuarviV12_6_0_140
