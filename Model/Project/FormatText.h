#pragma once

#include <string>

namespace tonaro {

/** printf into a string, in the C locale (debugging texts and user texts with numbers). */
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tonaro
