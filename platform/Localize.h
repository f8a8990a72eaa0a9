#pragma once
// Localised user texts: the English text is the key.

#include <string>
#include <string_view>

namespace platform {

/** The text for `key` in the app's string table; the key itself when there is none. */
std::string L(std::string_view key);

} // namespace platform
