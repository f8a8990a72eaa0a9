#pragma once
// Conversions between the UTF-8 strings of the interfaces and the UTF-16 code units in
// which fonts and labels index text.

#include <string>

namespace tonaro {

/** UTF-16 code units of UTF-8 text. */
std::u16string toUtf16(const std::string& text);
/** UTF-8 of UTF-16 code units; an unpaired surrogate becomes U+FFFD. */
std::string toUtf8(const std::u16string& text);

} // namespace tonaro
